// What the standalone program's holder adds to each device block (the input
// mute and the splitting of long blocks) next to the processor's own work, and
// how long the built program takes from its start to its first processed
// block on a JACK dummy device.

#include "processor/OrbekNAMAudioProcessor.h"
#include "standalone/CustomStandalonePluginHolder.h"
#include "tests/standalone/FakeHolderDevice.h"
#include "tests/support/MessagePump.h"

#include <benchmark/benchmark.h>
#include <jack/jack.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
using namespace std::chrono_literals;

juce::File sharedModel()
{
    return juce::File (VANDREL_SOURCE_DIR).getParentDirectory().getChildFile ("shared/nam/models/wavenet_a1_standard.nam");
}

/** The benchmark's own settings and registry folders. */
void useScratchHome()
{
    // The static makes this happen once per process. createTempFile merely picks an unused name,
    // so the folder still has to be created before HOME and TMPDIR point to it.
    static const auto home = [] {
        auto folder = juce::File::createTempFile ("vandrel-bench-home");
        folder.createDirectory();
        ::setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
        ::setenv ("TMPDIR", folder.getFullPathName().toRawUTF8(), 1);
        return folder;
    }();
    juce::ignoreUnused (home);
}

void initialiseJuce()
{
    // The environment has to change before JUCE starts, or folders looked up by then would still
    // be the user's own.
    useScratchHome();
    // Created once and deliberately not deleted, so JUCE stays up from one benchmark to the next
    // and isn't shut down among the static destructors at exit.
    static auto* juce = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (juce);
}

/** The holder's device callback against the processor alone, same block. */
void holderCallback (benchmark::State& state, bool throughHolder, bool muted)
{
    initialiseJuce();
    if (! sharedModel().existsAsFile())
    {
        state.SkipWithError ("shared/nam/models/wavenet_a1_standard.nam not found beside the project");
        return;
    }

    const int block = static_cast<int> (state.range (0));
    CustomStandalonePluginHolder holder (nullptr, false, {}, nullptr, {}, false);
    holder.shouldMuteInput = muted;
    // The holder can take up the new setting by way of a message, and no message loop runs here.
    // Without pumping, the measured callbacks might still have the old mute state.
    vandrel::test::pumpMessagesUntil ([&] { return holder.isInputMuted() == muted; });

    vandrel::test::FakeDevice device (2, 2, block);
    auto& callback = static_cast<juce::AudioIODeviceCallback&> (holder);
    // The holder learns the rate and block size of the device here, so this comes before the model
    // and the first callback. audioDeviceStopped at the end is its counterpart, while device still
    // exists.
    callback.audioDeviceAboutToStart (&device);

    // The cast to a reference throws if the holder made some other kind of processor.
    auto& processor = dynamic_cast<OrbekNAMAudioProcessor&> (*holder.processor);
    processor.setModelFile (sharedModel());

    juce::AudioBuffer<float> input (2, block), output (2, block);
    for (int i = 0; i < block; ++i)
        input.setSample (0, i, 0.1f * std::sin (0.05f * static_cast<float> (i)));
    input.copyFrom (1, 0, input, 0, 0, block);
    juce::MidiBuffer midi;

    // A loader thread prepares the model; the first blocks after play it.
    while (processor.getAssetStatus (OrbekNAMAudioProcessor::AssetKind::model).loading)
        juce::Thread::sleep (1);
    // Four untimed callbacks let the loaded model come into play. They go through the holder even
    // when the processor alone is measured, so both cases start from the same state.
    for (int i = 0; i < 4; ++i)
        callback.audioDeviceIOCallbackWithContext (input.getArrayOfReadPointers(), 2, output.getArrayOfWritePointers(), 2,
                                                   block, {});

    for (auto _ : state)
    {
        if (throughHolder)
        {
            callback.audioDeviceIOCallbackWithContext (input.getArrayOfReadPointers(), 2,
                                                       output.getArrayOfWritePointers(), 2, block, {});
        }
        else
        {
            // processBlock overwrites its buffer, so the input is copied in again for each block;
            // otherwise the output would be fed back as input. The copy is part of the time of the
            // processor alone.
            output.makeCopyOf (input, true);
            processor.processBlock (output, midi);
        }
        benchmark::DoNotOptimize (output.getReadPointer (0));
    }
    // Items are frames, so the reported items per second are samples per second for each channel.
    state.SetItemsProcessed (state.iterations() * block);
    callback.audioDeviceStopped();
}

// The first two differ by what the holder adds to a block; the third repeats the second with the
// input muted.
void BM_ProcessorAlone (benchmark::State& state) { holderCallback (state, false, false); }
void BM_ThroughHolder (benchmark::State& state) { holderCallback (state, true, false); }
void BM_ThroughHolderMuted (benchmark::State& state) { holderCallback (state, true, true); }

BENCHMARK (BM_ProcessorAlone)->Arg (64)->Arg (512)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_ThroughHolder)->Arg (64)->Arg (512)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_ThroughHolderMuted)->Arg (64)->Arg (512)->Unit (benchmark::kMicrosecond);

