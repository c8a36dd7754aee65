// The built program on a real, clocked audio device: a JACK server of the
// test's own with the dummy driver. A JACK client in the test plays a tone
// into the program's inputs and records its outputs.

#include "tests/standalone/ChildProcess.h"
#include "tests/standalone/JackToneClient.h"
#include "tests/support/SharedData.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

namespace
{
using namespace std::chrono_literals;
using vandrel::test::JackToneClient;
using vandrel::test::rms;
using vandrel::test::spawn;
using vandrel::test::stop;
using vandrel::test::waitForExit;

constexpr double sampleRate = JackToneClient::sampleRate;
constexpr double toneHz = JackToneClient::toneHz;
constexpr float toneLevel = JackToneClient::toneLevel;

/** How much of the signal is not the tone itself: 0 for a clean copy, large
    for what an amplifier model makes of it (harmonics). */
double shareBesideTheTone (const float* samples, size_t n)
{
    double c = 0.0, s = 0.0, total = 0.0;
    for (size_t i = 0; i < n; ++i)
    {
        const double w = 2.0 * M_PI * toneHz * static_cast<double> (i) / sampleRate;
        c += samples[i] * std::cos (w);
        s += samples[i] * std::sin (w);
        total += static_cast<double> (samples[i]) * samples[i];
    }
    const double count = static_cast<double> (n);
    const double toneEnergy = 2.0 * (c * c + s * s) / (count * count);
    total /= count;
    return total > 0.0 ? std::max (0.0, 1.0 - toneEnergy / total) : 0.0;
}

struct Heard
{
    double level = 0.0; // RMS
    double shareBesideTheTone = 0.0;
};

/** The recording's cleanest 100 ms (22 whole periods of the tone), searched
    in steps of 10 ms among those that are not silent. A block the program
    delivers late on a loaded machine (a dropout, or a repeated period) spoils
    only the windows it falls in; what the program itself makes of the tone
    shows in every window, so the cleanest one tells it apart from what the
    machine did. Silence throughout gives level 0 and share 0. */
Heard cleanestWindow (const std::vector<float>& samples)
{
    constexpr size_t window = 4800, step = 480;
    Heard best;
    bool found = false;
    for (size_t at = 0; at + window <= samples.size(); at += step)
    {
        const double level = rms ({ samples.begin() + static_cast<long> (at), samples.begin() + static_cast<long> (at + window) });
        if (level < 1.0e-4)
            continue;
        const double share = shareBesideTheTone (samples.data() + at, window);
        if (! found || share < best.shareBesideTheTone)
            best = { level, share };
        found = true;
    }
    return best;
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
        client = std::make_unique<JackToneClient> (serverName);
        ASSERT_TRUE (client->isOpen()) << "the JACK server did not start";

        home = juce::File::createTempFile ("vandrel-jack-home");
        ASSERT_TRUE (home.createDirectory().wasOk());
    }

    // The program and the test's client leave the graph before their server is stopped. After quit
    // the program id is -1, so the first stop does nothing.
    void TearDown() override
    {
        stop (program);
        client.reset();
        stop (server);
        if (home.isDirectory())
            home.deleteRecursively();
    }

    // The place the program uses when its HOME is the temporary directory, which keeps the user's
    // real settings out of the test.
    juce::File settingsFile() const { return home.getChildFile ("Documents/Orbek engineering/Vandrel/Vandrel.cfg"); }

    // Reads the file again at each call. What the program stores at its end is there only after
    // quit has returned.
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
        const auto notConnected = client->connectTo ("Vandrel");
        ASSERT_EQ (notConnected, "") << "the program's ports could not be connected";
    }

    /** Two fresh seconds of the program's output; fails the test when it could
        not be recorded. */
    std::vector<float> record()
    {
        auto recording = client->record();
        if (! recording.problem.empty())
            ADD_FAILURE() << recording.problem;
        return std::move (recording.samples);
    }

    /** The program has not ended (or crashed) since it started. */
    bool programRuns() const
    {
        int status = 0;
        return program > 0 && waitpid (program, &status, WNOHANG) == 0;
    }

    /** Records fresh stretches until `heard` holds for one, while the program
        runs, for 30 s at most: a restored model loads on a loader thread
        after the program has joined the graph. */
    template <typename Heard>
    std::vector<float> recordUntil (Heard heard)
    {
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        auto out = record();
        while (! heard (out) && programRuns() && std::chrono::steady_clock::now() < deadline)
            out = record();
        return out;
    }

    int quit (int signal = SIGTERM)
    {
        kill (program, signal);
        const int status = waitForExit (program, 20s);
        // The child has been waited for, so its id is cleared to keep TearDown from signalling it
        // again.
        program = -1;
        return status;
    }

    std::string serverName;
    pid_t server = -1, program = -1;
    std::unique_ptr<JackToneClient> client;
    juce::File home;
};

