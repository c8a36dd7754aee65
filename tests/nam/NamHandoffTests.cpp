// The hand-off from a builder thread to the playing thread, with a new
// object warmed over the player's turns before it plays.

#include "nam/Handoff.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

namespace
{
// Writes its id to `freed` when destroyed, which lets a test see when and in what order objects
// die. It holds a reference, so the vector has to outlive the item.
struct Item
{
    Item (int id, std::vector<int>& freed) : id (id), freed (freed) {}
    ~Item() { freed.push_back (id); }
    int id;
    std::vector<int>& freed;
};

class HandoffWarming : public ::testing::Test
{
protected:
    std::unique_ptr<Item> item (int id) { return std::make_unique<Item> (id, freed); }

    /** One turn of the player, warming for `turns` turns; -1 for nothing playing. */
    int turn (int turns)
    {
        // `progress` is kept by the hand-off between turns. With turns = 3 the callback returns
        // false at 0, 1 and 2 and true on the fourth call, so a replacement plays on its fourth
        // turn.
        const Item* playing = handoff.take ([this, turns] (Item& i, std::size_t& progress) {
            warmed.push_back (i.id);
            if (progress >= static_cast<std::size_t> (turns))
                return true;
            ++progress;
            return false;
        });
        return playing != nullptr ? playing->id : -1;
    }

    void freeRetiredElsewhere()
    {
        // Joined at once, so the test can read `freed` afterwards without a race.
        std::thread ([this] { handoff.freeRetired(); }).join();
    }

    // Declared before the hand-off so as to be destroyed after it: items still held there write to
    // `freed` as they go.
    std::vector<int> freed, warmed;
    nam::Handoff<Item> handoff;
};
} // namespace

TEST_F (HandoffWarming, TheFirstObjectPlaysAtOnce)
{
    handoff.publish (item (1));
    EXPECT_EQ (turn (100), 1);
    EXPECT_TRUE (warmed.empty()) << "nothing played meanwhile, so nothing is gained by waiting";
}

TEST_F (HandoffWarming, AReplacementWarmsWhileTheOldPlaysThenPlaysAndTheOldIsFreedElsewhere)
{
    handoff.publish (item (1));
    ASSERT_EQ (turn (3), 1);
    handoff.publish (item (2));
    EXPECT_EQ (turn (3), 1);
    EXPECT_EQ (turn (3), 1);
    EXPECT_EQ (turn (3), 1);
    EXPECT_EQ (turn (3), 2) << "plays on the turn warm reports done";
    EXPECT_EQ (turn (3), 2);
    EXPECT_EQ (warmed, (std::vector<int> { 2, 2, 2, 2 })) << "warm is asked once a turn, and no more once done";
    EXPECT_TRUE (freed.empty()) << "freed on the playing thread";
    freeRetiredElsewhere();
    EXPECT_EQ (freed, std::vector<int> { 1 });
}

TEST_F (HandoffWarming, ANewerPublishReplacesTheOneWarmingFromTheStart)
{
    handoff.publish (item (1));
    ASSERT_EQ (turn (2), 1);
    handoff.publish (item (2));
    EXPECT_EQ (turn (2), 1);
    handoff.publish (item (3));
    // Item 3 starts from progress 0 and not from the 1 that item 2 had reached, so with two turns
    // of warming it plays on its third turn.
    EXPECT_EQ (turn (2), 1);
    EXPECT_EQ (turn (2), 1);
    EXPECT_EQ (turn (2), 3);
    EXPECT_EQ (warmed, (std::vector<int> { 2, 3, 3, 3 }));
    freeRetiredElsewhere();
    // The order in which retired objects are freed is not part of the contract, so it is sorted
    // away.
    std::sort (freed.begin(), freed.end());
    EXPECT_EQ (freed, (std::vector<int> { 1, 2 })) << "the one replaced while warming, and the one it replaced";
}

class HandoffWarmingCut : public HandoffWarming, public ::testing::WithParamInterface<bool>
{
};

TEST_P (HandoffWarmingCut, TheOneWarmingIsNewestAndPlaysAtOnceWhenAskedSo)
{
    const bool stopped = GetParam();
    handoff.publish (item (1));
    ASSERT_EQ (turn (5), 1);
    handoff.publish (item (2));
    ASSERT_EQ (turn (5), 1);
    EXPECT_EQ (handoff.newest()->id, 2);
    // Both calls skip the rest of the warming: item 2 has had one turn of five and plays now.
    const Item* now = stopped ? handoff.takeWhileStopped() : handoff.take();
    ASSERT_NE (now, nullptr);
    EXPECT_EQ (now->id, 2);
    // Item 2 stays the playing object once warming resumes, rather than being warmed again.
    EXPECT_EQ (turn (5), 2);
    freeRetiredElsewhere();
    EXPECT_EQ (freed, std::vector<int> { 1 });
}

// While stopped (a host's prepare), and taken without warming (an offline block).
INSTANTIATE_TEST_SUITE_P (Cuts, HandoffWarmingCut, ::testing::Bool(),
                          [] (const auto& info) { return info.param ? "WhileStopped" : "TakenWithoutWarming"; });
