// The program's audio path in this process (JUCE's JACK device and processor
// player, as the standalone holder runs them) on a JACK server of its own at
// block 64, while a tone plays: switching models and cabinets does nothing on
// the audio thread that idle blocks don't. What is counted is what the
// program does (blocks that allocated or freed, took more locks than any
// idle block, or waited for a lock another thread held), never how long a block took, so
// how busy the machine is changes nothing. bench_JackSwitchBench reports the
// server's xruns over the same switches.

#include "processor/OrbekNAMAudioProcessor.h"
#include "tests/standalone/ChildProcess.h"
#include "tests/standalone/JackToneClient.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/LockCounter.h"
#include "tests/support/MessagePump.h"
#include "tests/support/SharedData.h"

#include <gtest/gtest.h>
#include <juce_audio_utils/juce_audio_utils.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>

namespace
{
using namespace std::chrono_literals;
using vandrel::test::JackToneClient;

/** Wraps the player and counts, per phase of the test, what its blocks did.
    Audio thread, but for phase(), which the message thread sets. */
class CountingCallback : public juce::AudioIODeviceCallback
{
public:
    enum Phase { warmUp, idleBefore, switching, idleAfter, phaseCount };

    struct Counts
    {
        std::atomic<int> blocks { 0 }, allocating { 0 }, freeing { 0 }, waiting { 0 }, mostLocks { 0 };
    };

    explicit CountingCallback (juce::AudioIODeviceCallback& playerToWrap) : player (playerToWrap) {}

    void setPhase (Phase p) { phase = p; }
    const Counts& counts (Phase p) const { return perPhase[static_cast<size_t> (p)]; }

    void audioDeviceIOCallbackWithContext (const float* const* in, int ins, float* const* out, int outs, int samples,
                                           const juce::AudioIODeviceCallbackContext& context) override
    {
        std::size_t allocations = 0, releases = 0, locks = 0, waits = 0;
        {
            vandrel::test::ScopedAllocationCount allocationCount;
            vandrel::test::ScopedLockCount lockCount;
            player.audioDeviceIOCallbackWithContext (in, ins, out, outs, samples, context);
            allocations = allocationCount.count();
            releases = allocationCount.releases();
            locks = lockCount.locks();
            waits = lockCount.waits();
        }
        auto& c = perPhase[static_cast<size_t> (phase.load())];
        c.allocating += allocations > 0 ? 1 : 0;
        c.freeing += releases > 0 ? 1 : 0;
        c.waiting += waits > 0 ? 1 : 0;
        c.mostLocks = std::max (c.mostLocks.load(), static_cast<int> (locks));
        ++c.blocks; // last: a reader that saw the block sees its counts
    }

