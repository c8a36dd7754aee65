// The slot that loads one kind of asset and hands it to the audio thread,
// driven by a fake recipe whose steps wait at gates the tests open.

#include "processor/loading/AssetSlot.h"
#include "tests/processor/ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <thread>

using vandrel::test::TemporaryFolder;

namespace
{
// What FakeRecipe makes of a file: its contents, by which a test tells assets apart, and the
// settings of the latest build or prepare. The destructor is defined further down because it needs
// gates().
struct Asset
{
    juce::String text;
    PlaybackSettings preparedFor;
    ~Asset();
};

/** Gates the fake steps hold at, what they reached, and who deleted assets.
    Shared with loader threads a test may leave behind, so never destroyed. */
struct Gates
{
    std::mutex lock;
    std::condition_variable changed;
    std::set<juce::String> open, reached;
    std::set<std::thread::id> deleters;
    // These change under `lock`. `building` counts builds in progress and `mostBuildingAtOnce` is
    // its high-water mark. A gated build gives the mutex up while it waits, so a second build
    // starting meanwhile would raise the mark to 2.
    int building = 0, mostBuildingAtOnce = 0, cancelledBuilds = 0;

    // An opened gate stays open until reset(), so a step that arrives after the release passes
    // straight through.
    void release (const juce::String& name)
    {
        {
            const std::lock_guard<std::mutex> l (lock);
            open.insert (name);
        }
        changed.notify_all();
    }

    // The 30 seconds bound a step that is never reached: the result is then false and the test
    // fails instead of hanging.
    bool waitUntilReached (const juce::String& name)
    {
        std::unique_lock<std::mutex> l (lock);
        return changed.wait_for (l, std::chrono::seconds (30), [&] { return reached.count (name) > 0; });
    }

    // Call with `lock` already held: the mutex is not recursive, so taking it here would deadlock
    // the steps that call this.
    void reach (const juce::String& name)
    {
        reached.insert (name);
        changed.notify_all();
    }

    // Lets tests reuse gate names, and forgets old thread ids, which the system may hand out
    // again. `building` is left alone: a build still in progress takes its own count off later,
    // and zeroing it first would bring it to -1.
    void reset()
    {
        const std::lock_guard<std::mutex> l (lock);
        deleters.clear();
        open.clear();
        reached.clear();
        mostBuildingAtOnce = cancelledBuilds = 0;
    }
};

Gates& gates()
{
    static auto* g = new Gates();
    return *g;
}

// Takes the gates' lock, so no thread may delete an asset while it holds that lock itself.
Asset::~Asset()
{
    const std::lock_guard<std::mutex> l (gates().lock);
    gates().deleters.insert (std::this_thread::get_id());
}

/** Files whose text starts "read-gate" wait in the read, "build-gate" in the
    build (where a cancel ends the wait), "bad" fail to build. The gate's name
    is the file's name. */
struct FakeRecipe
{
    using Object = Asset;
    using Raw = juce::String;
    static constexpr bool keepWhenPrepareFails = true;

    static Raw read (const juce::File& file, OrbekPlatform::FileStamp& stamp)
    {
        // Stamped before the contents are read: if the file is replaced between the two steps, the
        // new text carries the old stamp and a later comparison with the disk still sees a change.
        stamp = OrbekPlatform::stampOfFile (file.getFullPathName().toRawUTF8());
        const auto text = file.loadFileAsString();
        if (text.startsWith ("read-gate"))
        {
            std::unique_lock<std::mutex> l (gates().lock);
            // Reached and open gates use different keys: for "share.nam" the step reports
            // "share.nam read", while the test opens "share.nam". This wait has no timeout and
            // looks at no cancel, so only opening the gate ends it.
            gates().reach (file.getFileName() + " read");
            gates().changed.wait (l, [&] { return gates().open.count (file.getFileName()) > 0; });
        }
        return text;
    }

