// The built program on a real, clocked audio device: a JACK server of the
// test's own with the dummy driver. A JACK client in the test plays a tone
// into the program's inputs and records its outputs.

#include "processor/OrbekNAMAudioProcessor.h"
#include "tests/support/MessagePump.h"
#include "tests/support/Sanitizers.h"
#include "tests/support/SharedData.h"

#include <gtest/gtest.h>
#include <jack/jack.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_core/juce_core.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
using namespace std::chrono_literals;

constexpr double sampleRate = 48000.0;
constexpr double toneHz = 220.0;
constexpr float toneLevel = 0.25f;

int waitForExit (pid_t pid, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline)
    {
        int status = 0;
        if (waitpid (pid, &status, WNOHANG) == pid)
            return status;
        std::this_thread::sleep_for (20ms);
    }
    return -1;
}

pid_t spawn (const std::vector<std::string>& args, const std::vector<std::pair<std::string, std::string>>& env,
             bool withDisplay = true)
{
    const pid_t pid = fork();
    if (pid != 0)
        return pid;

    for (const auto& [name, value] : env)
        setenv (name.c_str(), value.c_str(), 1);
    if (! withDisplay)
        unsetenv ("DISPLAY");
    const int devNull = open ("/dev/null", O_WRONLY);
    dup2 (devNull, STDOUT_FILENO);
    dup2 (devNull, STDERR_FILENO);
    std::vector<char*> argv;
    for (const auto& arg : args)
        argv.push_back (const_cast<char*> (arg.c_str()));
    argv.push_back (nullptr);
    execvp (argv[0], argv.data());
    _exit (127);
}

void stop (pid_t pid, int signal = SIGTERM)
{
    if (pid <= 0)
        return;
    kill (pid, signal);
    if (waitForExit (pid, 10s) == -1)
    {
        kill (pid, SIGKILL);
        waitpid (pid, nullptr, 0);
    }
}