//==============================================================================
pid_t spawn (std::vector<std::string> args, const std::vector<std::pair<std::string, std::string>>& env)
{
    // The parent returns at once with the child's id, and what follows runs in the child. The
    // extra environment is therefore set for the new program and not for the benchmark.
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    for (const auto& [name, value] : env)
        setenv (name.c_str(), value.c_str(), 1);
    // Keeps the output of the started programs out of the benchmark's report.
    const int devNull = open ("/dev/null", O_WRONLY);
    dup2 (devNull, STDOUT_FILENO);
    dup2 (devNull, STDERR_FILENO);
    // execvp wants writable strings and a null at the end of the list. args is a copy, so pointing
    // into its strings is allowed, and they stay alive until the program is replaced.
    std::vector<char*> argv;
    for (auto& arg : args)
        argv.push_back (arg.data());
    argv.push_back (nullptr);
    execvp (argv[0], argv.data());
    // Reached only when execvp failed. _exit skips the exit handlers and stream buffers inherited
    // from the parent, which would otherwise run or be flushed twice; 127 is what shells report
    // for a command not found.
    _exit (127);
}

// Asks politely first, then looks up to 200 times, 20 ms apart, so a program gets about 4 s to
// finish before it is killed. waitpid also collects the exit status, without which a zombie
// process would remain.
void end (pid_t pid)
{
    kill (pid, SIGTERM);
    for (int i = 0; i < 200; ++i)
        if (waitpid (pid, nullptr, WNOHANG) == pid)
            return;
        else
            std::this_thread::sleep_for (20ms);
    kill (pid, SIGKILL);
    waitpid (pid, nullptr, 0);
}

/** From the program's start to the moment its JACK ports exist and it has
    processed a block (its output port carries the processor's signal). */
void BM_StartToFirstBlockOnJack (benchmark::State& state)
{
    if (system ("command -v jackd > /dev/null 2>&1") != 0)
    {
        state.SkipWithError ("jackd (Debian package jackd2) is not installed");
        return;
    }

    // The process id in the name keeps this server apart from one the user already runs and from a
    // second benchmark.
    const std::string server = "vandrel-bench-" + std::to_string (getpid());
    // The dummy driver needs no sound hardware, yet keeps real timing: 512 frames at 48 kHz are
    // one period of 10.67 ms.
    const pid_t jackd = spawn ({ "jackd", "-n", server, "-d", "dummy", "-r", "48000", "-p", "512" }, {});
    jack_client_t* client = nullptr;
    for (int i = 0; i < 100 && client == nullptr; ++i)
    {
        jack_status_t status {};
        // The server needs a moment to come up, hence up to 100 tries at 100 ms, about 10 s.
        // JackNoStartServer stops the library from launching a server itself, and JackServerName
        // makes it read the name given last.
        client = jack_client_open ("bench", static_cast<jack_options_t> (JackNoStartServer | JackServerName), &status,
                                   server.c_str());
        if (client == nullptr)
            std::this_thread::sleep_for (100ms);
    }
    if (client == nullptr)
    {
        end (jackd);
        state.SkipWithError ("the JACK server did not start");
        return;
    }
    jack_activate (client);

    // The settings must be on disk before the program starts, as it gets this folder as HOME and
    // should open the JACK device from them without anyone choosing it.
    auto home = juce::File::createTempFile ("vandrel-bench-jack");
    auto settings = home.getChildFile ("Documents/Orbek engineering/Vandrel/Vandrel.cfg");
    settings.getParentDirectory().createDirectory();
    settings.replaceWithText (R"({ "StandAlone": { "shouldMuteInput": false, "audioSetup": { "tag": "DEVICESETUP",
        "attrs": { "deviceType": "JACK", "audioOutputDeviceName": "system", "audioInputDeviceName": "system" } } } })");

    for (auto _ : state)
    {
        // Taken before the fork, so creating the process counts towards the start time.
        const auto started = std::chrono::steady_clock::now();
        const pid_t program = spawn ({ VANDREL_STANDALONE_EXE },
                                     { { "HOME", home.getFullPathName().toStdString() }, { "JACK_DEFAULT_SERVER", server } });
        // The processor's load meter needs a processed block; the first
        // sign of one from outside is the program's client becoming active
        // with its output connected, then one period of 512 frames at 48 kHz.
        bool seen = false;
        // Looks about once a millisecond, which limits the precision, and gives up after 20 s.
        while (! seen && std::chrono::steady_clock::now() - started < 20s)
        {
            // The port exists before it is connected, so both are tested. The null test must come
            // first, since the second call needs a real port.
            seen = jack_port_by_name (client, "Vandrel:out_1") != nullptr
                   && jack_port_connected (jack_port_by_name (client, "Vandrel:out_1")) > 0;
            if (! seen)
                std::this_thread::sleep_for (1ms);
        }
        // 512 / 48000 s is 10667 microseconds. The wait falls before the clock is read and so
        // belongs to the result.
        std::this_thread::sleep_for (std::chrono::microseconds (10667));
        const auto elapsed = std::chrono::duration<double> (std::chrono::steady_clock::now() - started).count();
        state.SetIterationTime (elapsed);
        // The program must be gone before the next iteration, or its old port would be found at
        // once and the next start would look instant. The time is already set, so the shutdown
        // isn't counted.
        end (program);
        if (! seen)
        {
            // SkipWithError doesn't leave the loop by itself, so the break is needed.
            state.SkipWithError ("the program never joined the JACK graph");
            break;
        }
    }

    // The client leaves while its server is still running, and the folder goes last, when the
    // programs using it have ended.
    jack_client_close (client);
    end (jackd);
    home.deleteRecursively();
}

// UseManualTime makes the library take the time from SetIterationTime. The count is fixed at 3
// because one start is slow, and the library would otherwise pick the number of repeats itself.
BENCHMARK (BM_StartToFirstBlockOnJack)->UseManualTime()->Iterations (3)->Unit (benchmark::kMillisecond);
} // namespace