    static std::unique_ptr<Asset> build (Raw text, const juce::File& file, const PlaybackSettings& settings, const LoadCancel& cancel)
    {
        {
            std::unique_lock<std::mutex> l (gates().lock);
            // Counted under the lock, before any gate, so a build held at its gate is still in the
            // count when another one starts.
            gates().mostBuildingAtOnce = std::max (gates().mostBuildingAtOnce, ++gates().building);
            if (text.startsWith ("stubborn-gate"))
            {
                // A step that never asks whether it is still wanted.
                gates().reach (file.getFileName() + " build");
                gates().changed.wait (l, [&] { return gates().open.count (file.getFileName()) > 0; });
            }
            if (text.startsWith ("build-gate"))
            {
                // The 1 ms timed wait makes the loop look at `cancel` again even if nobody
                // notifies `changed`. A cancelled build doesn't stop here: it leaves the loop, is
                // counted, and still returns a finished asset that the slot has to deal with.
                gates().reach (file.getFileName() + " build");
                // A real build asks between its steps; this one asks while it waits.
                while (! gates().open.count (file.getFileName()) && ! cancel.requested())
                    gates().changed.wait_for (l, std::chrono::milliseconds (1));
                if (cancel.requested())
                    ++gates().cancelledBuilds;
            }
            // Comes before the throw below, so a build that fails also leaves the count balanced.
            --gates().building;
        }
        if (text.startsWith ("bad"))
            throw AssetMessages::Failure ("\"" + file.getFileName() + "\" is no good.");
        auto asset = std::make_unique<Asset>();
        asset->text = text;
        // Written after any gate has opened, with the settings this build was called with.
        // Settings that came later can only show up through prepare().
        asset->preparedFor = settings;
        return asset;
    }

    // Changes the asset in place, so its address stays the same and a test can compare pointers to
    // see that nothing was built anew.
    static void prepare (std::unique_ptr<Asset>& asset, const PlaybackSettings& settings) { asset->preparedFor = settings; }

    static juce::String describe (std::exception_ptr failure, const juce::File& file) noexcept
    {
        return AssetMessages::describeUnnamed (failure, file);
    }
};

using Slot = AssetSlot<FakeRecipe>;

// GoogleTest makes a new fixture for each test, so the gates are reset before each body runs.
// Slots are locals of the bodies and are destroyed before `folder` is.
struct SlotTest : public ::testing::Test
{
    SlotTest() { gates().reset(); }

    // The start of `text` picks how FakeRecipe behaves, and `name` is the key of the gate to open.
    juce::File write (const juce::String& name, const juce::String& text)
    {
        const auto file = folder.file (name);
        file.replaceWithText (text);
        return file;
    }

    /** Plays blocks as the audio thread would until it plays `text`. */
    const Asset* playUntil (Slot& slot, const juce::String& text)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (30);
        while (std::chrono::steady_clock::now() < deadline)
        {
            // Null or an earlier asset only means that the wanted one isn't there yet, so the loop
            // goes on until the deadline.
            if (const Asset* a = slot.take(); a != nullptr && a->text == text)
                return a;
            slot.waitWhileLoading (std::chrono::milliseconds (1));
            std::this_thread::yield();
        }
        return nullptr;
    }

    // True once nothing is loading any more, which covers a load that failed as well as one that
    // succeeded. Check the status or the asset to tell them apart.
    static bool settle (const Slot& slot) { return slot.waitWhileLoading (std::chrono::seconds (30)); }

    TemporaryFolder folder;
};

using Clock = std::chrono::steady_clock;
} // namespace

TEST_F (SlotTest, TheLastOfABurstWinsWithOneBuildAtATime)
{
    Slot slot ({});
    slot.pick (write ("first.nam", "first"));
    ASSERT_NE (playUntil (slot, "first"), nullptr);

    // Nothing opens this gate, so the build can end only by being cancelled. The burst texts have
    // no gate prefix and never add to the cancelled count, which is why exactly 1 is expected.
    const auto slow = write ("slow.nam", "build-gate slow");
    slot.pick (slow);
    ASSERT_TRUE (gates().waitUntilReached ("slow.nam build"));
    for (int i = 0; i < 20; ++i)
        slot.restore (write ("burst " + juce::String (i) + ".nam", "burst " + juce::String (i)));
    ASSERT_TRUE (settle (slot));

    EXPECT_NE (playUntil (slot, "burst 19"), nullptr);
    const auto status = slot.status();
    EXPECT_EQ (status.loaded, folder.file ("burst 19.nam"));
    EXPECT_EQ (status.saved, folder.file ("burst 19.nam"));
    EXPECT_TRUE (status.error.isEmpty());

    // Declared after `slot`, so it is released first. The slot's destructor can then delete
    // assets, whose own destructor needs this lock.
    const std::lock_guard<std::mutex> l (gates().lock);
    EXPECT_EQ (gates().mostBuildingAtOnce, 1);
    EXPECT_EQ (gates().cancelledBuilds, 1) << "the newer request stopped the older build";
}

TEST_F (SlotTest, AReadThatHangsIsLeftBehindAndTheNextRequestLoads)
{
    Slot slot ({});
    const auto stuck = write ("share.nam", "read-gate");
    slot.pick (stuck);
    ASSERT_TRUE (gates().waitUntilReached ("share.nam read"));
    EXPECT_TRUE (slot.status().loading);
    EXPECT_EQ (slot.status().saved, stuck) << "a pick is saved while it loads";

    slot.pick (write ("local.nam", "local"));
    EXPECT_NE (playUntil (slot, "local"), nullptr);
    // Opened only after "local" has played, which shows that the second load didn't depend on the
    // first read returning.
    gates().release ("share.nam");
}