TEST_F (StandaloneOnJack, FirstStartIsMutedAndRemembersIt)
{
    prepareSettings ({}, {}); // the device only: JACK comes after ALSA in the list
    start();
    EXPECT_LT (rms (record()), 1.0e-6) << "a new user's input is muted";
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
    const auto heard = cleanestWindow (record());
    EXPECT_NEAR (heard.level, toneLevel / std::sqrt (2.0), 0.02);
    EXPECT_LT (heard.shareBesideTheTone, 0.03);
}

TEST_F (StandaloneOnJack, ARestoredModelIsHeardAndSurvivesTheNextStart)
{
    VANDREL_REQUIRE_SHARED_FILE (model, "nam/models/wavenet_a1_standard.nam");
    auto* state = new juce::DynamicObject();
    state->setProperty ("modelFile", juce::String (model.string()));
    state->setProperty ("noiseGateActive", 0.0);
    prepareSettings (false, juce::var (state));

    const auto shaped = [] (const std::vector<float>& out) { return cleanestWindow (out).shareBesideTheTone > 0.05; };
    start();
    const auto first = cleanestWindow (recordUntil (shaped));
    ASSERT_TRUE (programRuns());
    EXPECT_GT (first.level, 0.01);
    EXPECT_GT (first.shareBesideTheTone, 0.05) << "the amplifier model shapes the tone";
    ASSERT_EQ (WEXITSTATUS (quit()), 0);
    EXPECT_EQ (standAlone()["pluginState"]["modelFile"].toString(), juce::String (model.string()));

    start();
    const auto second = cleanestWindow (recordUntil (shaped));
    ASSERT_TRUE (programRuns());
    EXPECT_GT (second.shareBesideTheTone, 0.05) << "device, mute and model come back";
    EXPECT_NEAR (second.level, first.level, 0.1 * first.level);
}

TEST_F (StandaloneOnJack, JackChosenBeforeTheServerRanPlaysOnTheNextStart)
{
    // What the settings store when JACK is picked while its server is down:
    // the type alone, no device names.
    prepareSettings (false, {}, false);
    start();
    EXPECT_GT (cleanestWindow (record()).level, 0.1);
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
        client = std::make_unique<JackToneClient> (serverName);
        ASSERT_TRUE (client->isOpen()) << "the JACK server did not start";
        ASSERT_EQ (client->connectTo ("Vandrel"), "") << "the program never joined the server started after it";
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
    ASSERT_GT (rms (record()), 0.1);

    client.reset();
    stop (server);
    server = spawn ({ "jackd", "-n", serverName, "-d", "dummy", "-r", "48000", "-p", "512", "-C", "2", "-P", "2" }, {});
    client = std::make_unique<JackToneClient> (serverName);
    ASSERT_TRUE (client->isOpen()) << "the JACK server did not start again";
    ASSERT_EQ (client->connectTo ("Vandrel"), "") << "the program never joined the restarted server";
    EXPECT_GT (rms (recordUntil ([] (const std::vector<float>& out) { return rms (out) > 0.1; })), 0.1) << "and plays";
    EXPECT_TRUE (programRuns());
}

TEST_F (StandaloneOnJack, HeadlessWithoutADisplayStillPlays)
{
    prepareSettings (false, {});
    start (false);
    EXPECT_GT (cleanestWindow (record()).level, 0.1);
    const int status = quit (SIGINT);
    EXPECT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == 0) << "status " << status;
}
} // namespace
