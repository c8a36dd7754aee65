/*
 * Checks how a ParametersLinker carries a change of one parameter to the others in its group, with
 * or without mirroring. The fixture joins a small processor, one cache per parameter and a
 * listener that counts what the host is told. A test pushes caches into numbered groups, sets a
 * mode, calls settle to use up the first poll, then moves a parameter and polls the caches as an
 * audio block would. It then compares values and notification counts, the counts showing whether a
 * follower's change came back to its leader.
 */
#include "tests/processor/BareProcessor.h"
#include "processor/ParameterCache.h"
#include "processor/ParametersLinker.h"

#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>
#include <ostream>
#include <stdexcept>
#include <memory>
#include <vector>

namespace
{
using OrbekSystem::ParameterCache;
using OrbekSystem::ParametersLinker;

/** The smallest processor that holds real parameters in a tree. */
class LinkedProcessor : public vandrel::test::BareProcessor
{
public:
    LinkedProcessor() : tree (*this, nullptr, "STATE", makeLayout()) {}

    // Static because it runs while the tree member is being initialised, before the object is
    // complete.
    static juce::AudioProcessorValueTreeState::ParameterLayout makeLayout()
    {
        juce::AudioProcessorValueTreeState::ParameterLayout layout;
        // With a range of 0 to 1 the plain and normalised values are equal. The default of 0.5 is
        // its own mirror image, so these start in agreement whether their group is inverted or
        // not.
        for (const char* id : { "a", "b", "c", "d" })
            layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 1 }, id,
                                                                     juce::NormalisableRange<float> (0.0f, 1.0f), 0.5f));
        layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "gain", 1 }, "Gain",
                                                                 juce::NormalisableRange<float> (-20.0f, 20.0f, 0.1f), 0.0f));
        // The two switches start opposite, 0 and 1, so they already agree as an inverted pair and
        // the first poll has nothing to move.
        layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "on", 1 }, "On", false));
        layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "off", 1 }, "Off", true));
        return layout;
    }

    juce::AudioProcessorValueTreeState tree;
};

/** Counts what the host is told, per parameter ID. */
class HostRecorder : public juce::AudioProcessorListener
{
public:
    // JUCE calls this within setValueNotifyingHost, so counts are up to date as soon as a move
    // returns. A user's own move is counted as well as the linker's writes.
    void audioProcessorParameterChanged (juce::AudioProcessor* processor, int index, float) override
    {
        const auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (processor->getParameters()[index]);
        ++notifications[parameter->getParameterID()];
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    // Reading an unknown ID with [] adds it with a count of 0, so a test of empty() must come
    // after clear() with no lookup between.
    std::map<juce::String, int> notifications;
};

class ParametersLinkerTest : public ::testing::Test
{
protected:
    ParametersLinkerTest()
    {
        for (const char* id : { "a", "b", "c", "d", "gain" })
            floats.push_back (std::make_unique<ParameterCache<float>> (processor.tree, id));
        // The order matters: switchCache takes "on" from index 0 and anything else from index 1.
        for (const char* id : { "on", "off" })
            switches.push_back (std::make_unique<ParameterCache<bool>> (processor.tree, id));
        processor.addListener (&host);
    }

    // The recorder is declared after the processor and so destroyed before it. Without the removal
    // the processor would be left holding a dangling listener.
    ~ParametersLinkerTest() override { processor.removeListener (&host); }

    // A misspelt ID throws, which GoogleTest reports as a failure of the test.
    ParameterCache<float>& cache (const char* id)
    {
        for (auto& c : floats)
            if (c->parameter->getParameterID() == id)
                return *c;
        throw std::logic_error ("no cache");
    }

    ParameterCache<bool>& switchCache (const char* id) { return *switches[juce::String (id) == "on" ? 0 : 1]; }

    /** One block's polling, in member order, as the audio callback does it. */
    void poll()
    {
        // A follower later in the list sees its change in the same poll, one earlier only in the
        // next. When "a" leads "b" one poll is enough, but when "b" leads "a", the cache of "a"
        // catches up a block later.
        for (auto& c : floats)
            c->update();
        for (auto& c : switches)
            c->update();
    }

    /** A user's or host's move of one parameter, then the next block. */
    void move (const char* id, float normalised)
    {
        processor.tree.getParameter (id)->setValueNotifyingHost (normalised);
        poll();
    }