    void audioDeviceAboutToStart (juce::AudioIODevice* device) override { player.audioDeviceAboutToStart (device); }
    void audioDeviceStopped() override { player.audioDeviceStopped(); }

private:
    juce::AudioIODeviceCallback& player;
    std::atomic<Phase> phase { warmUp };
    std::array<Counts, phaseCount> perPhase;
};

TEST (ProcessorOnJack, SwitchesWhileATonePlaysDoNothingOnTheAudioThreadThatIdleBlocksDont)
{
    ASSERT_TRUE (vandrel::test::allocationCountingAvailable() && vandrel::test::lockCountingAvailable());
    if (system ("command -v jackd > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "jackd (Debian package jackd2) is not installed";
    VANDREL_REQUIRE_SHARED_FILE (wavenet, "nam/models/wavenet_a1_standard.nam");
    VANDREL_REQUIRE_SHARED_FILE (cabinetA, "ir/cabinet-a.wav");
    VANDREL_REQUIRE_SHARED_FILE (cabinetB, "ir/cabinet-b.wav");

    const auto serverName = "vandrel-switch-" + std::to_string (getpid());
    const pid_t server = vandrel::test::spawn ({ "jackd", "-n", serverName, "-d", "dummy", "-r", "48000", "-p", "64", "-C", "2", "-P", "2" }, {});
    auto client = std::make_unique<JackToneClient> (serverName);
    ASSERT_TRUE (client->isOpen()) << "the JACK server did not start";
    setenv ("JACK_DEFAULT_SERVER", serverName.c_str(), 1);
    setenv ("JACK_NO_START_SERVER", "1", 1);

    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("vandrel-jack", "", false);
    ASSERT_TRUE (folder.createDirectory().wasOk());
    const juce::File models[] = { folder.getChildFile ("a.nam"), folder.getChildFile ("b.nam") };
    for (const auto& m : models)
        ASSERT_TRUE (juce::File (wavenet.string()).copyFileTo (m));
    const juce::File cabinets[] = { juce::File (cabinetA.string()), juce::File (cabinetB.string()) };

    {
        OrbekNAMAudioProcessor processor;
        juce::AudioProcessorPlayer player;
        player.setProcessor (&processor);
        CountingCallback counting (player);
        std::unique_ptr<juce::AudioIODeviceType> jack (juce::AudioIODeviceType::createAudioIODeviceType_JACK());
        ASSERT_NE (jack, nullptr);
        jack->scanForDevices();
        std::unique_ptr<juce::AudioIODevice> device (jack->createDevice ("system", "system"));
        ASSERT_NE (device, nullptr);
        const auto error = device->open (juce::BigInteger (3), juce::BigInteger (3), JackToneClient::sampleRate, 64);
        ASSERT_TRUE (error.isEmpty()) << error;
        device->start (&counting);
        ASSERT_EQ (client->connectTo ("Vandrel"), "");

        using Phase = CountingCallback::Phase;
        const auto playBlocks = [&] (Phase phase, int blocks) {
            const int from = counting.counts (phase).blocks.load();
            return vandrel::test::pumpMessagesUntil ([&] { return counting.counts (phase).blocks.load() >= from + blocks; }, 60s);
        };
        const auto switchTo = [&] (int which) {
            processor.setModelFile (models[which]);
            processor.setImpulseResponseFile (cabinets[which]);
            return vandrel::test::pumpMessagesUntil (
                [&] { return processor.getAssetStatus (OrbekNAMAudioProcessor::AssetKind::model).loaded == models[which] && processor.getAssetStatus (OrbekNAMAudioProcessor::AssetKind::impulseResponse).loaded == cabinets[which]; }, 60s);
        };

        // Past the first loads and the device's first blocks, whose buffers
        // may still be sized.
        ASSERT_TRUE (switchTo (0));
        ASSERT_TRUE (playBlocks (Phase::warmUp, 200));

        // 750 blocks are about as long as the switches take on a quiet machine.
        counting.setPhase (Phase::idleBefore);
        ASSERT_TRUE (playBlocks (Phase::idleBefore, 750));
        counting.setPhase (Phase::switching);
        for (int i = 1; i <= 10; ++i)
        {
            ASSERT_TRUE (switchTo (i % 2)) << "switch " << i << " never completed";
            // The new model and cabinet play, and whatever the switch hands
            // back to the audio thread after it has been taken.
            ASSERT_TRUE (playBlocks (Phase::switching, 50));
        }
        counting.setPhase (Phase::idleAfter);
        ASSERT_TRUE (playBlocks (Phase::idleAfter, 750));

        const auto& idle1 = counting.counts (Phase::idleBefore);
        const auto& idle2 = counting.counts (Phase::idleAfter);
        const auto& switched = counting.counts (Phase::switching);
        const int idleLocks = std::max (idle1.mostLocks.load(), idle2.mostLocks.load());
        RecordProperty ("switching_blocks", switched.blocks.load());
        RecordProperty ("idle_locks_per_block", idleLocks);
        EXPECT_EQ (switched.allocating.load(), 0) << "of " << switched.blocks.load() << " blocks while switching";
        EXPECT_EQ (switched.freeing.load(), 0) << "blocks that freed memory (deleted an object) while switching";
        EXPECT_EQ (switched.waiting.load(), 0) << "blocks that waited for a lock while switching";
        EXPECT_LE (switched.mostLocks.load(), idleLocks) << "locks taken in one block while switching, against idle";
        for (const auto* idle : { &idle1, &idle2 })
        {
            EXPECT_EQ (idle->allocating.load(), 0);
            EXPECT_EQ (idle->freeing.load(), 0);
            EXPECT_EQ (idle->waiting.load(), 0);
        }
        const auto played = client->record();
        EXPECT_EQ (played.problem, "");
        EXPECT_GT (vandrel::test::rms (played.samples), 0.01) << "the model plays on";
        EXPECT_EQ (processor.getAssetStatus (OrbekNAMAudioProcessor::AssetKind::model).loaded, models[0]);
        EXPECT_EQ (processor.getAssetStatus (OrbekNAMAudioProcessor::AssetKind::impulseResponse).loaded, cabinets[0]);

        device->stop();
        device->close();
        player.setProcessor (nullptr);
    }
    client.reset();
    vandrel::test::stop (server);
    folder.deleteRecursively();
}
} // namespace