TEST_F (SlotTest, WhatIsSavedFollowsThePickOnceItPlaysAndTheRestoreAtOnce)
{
    Slot slot ({});
    const auto good = write ("good.nam", "good");
    slot.pick (good);
    ASSERT_NE (playUntil (slot, "good"), nullptr);

    struct Case
    {
        const char* what;
        bool restore;
        juce::File file;
        juce::File saved;
        juce::String error;
    };
    const auto bad = write ("bad.nam", "bad");
    // Never written. loadFileAsString gives an empty text for a missing file, which build() would
    // accept, so the "could not be found" message can't come from there.
    const auto gone = folder.file ("gone.nam");
    const Case cases[] = {
        { "a pick that fails", false, bad, good, "\"bad.nam\" is no good." },
        { "a pick of a missing file", false, gone, good, "\"gone.nam\" could not be found." },
        { "a restore that fails", true, bad, bad, "\"bad.nam\" is no good." },
        { "a restore of a missing file", true, gone, gone, "\"gone.nam\" could not be found." },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The cases share one slot. Picking the good file first brings `saved` and the error back
        // to a known state, for example after a failed restore has left "bad.nam" as the saved
        // file.
        slot.pick (good);
        ASSERT_TRUE (settle (slot));
        c.restore ? slot.restore (c.file) : slot.pick (c.file);
        ASSERT_TRUE (settle (slot));
        const auto status = slot.status();
        EXPECT_EQ (status.saved, c.saved);
        EXPECT_EQ (status.loaded, good) << "the previous file plays on";
        EXPECT_EQ (status.requested, c.file);
        EXPECT_EQ (status.error, c.error);
        EXPECT_EQ (slot.take()->text, "good");
    }
}

TEST_F (SlotTest, TheSameFileChangedOnDiskLoadsAgain)
{
    Slot slot ({});
    const auto file = write ("capture.nam", "first take");
    slot.pick (file);
    ASSERT_NE (playUntil (slot, "first take"), nullptr);

    slot.restore (file);
    EXPECT_FALSE (slot.status().loading) << "unchanged: nothing to load";

    // Exported again under the same name: another size, another time.
    file.replaceWithText ("second, longer take");
    // The text grows from 10 to 19 characters, so the size differs even where both writes get the
    // same file time.
    slot.restore (file);
    EXPECT_NE (playUntil (slot, "second, longer take"), nullptr);
}

TEST_F (SlotTest, SettingsChangedWhileBuildingArePreparedForBeforeItPlays)
{
    Slot slot ({});
    slot.setPlaybackSettings ({ 44100.0, 512, 2 });
    slot.pick (write ("gated.nam", "build-gate settings"));
    ASSERT_TRUE (gates().waitUntilReached ("gated.nam build"));
    // The build was entered with 44100, 512, 2 and is held at its gate. Playing with 96000, 64, 1
    // shows that the asset was prepared once more before it was handed over.
    slot.setPlaybackSettings ({ 96000.0, 64, 1 });
    gates().release ("gated.nam");

    const Asset* played = playUntil (slot, "build-gate settings");
    ASSERT_NE (played, nullptr);
    EXPECT_EQ (played->preparedFor.sampleRate, 96000.0);
    EXPECT_EQ (played->preparedFor.blockSize, 64);
    EXPECT_EQ (played->preparedFor.numChannels, 1);

    // A host's next prepareToPlay: what plays is prepared again there.
    slot.setPlaybackSettings ({ 48000.0, 128, 2 });
    const Asset* prepared = slot.prepareWhileStopped();
    // The same address: new settings alone re-prepare the playing asset and load nothing.
    ASSERT_EQ (prepared, played);
    EXPECT_EQ (prepared->preparedFor.sampleRate, 48000.0);
    EXPECT_EQ (prepared->preparedFor.blockSize, 128);
}