/** The test's side of the graph: a tone out, a recorder in. */
class ToneClient
{
public:
    explicit ToneClient (const std::string& serverName)
    {
        jack_status_t status {};
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (client == nullptr && std::chrono::steady_clock::now() < deadline)
        {
            client = jack_client_open ("vandrel-test", static_cast<jack_options_t> (JackNoStartServer | JackServerName),
                                       &status, serverName.c_str());
            if (client == nullptr)
                std::this_thread::sleep_for (100ms);
        }
        if (client == nullptr)
            return;

        tone = jack_port_register (client, "tone", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
        recorder = jack_port_register (client, "rec", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
        recording.resize (static_cast<size_t> (sampleRate) * 2);
        jack_set_process_callback (client, &ToneClient::process, this);
        jack_set_xrun_callback (client, &ToneClient::xrun, this);
        jack_activate (client);
    }

    ~ToneClient()
    {
        if (client != nullptr)
        {
            jack_deactivate (client);
            jack_client_close (client);
        }
    }

    bool isOpen() const { return client != nullptr; }

    /** The server's xruns since this client started. */
    int xruns() const { return xrunCount.load(); }

    /** Waits for the program's ports and wires the tone into both inputs and
        its first output into the recorder. */
    bool connectTo (const std::string& program)
    {
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (std::chrono::steady_clock::now() < deadline)
        {
            if (jack_port_by_name (client, (program + ":in_1").c_str()) != nullptr
                && jack_port_by_name (client, (program + ":out_1").c_str()) != nullptr)
            {
                const auto toneName = std::string (jack_port_name (tone));
                jack_connect (client, toneName.c_str(), (program + ":in_1").c_str());
                jack_connect (client, toneName.c_str(), (program + ":in_2").c_str());
                jack_connect (client, (program + ":out_1").c_str(), jack_port_name (recorder));
                return true;
            }
            std::this_thread::sleep_for (100ms);
        }
        return false;
    }

    /** Records a fresh second of output. */
    std::vector<float> record()
    {
        written = 0;
        recordingOn = true;
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (written.load() < recording.size() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for (20ms);
        recordingOn = false;
        return { recording.begin(), recording.begin() + static_cast<long> (written.load()) };
    }

private:
    static int xrun (void* self)
    {
        ++static_cast<ToneClient*> (self)->xrunCount;
        return 0;
    }

    static int process (jack_nframes_t frames, void* self)
    {
        auto& me = *static_cast<ToneClient*> (self);
        auto* out = static_cast<float*> (jack_port_get_buffer (me.tone, frames));
        const auto* in = static_cast<const float*> (jack_port_get_buffer (me.recorder, frames));
        for (jack_nframes_t i = 0; i < frames; ++i)
        {
            out[i] = toneLevel * static_cast<float> (std::sin (me.phase));
            me.phase += 2.0 * M_PI * toneHz / sampleRate;
        }
        if (me.recordingOn)
        {
            size_t at = me.written.load();
            for (jack_nframes_t i = 0; i < frames && at < me.recording.size(); ++i)
                me.recording[at++] = in[i];
            me.written = at;
        }
        return 0;
    }

    jack_client_t* client = nullptr;
    jack_port_t* tone = nullptr;
    jack_port_t* recorder = nullptr;
    double phase = 0.0;
    std::vector<float> recording;
    std::atomic<size_t> written { 0 };
    std::atomic<bool> recordingOn { false };
    std::atomic<int> xrunCount { 0 };
};

double rms (const std::vector<float>& samples)
{
    double sum = 0.0;
    for (float s : samples)
        sum += static_cast<double> (s) * s;
    return samples.empty() ? 0.0 : std::sqrt (sum / static_cast<double> (samples.size()));
}

/** How much of the signal is not the tone itself: 0 for a clean copy, large
    for what an amplifier model makes of it (harmonics). */
double shareBesideTheTone (const std::vector<float>& samples)
{
    double c = 0.0, s = 0.0;
    for (size_t i = 0; i < samples.size(); ++i)
    {
        const double w = 2.0 * M_PI * toneHz * static_cast<double> (i) / sampleRate;
        c += samples[i] * std::cos (w);
        s += samples[i] * std::sin (w);
    }
    const double n = static_cast<double> (samples.size());
    const double toneEnergy = 2.0 * (c * c + s * s) / (n * n);
    const double total = rms (samples) * rms (samples);
    return total > 0.0 ? std::max (0.0, 1.0 - toneEnergy / total) : 0.0;
}

class StandaloneOnJack : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (std::getenv ("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs an X display (run under xvfb-run)";
        if (system ("command -v jackd > /dev/null 2>&1") != 0)
            GTEST_SKIP() << "jackd (Debian package jackd2) is not installed";

        serverName = "vandrel-test-" + std::to_string (getpid());
        server = spawn ({ "jackd", "-n", serverName, "-d", "dummy", "-r", "48000", "-p", "512", "-C", "2", "-P", "2" }, {});
        client = std::make_unique<ToneClient> (serverName);
        ASSERT_TRUE (client->isOpen()) << "the JACK server did not start";

        home = juce::File::createTempFile ("vandrel-jack-home");
        ASSERT_TRUE (home.createDirectory().wasOk());
    }

    void TearDown() override
    {
        stop (program);
        client.reset();
        stop (server);
        if (home.isDirectory())
            home.deleteRecursively();
    }

    juce::File settingsFile() const { return home.getChildFile ("Documents/Orbek engineering/Vandrel/Vandrel.cfg"); }

    juce::var standAlone() const { return juce::JSON::parse (settingsFile())["StandAlone"]; }

    /** A settings file whose "StandAlone" object selects JACK and holds `state`. */
    void prepareSettings (const juce::var& muted, const juce::var& pluginState, bool withDeviceNames = true)
    {
        auto* attrs = new juce::DynamicObject();
        attrs->setProperty ("deviceType", "JACK");
        if (withDeviceNames)
        {
            attrs->setProperty ("audioOutputDeviceName", "system");
            attrs->setProperty ("audioInputDeviceName", "system");
            attrs->setProperty ("audioDeviceRate", "48000.0");
        }
        auto* setup = new juce::DynamicObject();
        setup->setProperty ("tag", "DEVICESETUP");
        setup->setProperty ("attrs", juce::var (attrs));

        auto* object = new juce::DynamicObject();
        object->setProperty ("audioSetup", juce::var (setup));
        if (! muted.isVoid())
            object->setProperty ("shouldMuteInput", muted);
        if (! pluginState.isVoid())
            object->setProperty ("pluginState", pluginState);

        auto* root = new juce::DynamicObject();
        root->setProperty ("StandAlone", juce::var (object));
        ASSERT_TRUE (settingsFile().getParentDirectory().createDirectory().wasOk());
        ASSERT_TRUE (settingsFile().replaceWithText (juce::JSON::toString (juce::var (root))));
    }

    void start (bool withDisplay = true)
    {
        program = spawn ({ VANDREL_STANDALONE_EXE },
                         { { "HOME", home.getFullPathName().toStdString() }, { "JACK_DEFAULT_SERVER", serverName },
                           { "JACK_NO_START_SERVER", "1" } },
                         withDisplay);
        ASSERT_TRUE (client->connectTo ("Vandrel")) << "the program never appeared in the JACK graph";
    }

    /** The program has not ended (or crashed) since it started. */
    bool programRuns() const
    {
        int status = 0;
        return program > 0 && waitpid (program, &status, WNOHANG) == 0;
    }

    /** Records fresh seconds until `heard` holds for one, while the program
        runs, for 30 s at most: a restored model loads on a loader thread
        after the program has joined the graph. */
    template <typename Heard>
    std::vector<float> recordUntil (Heard heard)
    {
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        auto out = client->record();
        while (! heard (out) && programRuns() && std::chrono::steady_clock::now() < deadline)
            out = client->record();
        return out;
    }

    int quit (int signal = SIGTERM)
    {
        kill (program, signal);
        const int status = waitForExit (program, 20s);
        program = -1;
        return status;
    }

    std::string serverName;
    pid_t server = -1, program = -1;
    std::unique_ptr<ToneClient> client;
    juce::File home;
};

TEST_F (StandaloneOnJack, FirstStartIsMutedAndRemembersIt)
{
    prepareSettings ({}, {}); // the device only: JACK comes after ALSA in the list
    start();
    EXPECT_LT (rms (client->record()), 1.0e-6) << "a new user's input is muted";
    const int status = quit();
    ASSERT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == 0) << "status " << status;

    const auto stored = standAlone();
    EXPECT_TRUE (static_cast<bool> (stored["shouldMuteInput"]));
    const auto setup = stored["audioSetup"];
    EXPECT_EQ (setup["attrs"]["deviceType"].toString(), "JACK") << "the device in use is stored";
    EXPECT_TRUE (stored["pluginState"].isObject());
    EXPECT_TRUE (stored.hasProperty ("windowX"));
}

TEST_F (StandaloneOnJack, UnmutedWithoutAModelThePlayedToneComesBackClean)
{
    prepareSettings (false, {});
    start();
    const auto out = client->record();
    EXPECT_NEAR (rms (out), toneLevel / std::sqrt (2.0), 0.02);
    EXPECT_LT (shareBesideTheTone (out), 0.03) << "a dropout on a busy machine may add a little";
}

TEST_F (StandaloneOnJack, ARestoredModelIsHeardAndSurvivesTheNextStart)
{
    VANDREL_REQUIRE_SHARED_FILE (model, "nam/models/wavenet_a1_standard.nam");
    auto* state = new juce::DynamicObject();
    state->setProperty ("modelFile", juce::String (model.string()));
    state->setProperty ("noiseGateActive", 0.0);
    prepareSettings (false, juce::var (state));

    const auto shaped = [] (const std::vector<float>& out) { return shareBesideTheTone (out) > 0.05; };
    start();
    const auto first = recordUntil (shaped);
    ASSERT_TRUE (programRuns());
    EXPECT_GT (rms (first), 0.01);
    EXPECT_GT (shareBesideTheTone (first), 0.05) << "the amplifier model shapes the tone";
    ASSERT_EQ (WEXITSTATUS (quit()), 0);
    EXPECT_EQ (standAlone()["pluginState"]["modelFile"].toString(), juce::String (model.string()));

    start();
    const auto second = recordUntil (shaped);
    ASSERT_TRUE (programRuns());
    EXPECT_GT (shareBesideTheTone (second), 0.05) << "device, mute and model come back";
    EXPECT_NEAR (rms (second), rms (first), 0.1 * rms (first));
}

TEST_F (StandaloneOnJack, JackChosenBeforeTheServerRanPlaysOnTheNextStart)
{
    // What the settings store when JACK is picked while its server is down:
    // the type alone, no device names.
    prepareSettings (false, {}, false);
    start();
    EXPECT_GT (rms (client->record()), 0.1);
    ASSERT_EQ (WEXITSTATUS (quit()), 0);
    const auto setup = standAlone()["audioSetup"]["attrs"];
    EXPECT_EQ (setup["deviceType"].toString(), "JACK");
    EXPECT_EQ (setup["audioOutputDeviceName"].toString(), "system") << "the device that played is stored";
}

TEST_F (StandaloneOnJack, AServerStartedAfterTheProgramIsFoundWithoutARestart)
{
    if (system ("command -v xdotool > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "xdotool is not installed: it tells when the program is up";
    // The stored choice names JACK's devices, or (picked while the server
    // was down) the type alone.
    for (const bool withDeviceNames : { true, false })
    {
        SCOPED_TRACE (withDeviceNames ? "device names stored" : "the type alone");
        prepareSettings (false, {}, withDeviceNames);
        // The program starts while no server runs.
        client.reset();
        stop (server);
        server = -1;
        program = spawn ({ VANDREL_STANDALONE_EXE },
                         { { "HOME", home.getFullPathName().toStdString() }, { "JACK_DEFAULT_SERVER", serverName },
                           { "JACK_NO_START_SERVER", "1" } });
        // Its window shows once the device was tried (and failed) at start.
        const auto windowShows = [this]
        {
            const auto command = "xdotool search --onlyvisible --pid " + std::to_string (program) + " 2>/dev/null";
            std::unique_ptr<FILE, int (*) (FILE*)> pipe (popen (command.c_str(), "r"), pclose);
            char line[64] = {};
            return pipe != nullptr && std::fgets (line, sizeof (line), pipe.get()) != nullptr;
        };
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (! windowShows() && programRuns() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for (50ms);
        ASSERT_TRUE (windowShows()) << "the program did not come up without a server";

        server = spawn ({ "jackd", "-n", serverName, "-d", "dummy", "-r", "48000", "-p", "512", "-C", "2", "-P", "2" }, {});
        client = std::make_unique<ToneClient> (serverName);
        ASSERT_TRUE (client->isOpen()) << "the JACK server did not start";
        ASSERT_TRUE (client->connectTo ("Vandrel")) << "the program never joined the server started after it";
        EXPECT_GT (rms (recordUntil ([] (const std::vector<float>& out) { return rms (out) > 0.1; })), 0.1) << "and plays";

        ASSERT_EQ (WEXITSTATUS (quit()), 0);
        const auto setup = standAlone()["audioSetup"]["attrs"];
        EXPECT_EQ (setup["deviceType"].toString(), "JACK");
        EXPECT_EQ (setup["audioOutputDeviceName"].toString(), "system");
    }
}

TEST_F (StandaloneOnJack, AServerRestartedWhileTheProgramRunsIsJoinedAgain)
{
    prepareSettings (false, {});
    start();
    ASSERT_GT (rms (client->record()), 0.1);

    client.reset();
    stop (server);
    server = spawn ({ "jackd", "-n", serverName, "-d", "dummy", "-r", "48000", "-p", "512", "-C", "2", "-P", "2" }, {});
    client = std::make_unique<ToneClient> (serverName);
    ASSERT_TRUE (client->isOpen()) << "the JACK server did not start again";
    ASSERT_TRUE (client->connectTo ("Vandrel")) << "the program never joined the restarted server";
    EXPECT_GT (rms (recordUntil ([] (const std::vector<float>& out) { return rms (out) > 0.1; })), 0.1) << "and plays";
    EXPECT_TRUE (programRuns());
}

TEST_F (StandaloneOnJack, HeadlessWithoutADisplayStillPlays)
{
    prepareSettings (false, {});
    start (false);
    EXPECT_GT (rms (client->record()), 0.1);
    const int status = quit (SIGINT);
    EXPECT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == 0) << "status " << status;
}

/** The program's audio path in this process (JUCE's JACK device and
    processor player, as the program's holder runs them) on a JACK server of
    its own at block 64: switching models and cabinets while a tone plays
    adds no xruns to those of idle runs as long. */
TEST (ProcessorOnJack, SwitchesWhileATonePlaysGiveNoMoreXrunsThanAnIdleRun)
{
    if (system ("command -v jackd > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "jackd (Debian package jackd2) is not installed";
    if (vandrel::test::underAddressSanitizer())
        GTEST_SKIP() << "the sanitizers slow every block several times over: xruns would measure the instrumentation";
    VANDREL_REQUIRE_SHARED_FILE (wavenet, "nam/models/wavenet_a1_standard.nam");
    VANDREL_REQUIRE_SHARED_FILE (cabinetA, "ir/cabinet-a.wav");
    VANDREL_REQUIRE_SHARED_FILE (cabinetB, "ir/cabinet-b.wav");

    const auto serverName = "vandrel-switch-" + std::to_string (getpid());
    const pid_t server = spawn ({ "jackd", "-n", serverName, "-d", "dummy", "-r", "48000", "-p", "64", "-C", "2", "-P", "2" }, {});
    auto client = std::make_unique<ToneClient> (serverName);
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
        std::unique_ptr<juce::AudioIODeviceType> jack (juce::AudioIODeviceType::createAudioIODeviceType_JACK());
        ASSERT_NE (jack, nullptr);
        jack->scanForDevices();
        std::unique_ptr<juce::AudioIODevice> device (jack->createDevice ("system", "system"));
        ASSERT_NE (device, nullptr);
        const auto error = device->open (juce::BigInteger (3), juce::BigInteger (3), sampleRate, 64);
        ASSERT_TRUE (error.isEmpty()) << error;
        device->start (&player);
        ASSERT_TRUE (client->connectTo ("Vandrel"));

        processor.setModelFile (models[0]);
        processor.setImpulseResponseFile (cabinets[0]);
        ASSERT_TRUE (vandrel::test::pumpMessagesUntil (
            [&] { return processor.getLoadedModelFile() == models[0] && processor.getLoadedIrFile() == cabinets[0]; }, 30000ms));
        // Stretches of playing time are what this compares, so here the
        // message loop runs for a fixed time rather than until an event.
        const auto playFor = [] (std::chrono::milliseconds time) {
            vandrel::test::pumpMessagesUntil ([] { return false; }, time);
        };
        playFor (500ms);

        // Ten switches of each, 300 ms apart, against as long a run without.
        const auto xrunsOver = [&, playFor] (bool switching)
        {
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
        // Without realtime scheduling the machine adds xruns to a run,
        // switching or not, and two idle stretches alone can differ by half:
        // the idle runs before and after set the level, and the switching run
        // may have up to twice it, plus two. Loading on the audio thread gave
        // several per switch (over fifty for these ten, against one idle).
        const int idleBefore = xrunsOver (false);
        const int switching = xrunsOver (true);
        const int idleAfter = xrunsOver (false);
        RecordProperty ("xruns_idle", std::max (idleBefore, idleAfter));
        RecordProperty ("xruns_switching", switching);
        EXPECT_LE (switching, 2 * std::max (idleBefore, idleAfter) + 2)
            << idleBefore << " and " << idleAfter << " xruns idle, " << switching << " switching";
        EXPECT_GT (rms (client->record()), 0.01) << "the model plays on";
        EXPECT_EQ (processor.getLoadedModelFile(), models[0]);
        EXPECT_EQ (processor.getLoadedIrFile(), cabinets[0]);

        device->stop();
        device->close();
        player.setProcessor (nullptr);
    }
    client.reset();
    stop (server);
    folder.deleteRecursively();
}
} // namespace
