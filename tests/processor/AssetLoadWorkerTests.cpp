#include "processor/AssetLoadWorker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace
{
/** What the fake loader builds: which file, and the settings it was last
    prepared for. Its destructor notes the thread that deletes it. */
struct Asset
{
    juce::String name;
    PlaybackSettings preparedFor;
    ~Asset();
};

/** Gates the fake loader holds a file's load at until a test opens them,
    and the threads that deleted assets. Shared by every loader thread, so it
    lives for the whole program. */
struct Gates
{
    std::mutex lock;
    std::condition_variable changed;
    std::set<juce::String> open;
    std::set<juce::String> reached;
    std::set<std::thread::id> deleters;

    void release (const juce::String& name)
    {
        {
            const std::lock_guard<std::mutex> l (lock);
            open.insert (name);
        }
        changed.notify_all();
    }

    bool waitUntilReached (const juce::String& name)
    {
        std::unique_lock<std::mutex> l (lock);
        return changed.wait_for (l, std::chrono::seconds (30), [&] { return reached.count (name) > 0; });
    }
};

Gates& gates()
{
    static auto* g = new Gates(); // never destroyed: an abandoned loader may still use it
    return *g;
}

Asset::~Asset()
{
    const std::lock_guard<std::mutex> l (gates().lock);
    gates().deleters.insert (std::this_thread::get_id());
}

/** Files named "gate-*" wait for their gate; "bad-*" fail; the rest load at once. */
LoadOutcome<Asset> fakeLoad (const juce::File& file, const PlaybackSettings& settings)
{
    const auto name = file.getFileName();
    if (name.startsWith ("gate-"))
    {
        std::unique_lock<std::mutex> l (gates().lock);
        gates().reached.insert (name);
        gates().changed.notify_all();
        gates().changed.wait (l, [&] { return gates().open.count (name) > 0; });
    }
    if (name.startsWith ("bad-"))
        return { nullptr, "\"" + name + "\" is no good." };
    auto asset = std::make_unique<Asset>();
    asset->name = name;
    asset->preparedFor = settings;
    return { std::move (asset), {} };
}

std::unique_ptr<Asset> fakePrepare (std::unique_ptr<Asset> asset, const PlaybackSettings& settings)
{
    asset->preparedFor = settings;
    return asset;
}

juce::File fileNamed (const juce::String& name)
{
    return juce::File ("/nowhere/" + name);
}

using Worker = AssetLoadWorker<Asset>;

bool waitUntilSettled (const Worker& worker)
{
    for (int i = 0; i < 30000 && worker.isLoading(); ++i)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    return ! worker.isLoading();
}

/** Plays blocks as the audio thread would until it plays `name`. */
const Asset* playUntil (Worker& worker, const juce::String& name)
{
    for (int i = 0; i < 30000; ++i)
    {
        const Asset* a = worker.acquire();
        if (a != nullptr && a->name == name)
            return a;
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
    return nullptr;
}
} // namespace

TEST (AssetLoadWorker, TheLastRequestWinsAndAStaleResultIsDropped)
{
    Worker worker (&fakeLoad, &fakePrepare, {});
    worker.request (fileNamed ("first.nam"));
    ASSERT_NE (playUntil (worker, "first.nam"), nullptr);

    worker.request (fileNamed ("gate-slow-1"));
    ASSERT_TRUE (gates().waitUntilReached ("gate-slow-1"));
    worker.request (fileNamed ("quick.nam"));
    ASSERT_TRUE (waitUntilSettled (worker));
    EXPECT_EQ (worker.getLoadedFile(), fileNamed ("quick.nam"));

    // The superseded load ends after the newer one: its result is dropped.
    gates().release ("gate-slow-1");
    for (int i = 0; i < 200; ++i)
    {
        ASSERT_EQ (worker.acquire()->name, juce::String ("quick.nam"));
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
    EXPECT_EQ (worker.getLoadedFile(), fileNamed ("quick.nam"));
    EXPECT_EQ (worker.getSavedFile(), fileNamed ("quick.nam"));
    EXPECT_TRUE (worker.getError().isEmpty());
}

// The audio thread holds one slot for what it stopped playing. A load that
// was ready while no blocks ran, taken only as the next load is prepared,
// fills that slot: the next load must still be played once it is ready.
TEST (AssetLoadWorker, ALoadTakenLateLeavesRoomForTheNextOne)
{
    Worker worker (&fakeLoad, &fakePrepare, {});
    worker.request (fileNamed ("playing.nam"));
    ASSERT_NE (playUntil (worker, "playing.nam"), nullptr);
    ASSERT_TRUE (waitUntilSettled (worker));

    // Ready while the host plays no blocks: its loader gives up waiting.
    worker.request (fileNamed ("late.nam"));
    ASSERT_TRUE (waitUntilSettled (worker));
    for (int i = 0; i < 30000 && worker.runningLoaders() > 0; ++i)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    ASSERT_EQ (worker.runningLoaders(), 0);

    worker.request (fileNamed ("gate-next"));
    ASSERT_TRUE (gates().waitUntilReached ("gate-next"));
    EXPECT_EQ (worker.acquire()->name, juce::String ("late.nam")) << "blocks run again";

    gates().release ("gate-next");
    EXPECT_NE (playUntil (worker, "gate-next"), nullptr) << "the next load waited for the slot for good";
}

TEST (AssetLoadWorker, AFinishedLoadStaysWhenANewerRequestFails)
{
    Worker worker (&fakeLoad, &fakePrepare, {});
    worker.request (fileNamed ("playing.nam"));
    ASSERT_NE (playUntil (worker, "playing.nam"), nullptr);

    // Ready but not yet taken by a block, then a request that fails.
    worker.request (fileNamed ("ready.nam"));
    ASSERT_TRUE (waitUntilSettled (worker));
    worker.request (fileNamed ("bad-one.nam"));
    ASSERT_TRUE (waitUntilSettled (worker));

    EXPECT_EQ (worker.acquire()->name, juce::String ("ready.nam"));
    EXPECT_EQ (worker.getLoadedFile(), fileNamed ("ready.nam"));
    EXPECT_EQ (worker.getSavedFile(), fileNamed ("ready.nam")) << "a failed load is never saved";
    EXPECT_EQ (worker.getError(), "\"bad-one.nam\" is no good.");
}

TEST (AssetLoadWorker, WhileLoadingTheRequestIsSavedAndThePreviousOnePlays)
{
    Worker worker (&fakeLoad, &fakePrepare, {});
    worker.request (fileNamed ("old.nam"));
    ASSERT_NE (playUntil (worker, "old.nam"), nullptr);

    worker.request (fileNamed ("gate-slow-2"));
    ASSERT_TRUE (gates().waitUntilReached ("gate-slow-2"));
    EXPECT_TRUE (worker.isLoading());
    EXPECT_EQ (worker.getSavedFile(), fileNamed ("gate-slow-2"));
    EXPECT_EQ (worker.getLoadedFile(), fileNamed ("old.nam"));
    EXPECT_TRUE (worker.getError().isEmpty());
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ (worker.acquire()->name, juce::String ("old.nam"));

    gates().release ("gate-slow-2");
    EXPECT_NE (playUntil (worker, "gate-slow-2"), nullptr);
    EXPECT_FALSE (worker.isLoading());
}

TEST (AssetLoadWorker, SettingsChangedWhileLoadingArePreparedForBeforeItPlays)
{
    Worker worker (&fakeLoad, &fakePrepare, {});
    worker.setPlaybackSettings ({ 44100.0, 512, 2 });
    worker.request (fileNamed ("gate-settings"));
    ASSERT_TRUE (gates().waitUntilReached ("gate-settings"));
    worker.setPlaybackSettings ({ 96000.0, 64, 1 });
    gates().release ("gate-settings");

    const Asset* played = playUntil (worker, "gate-settings");
    ASSERT_NE (played, nullptr);
    EXPECT_EQ (played->preparedFor.sampleRate, 96000.0);
    EXPECT_EQ (played->preparedFor.blockSize, 64);
    EXPECT_EQ (played->preparedFor.numChannels, 1);
}

TEST (AssetLoadWorker, WhatTheAudioThreadStopsPlayingIsDeletedElsewhere)
{
    {
        // Thread ids are reused: forget the deleters of earlier tests.
        const std::lock_guard<std::mutex> l (gates().lock);
        gates().deleters.clear();
    }
    std::thread::id audioThread;
    {
        Worker worker (&fakeLoad, &fakePrepare, {});
        std::atomic<bool> stop { false };
        std::atomic<int> playedSwitch { -1 };
        std::thread audio ([&]
        {
            while (! stop)
                if (const Asset* a = worker.acquire(); a != nullptr)
                    playedSwitch = a->name.getTrailingIntValue();
        });
        audioThread = audio.get_id();
        for (int i = 0; i < 5; ++i)
        {
            worker.request (fileNamed ("switch " + juce::String (i)));
            for (int wait = 0; wait < 30000 && playedSwitch != i; ++wait)
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
            ASSERT_EQ (playedSwitch, i);
        }
        stop = true;
        audio.join();
    }
    const std::lock_guard<std::mutex> l (gates().lock);
    EXPECT_EQ (gates().deleters.count (audioThread), 0u);
    EXPECT_GE (gates().deleters.size(), 1u);
}

TEST (AssetLoadWorker, AStuckLoaderIsLeftBehindAndTouchesNothingOnceTheWorkerIsGone)
{
    auto settled = std::make_shared<std::atomic<int>> (0);
    auto worker = std::make_unique<Worker> (&fakeLoad, &fakePrepare, [settled] { ++*settled; });
    worker->request (fileNamed ("playing.nam"));
    ASSERT_NE (playUntil (*worker, "playing.nam"), nullptr);
    ASSERT_TRUE (waitUntilSettled (*worker));

    worker->request (fileNamed ("gate-stuck"));
    ASSERT_TRUE (gates().waitUntilReached ("gate-stuck"));
    EXPECT_GE (worker->runningLoaders(), 1);

    // A new prepareToPlay and the audio thread don't wait for it, and a state
    // saved meanwhile keeps the choice.
    worker->setPlaybackSettings ({ 96000.0, 128, 2 });
    EXPECT_EQ (worker->adoptWhileStopped()->name, juce::String ("playing.nam"));
    EXPECT_EQ (worker->acquire()->name, juce::String ("playing.nam"));
    EXPECT_EQ (worker->getSavedFile(), fileNamed ("gate-stuck"));

    const int settledBefore = *settled;
    worker.reset(); // returns after its bounded wait, the loader still stuck
    EXPECT_EQ (*settled, settledBefore);

    // The loader goes on once its read returns and finds the worker gone: it
    // reports nothing (and, under AddressSanitizer, touches nothing freed).
    gates().release ("gate-stuck");
    std::this_thread::sleep_for (std::chrono::milliseconds (50));
    EXPECT_EQ (*settled, settledBefore);
}

TEST (AssetLoadWorker, AnEmptyRequestOrThePlayingFileGivesUpALoad)
{
    Worker worker (&fakeLoad, &fakePrepare, {});
    worker.request (fileNamed ("playing.nam"));
    ASSERT_NE (playUntil (worker, "playing.nam"), nullptr);

    worker.request (fileNamed ("gate-given-up"));
    ASSERT_TRUE (gates().waitUntilReached ("gate-given-up"));
    worker.request (fileNamed ("playing.nam"));
    EXPECT_FALSE (worker.isLoading());
    EXPECT_EQ (worker.getSavedFile(), fileNamed ("playing.nam"));
    gates().release ("gate-given-up");

    worker.refuse (fileNamed ("gone.nam"), "\"gone.nam\" could not be found.");
    EXPECT_FALSE (worker.isLoading());
    EXPECT_EQ (worker.getError(), "\"gone.nam\" could not be found.");
    EXPECT_EQ (worker.getSavedFile(), fileNamed ("playing.nam"));
    EXPECT_EQ (worker.acquire()->name, juce::String ("playing.nam"));
}