    float value (const char* id) { return processor.tree.getParameter (id)->getValue(); }

    /** The first block after construction counts every cache as changed. */
    void settle()
    {
        poll();
        host.notifications.clear();
    }

    // The order of these members is also their lifetime: the caches refer to the processor's tree
    // and the linker holds pointers to the caches, so the linker must go first and the processor
    // last.
    LinkedProcessor processor;
    HostRecorder host;
    std::vector<std::unique_ptr<ParameterCache<float>>> floats;
    std::vector<std::unique_ptr<ParameterCache<bool>>> switches;
    ParametersLinker linker;
};

struct ModeCase
{
    bool inverted;
    std::uint8_t mode;
    float expectedFollower; // after the leader moves to 0.3; 0.5 means it stayed
};

// GoogleTest finds this by its name and argument type and uses it to describe a failing case. The
// mode is cast because a uint8_t would print as a character.
void PrintTo (const ModeCase& c, std::ostream* os)
{
    *os << (c.inverted ? "inverted" : "plain") << " group, mode " << int (c.mode);
}

class ParametersLinkerModes : public ParametersLinkerTest, public ::testing::WithParamInterface<ModeCase>
{
};

TEST_P (ParametersLinkerModes, FollowerMovesOnceAndNothingComesBack)
{
    const auto& c = GetParam();
    linker.pushCache (1, &cache ("a"), c.inverted);
    linker.pushCache (1, &cache ("b"), c.inverted);
    linker.setLinkMode (c.mode);
    settle();

    move ("a", 0.3f);
    EXPECT_FLOAT_EQ (value ("a"), 0.3f);
    EXPECT_FLOAT_EQ (value ("b"), c.expectedFollower);

    const bool follows = c.expectedFollower != 0.5f;
    EXPECT_EQ (host.notifications["a"], 1) << "the leader is never written back";
    EXPECT_EQ (host.notifications["b"], follows ? 1 : 0);

    // A change that echoed between the two would show up in these extra polls as a second
    // notification.
    poll();
    poll();
    EXPECT_EQ (host.notifications["a"], 1);
    EXPECT_EQ (host.notifications["b"], follows ? 1 : 0);
    EXPECT_FLOAT_EQ (value ("a"), 0.3f);
    EXPECT_FLOAT_EQ (value ("b"), c.expectedFollower);
    EXPECT_FALSE (cache ("b").skipNextCallback) << "the follower saw its change";
}

// Mode 1 mirrors an inverted group, 0.3 becoming 1 - 0.3 = 0.7, and copies within a plain one.
// Mode 4 copies in both. Mode 5 has both bits set and still mirrors. Modes 0 and 2 link nothing.
INSTANTIATE_TEST_SUITE_P (Modes, ParametersLinkerModes,
                          ::testing::Values (ModeCase { false, 1, 0.3f }, ModeCase { true, 1, 0.7f },
                                             ModeCase { true, 4, 0.3f }, ModeCase { false, 4, 0.3f },
                                             ModeCase { true, 5, 0.7f }, ModeCase { false, 0, 0.5f },
                                             ModeCase { true, 0, 0.5f }, ModeCase { false, 2, 0.5f },
                                             ModeCase { true, 2, 0.5f }));

TEST_F (ParametersLinkerTest, AGroupMovesTogetherFromAnyMemberAndLeavesOtherGroupsAlone)
{
    linker.pushCache (7, &cache ("a"), false);
    linker.pushCache (7, &cache ("b"), false);
    linker.pushCache (7, &cache ("c"), false);
    linker.pushCache (9, &cache ("d"), false);
    linker.setLinkMode (ParametersLinker::mirrorInverted);
    settle();

    move ("b", 0.8f);
    for (const char* id : { "a", "b", "c" })
    {
        EXPECT_FLOAT_EQ (value (id), 0.8f) << id;
        EXPECT_EQ (host.notifications[id], 1) << id;
    }
    EXPECT_FLOAT_EQ (value ("d"), 0.5f);
    EXPECT_EQ (host.notifications["d"], 0);

    host.notifications.clear();
    // The cache of "a" had its turn before "b" led, so it meets the 0.8 only now. If that counted
    // as a move of its own, 0.8 would be written over the new 0.1 before "c" had its turn.
    move ("c", 0.1f);
    poll();
    for (const char* id : { "a", "b", "c" })
    {
        EXPECT_FLOAT_EQ (value (id), 0.1f) << id;
        EXPECT_EQ (host.notifications[id], 1) << id;
    }
}

TEST_F (ParametersLinkerTest, LinksNormalisedPositionsAcrossRangesAndKinds)
{
    linker.pushCache (1, &cache ("a"), true);
    linker.pushCache (1, &cache ("gain"), true);
    linker.pushCache (2, &switchCache ("on"), true);
    linker.pushCache (2, &switchCache ("off"), true);
    linker.setLinkMode (ParametersLinker::mirrorInverted);
    settle();

    // The follower gets 1 - 0.25 = 0.75, and -20 + 0.75 * 40 = 10.
    move ("a", 0.25f);
    EXPECT_FLOAT_EQ (cache ("gain").value, 10.0f) << "mirrored position 0.75 of -20..20 dB";

    move ("on", 1.0f);
    EXPECT_TRUE (switchCache ("on").value);
    EXPECT_FALSE (switchCache ("off").value);
}

TEST_F (ParametersLinkerTest, TheLastPushDecidesWhetherTheGroupIsInverted)
{
    linker.pushCache (3, &cache ("a"), true);
    linker.pushCache (3, &cache ("b"), false);
    linker.setLinkMode (ParametersLinker::mirrorInverted);
    settle();

    // With the first push deciding, "b" would go to 0.8 instead.
    move ("a", 0.2f);
    EXPECT_FLOAT_EQ (value ("b"), 0.2f);
}

TEST_F (ParametersLinkerTest, ModeTakesEffectAtTheNextChange)
{
    linker.pushCache (1, &cache ("a"), false);
    linker.pushCache (1, &cache ("b"), false);
    EXPECT_EQ (linker.getLinkMode(), 0) << "linking starts off";
    settle();

    move ("a", 0.9f);
    EXPECT_FLOAT_EQ (value ("b"), 0.5f);

    // The cache of "a" already took in 0.9 while linking was off, so turning it on doesn't bring
    // "b" into line until "a" moves again.
    linker.setLinkMode (ParametersLinker::linkWithoutMirroring);
    poll();
    EXPECT_FLOAT_EQ (value ("b"), 0.5f) << "no change, nothing to propagate";
    move ("a", 0.6f);
    EXPECT_FLOAT_EQ (value ("b"), 0.6f);
}

TEST_F (ParametersLinkerTest, PropagateFromUsesTheGivenModeAndIgnoresUnlinkedCaches)
{
    linker.pushCache (1, &cache ("a"), true);
    linker.pushCache (1, &cache ("b"), true);
    settle();

    // Set without a poll, so only the direct call below can move "b". The linker's own mode is
    // still 0, which shows that the mode passed in is the one used.
    processor.tree.getParameter ("a")->setValueNotifyingHost (0.4f);
    linker.propagateFrom (&cache ("a"), ParametersLinker::mirrorInverted);
    EXPECT_FLOAT_EQ (value ("b"), 0.6f);

    // Mode 2 links nothing. Had it copied, "b" would now be at 0.4.
    linker.propagateFrom (&cache ("a"), 2);
    EXPECT_FLOAT_EQ (value ("b"), 0.6f);

    host.notifications.clear();
    linker.propagateFrom (&cache ("d"), ParametersLinker::mirrorInverted);
    EXPECT_TRUE (host.notifications.empty());
}

// A follower already at the leader's new position sees no change, so it must
// not be left with a skip flag that would swallow its own next move.
TEST_F (ParametersLinkerTest, AFollowerThatDidNotMoveStillLeadsItsNextChange)
{
    linker.pushCache (1, &cache ("a"), false);
    linker.pushCache (1, &cache ("b"), false);
    settle();

    move ("b", 0.3f); // while linking is off
    linker.setLinkMode (ParametersLinker::mirrorInverted);
    move ("a", 0.3f); // leads to where b already is
    EXPECT_FALSE (cache ("b").skipNextCallback);

    // With a skip flag left over, this move would be swallowed and "a" would stay at 0.3.
    move ("b", 0.9f);
    EXPECT_FLOAT_EQ (value ("a"), 0.9f);
}
} // namespace
