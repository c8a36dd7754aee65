// The built program on a real, clocked audio device: a JACK server of the
// test's own with the dummy driver. A JACK client in the test plays a tone
// into the program's inputs and records its outputs.

#include "tests/support/SharedData.h"

#include <gtest/gtest.h>
#include <jack/jack.h>
#include <juce_core/juce_core.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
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

    start();
    const auto first = client->record();
    EXPECT_GT (rms (first), 0.01);
    EXPECT_GT (shareBesideTheTone (first), 0.05) << "the amplifier model shapes the tone";
    ASSERT_EQ (WEXITSTATUS (quit()), 0);
    EXPECT_EQ (standAlone()["pluginState"]["modelFile"].toString(), juce::String (model.string()));

    start();
    const auto second = client->record();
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

TEST_F (StandaloneOnJack, HeadlessWithoutADisplayStillPlays)
{
    prepareSettings (false, {});
    start (false);
    EXPECT_GT (rms (client->record()), 0.1);
    const int status = quit (SIGINT);
    EXPECT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == 0) << "status " << status;
}
} // namespace