TEST_F (SlotTest, WhatTheAudioThreadStopsPlayingIsFreedElsewhere)
{
    std::thread::id audioThread;
    {
        Slot slot ({});
        std::atomic<bool> stop { false };
        // Starts at -1 so that "switch 0", whose trailing number is 0, isn't taken as played
        // before it is.
        std::atomic<int> played { -1 };
        std::thread audio ([&]
        {
            while (! stop)
                if (const Asset* a = slot.take(); a != nullptr)
                    played = a->text.getTrailingIntValue();
        });
        // Read before the join, because a joined std::thread no longer has the id.
        audioThread = audio.get_id();
        for (int i = 0; i < 8; ++i)
        {
            slot.pick (write ("switch " + juce::String (i) + ".nam", "switch " + juce::String (i)));
            ASSERT_TRUE (settle (slot));
            const auto deadline = Clock::now() + std::chrono::seconds (30);
            while (played != i && Clock::now() < deadline)
                std::this_thread::yield();
            ASSERT_EQ (played, i);
            slot.status(); // frees what was retired meanwhile
        }
        stop = true;
        // The thread uses `slot` by reference, so it has to end before the slot's scope does.
        audio.join();
    }
    // Taken after the slot is gone: its last assets are deleted on this thread, and that needs the
    // lock.
    const std::lock_guard<std::mutex> l (gates().lock);
    EXPECT_EQ (gates().deleters.count (audioThread), 0u);
    EXPECT_GE (gates().deleters.size(), 1u);
}

TEST_F (SlotTest, AGivenUpLoadFailsAndItsLateResultIsDropped)
{
    Slot slot ({});
    slot.pick (write ("playing.nam", "playing"));
    ASSERT_NE (playUntil (slot, "playing"), nullptr);

    const auto slow = write ("slow.nam", "build-gate late");
    slot.restore (slow);
    ASSERT_TRUE (gates().waitUntilReached ("slow.nam build"));
    // A zero timeout makes this a plain question: false means that the load is still under way.
    EXPECT_FALSE (slot.waitWhileLoading (std::chrono::milliseconds (0)));
    slot.giveUpLoading ("took too long");

    const auto status = slot.status();
    EXPECT_FALSE (status.loading);
    EXPECT_EQ (status.error, "took too long");
    EXPECT_EQ (status.saved, slow) << "the restored choice stays";
    // Nothing opens the gate of "slow.nam", and a cancelled build still returns an asset. Whenever
    // that happens, "playing" has to stay.
    EXPECT_EQ (slot.take()->text, "playing");
}

TEST_F (SlotTest, ClosingDuringALoadReturnsPromptlyAndTheLoaderTouchesNothingAfter)
{
    // Shared with the callback by value, so the counter outlives the slot and can show a report
    // made too late.
    auto settled = std::make_shared<std::atomic<int>> (0);
    struct Case
    {
        const char* what;
        const char* text;
        const char* gate;
    };
    for (const auto& c : { Case { "stuck in a read", "read-gate", "close-read.nam read" },
                           Case { "busy in a build", "build-gate", "close-build.nam build" },
                           Case { "in a step that never asks", "stubborn-gate", "close-stubborn.nam build" } })
    {
        SCOPED_TRACE (c.what);
        auto slot = std::make_unique<Slot> ([settled] { ++*settled; });
        // From "close-read.nam read" this takes "close-read.nam", which is both the file to write
        // and the gate to open. The whole string is the key to wait for.
        const auto name = juce::String (c.gate).upToFirstOccurrenceOf (" ", false, false);
        slot->pick (write (name, c.text));
        ASSERT_TRUE (gates().waitUntilReached (c.gate));
        // The counter runs on through the three cases, so each one compares with its own starting
        // value.
        const int before = *settled;

        // Closed on a thread of its own, so a wait far beyond the bound fails
        // here instead of holding the test up.
        struct Closing
        {
            std::mutex lock;
            std::condition_variable ended;
            bool done = false;
        };
        // Shared, because the detached thread may still use it after a failed assertion has ended
        // the test.
        auto closing = std::make_shared<Closing>();
        // `doomed` is the only owner, so its reset() runs the slot's destructor on this thread,
        // and `done` is set only after that returns. `slot` is empty from here on.
        std::thread ([closing, doomed = std::shared_ptr<Slot> (std::move (slot))]() mutable {
            doomed.reset();
            const std::lock_guard<std::mutex> l (closing->lock);
            closing->done = true;
            closing->ended.notify_all();
        }).detach();
        {
            std::unique_lock<std::mutex> l (closing->lock);
            // What a host closing a project can afford to wait: twice the
            // slot's bound as it is meant to be.
            constexpr std::chrono::milliseconds hostPatience { 500 };
            ASSERT_TRUE (closing->ended.wait_for (l, hostPatience, [&] { return closing->done; }))
                << "a host closing a project must not wait for a load";
        }

        // The step ends after the slot is gone: the loader reports nothing
        // and (under AddressSanitizer) touches nothing freed.
        gates().release (name);
        EXPECT_EQ (*settled, before);
    }
}
