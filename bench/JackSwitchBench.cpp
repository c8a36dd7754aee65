// The JACK server's xruns while the program's audio path (JUCE's JACK device
// and processor player, as the standalone holder runs them) plays a tone at
// block 64 and switches models and cabinets, against as long idle runs before
// and after: counters xruns_idle_before, xruns_switching, xruns_idle_after.
// The dummy driver is not realtime, so every figure holds the machine's own
// load too: read the switching run against the idle ones of the same
// iteration. The test suite checks what this cannot: that a switch allocates,
// frees and waits for nothing on the audio thread.

#include "processor/OrbekNAMAudioProcessor.h"
#include "tests/standalone/ChildProcess.h"
#include "tests/standalone/JackToneClient.h"
#include "tests/support/MessagePump.h"
#include "tests/support/SharedData.h"

#include <benchmark/benchmark.h>
#include <juce_audio_utils/juce_audio_utils.h>

#include <chrono>
#include <cstdlib>

namespace
{
using namespace std::chrono_literals;
using vandrel::test::JackToneClient;

/** Runs the message loop for `time` while the device plays. */
void playFor (std::chrono::milliseconds time)
{
    vandrel::test::pumpMessagesUntil ([] { return false; }, time);
}

void BM_XrunsAcrossSwitchesOnJack (benchmark::State& state)
{
    if (system ("command -v jackd > /dev/null 2>&1") != 0)
    {
        state.SkipWithError ("jackd (Debian package jackd2) is not installed");
        return;
    }
    const auto wavenet = vandrel::test::sharedDataFile ("nam/models/wavenet_a1_standard.nam");
    const auto cabinetA = vandrel::test::sharedDataFile ("ir/cabinet-a.wav");
    const auto cabinetB = vandrel::test::sharedDataFile ("ir/cabinet-b.wav");
    if (wavenet.empty() || cabinetA.empty() || cabinetB.empty())
    {
        state.SkipWithError ("the shared model and cabinets are not beside the project");
        return;
    }

    const auto serverName = "vandrel-xruns-" + std::to_string (getpid());
    const pid_t server = vandrel::test::spawn ({ "jackd", "-n", serverName, "-d", "dummy", "-r", "48000", "-p", "64", "-C", "2", "-P", "2" }, {});
    auto client = std::make_unique<JackToneClient> (serverName);
    if (! client->isOpen())
    {
        vandrel::test::stop (server);
        state.SkipWithError ("the JACK server did not start");
        return;
    }
    setenv ("JACK_DEFAULT_SERVER", serverName.c_str(), 1);
    setenv ("JACK_NO_START_SERVER", "1", 1);

    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("vandrel-xruns", "", false);
    folder.createDirectory();
    const juce::File models[] = { folder.getChildFile ("a.nam"), folder.getChildFile ("b.nam") };
    for (const auto& m : models)
        juce::File (wavenet.string()).copyFileTo (m);
    const juce::File cabinets[] = { juce::File (cabinetA.string()), juce::File (cabinetB.string()) };

    {
        OrbekNAMAudioProcessor processor;
        juce::AudioProcessorPlayer player;
        player.setProcessor (&processor);
        std::unique_ptr<juce::AudioIODeviceType> jack (juce::AudioIODeviceType::createAudioIODeviceType_JACK());
        jack->scanForDevices();
        std::unique_ptr<juce::AudioIODevice> device (jack->createDevice ("system", "system"));
        const auto error = device->open (juce::BigInteger (3), juce::BigInteger (3), JackToneClient::sampleRate, 64);
        if (error.isEmpty())
            device->start (&player);
        if (error.isNotEmpty() || ! client->connectTo ("Vandrel").empty())
        {
            state.SkipWithError ("the program's audio path did not join the JACK graph");
        }
        else
        {
            processor.setModelFile (models[0]);
            processor.setImpulseResponseFile (cabinets[0]);
            vandrel::test::pumpMessagesUntil (
                [&] { return processor.getAssetStatus (OrbekNAMAudioProcessor::AssetKind::model).loaded == models[0] && processor.getAssetStatus (OrbekNAMAudioProcessor::AssetKind::impulseResponse).loaded == cabinets[0]; }, 30s);
            playFor (500ms);

            // Ten switches of each, 300 ms apart, against as long runs without.
            const auto xrunsOver = [&] (bool switching) {
                const int before = client->xruns();
                for (int i = 1; i <= 10; ++i)
                {
                    if (switching)
                    {
                        processor.setModelFile (models[i % 2]);
                        processor.setImpulseResponseFile (cabinets[i % 2]);
                    }
                    playFor (300ms);
                }
                return client->xruns() - before;
            };
            double idleBefore = 0, switching = 0, idleAfter = 0;
            for (auto _ : state)
            {
                idleBefore += xrunsOver (false);
                switching += xrunsOver (true);
                idleAfter += xrunsOver (false);
            }
            state.counters["xruns_idle_before"] = benchmark::Counter (idleBefore, benchmark::Counter::kAvgIterations);
            state.counters["xruns_switching"] = benchmark::Counter (switching, benchmark::Counter::kAvgIterations);
            state.counters["xruns_idle_after"] = benchmark::Counter (idleAfter, benchmark::Counter::kAvgIterations);
        }
        device->stop();
        device->close();
        player.setProcessor (nullptr);
    }
    client.reset();
    vandrel::test::stop (server);
    folder.deleteRecursively();
}

BENCHMARK (BM_XrunsAcrossSwitchesOnJack)->Iterations (3)->Unit (benchmark::kMillisecond);
} // namespace
