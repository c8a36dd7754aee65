/*
 * Starts the built standalone program as a child process on an X display, operates it through
 * xdotool, signals or an X client message, then checks its exit status and the settings it leaves
 * on disk. RunningProgram forks the child into a temporary home, and its findWindow has to succeed
 * before any click, because clicks are computed from the geometry it reads. After waitForExit has
 * returned a status, a test sets pid to -1 and then reads the stored settings while the object,
 * and with it the home folder, still exists. Without a display or xdotool the tests are skipped.
 */
#include "tests/standalone/ChildProcess.h"
#include "tests/support/SharedData.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <X11/Xlib.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
using vandrel::test::waitForExit;

/** What a shell command printed, trimmed. */
std::string outputOf (const std::string& command)
{
    // A pipe that cannot be opened leaves the result empty, so callers can't tell a failed command
    // from one that printed nothing; the polling loops treat both as "not there yet".
    std::string result;
    if (FILE* pipe = popen (command.c_str(), "r"))
    {
        std::array<char, 256> buffer {};
        // fgets hands over at most 255 characters at a time and keeps the newline, so longer lines
        // come in pieces and are joined again by appending.
        while (fgets (buffer.data(), static_cast<int> (buffer.size()), pipe) != nullptr)
            result += buffer.data();
        pclose (pipe);
    }
    return juce::String (result).trim().toStdString();
}

/** The child's first visible window, once it has one; empty when it ends
    first or none shows within a generous deadline. */
std::string visibleWindowOf (pid_t pid)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (30);
    // WNOWAIT leaves an ended child waitable, so a later waitForExit can still collect its exit
    // status. With WNOHANG, waitid returns 0 for a running child too and leaves si_pid at 0; that
    // is what tells running from ended, and why info starts zeroed.
    const auto running = [pid] {
        siginfo_t info {};
        return waitid (P_PID, (id_t) pid, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
    };
    while (std::chrono::steady_clock::now() < deadline && running())
    {
        // The search is by process id, so windows of other programs on the same display don't
        // count. An id is printed per line, and head keeps the first.
        const auto window = outputOf ("xdotool search --onlyvisible --pid " + std::to_string (pid) + " 2>/dev/null | head -n 1");
        if (! window.empty())
            return window;
        std::this_thread::sleep_for (std::chrono::milliseconds (50));
    }
    return {};
}

/** Whether the process ignores the signal (its disposition is SIG_IGN). */
bool ignoresSignal (pid_t pid, int signal)
{
    // The kernel prints SigIgn as a hexadecimal mask in which bit n - 1 stands for signal n.
    // SIGHUP is 1, so a mask ending in 1 is shifted by 0 and gives true; SIGTERM is 15, so its bit
    // is 0x4000, reached by a shift of 14.
    const auto status = juce::File ("/proc/" + std::to_string (pid) + "/status").loadFileAsString();
    for (const auto& line : juce::StringArray::fromLines (status))
        if (line.startsWith ("SigIgn:"))
            return (line.fromFirstOccurrenceOf (":", false, false).trim().getHexValue64() >> (signal - 1)) & 1;
    // Also the answer when the process is gone, since its status file then reads as empty text.
    return false;
}
} // namespace

/** The program started with this settings text in a fresh home. */
struct RunningProgram
{
    explicit RunningProgram (const juce::String& settingsText,
                             const std::vector<std::pair<std::string, std::string>>& environment = {},
                             bool ignoreHangUp = false)
    {
        // createTempFile merely picks an unused name; the folder exists from the next line on.
        home = juce::File::createTempFile ("vandrel-window-home");
        home.createDirectory();
        settings = home.getChildFile ("Documents/Orbek engineering/Vandrel/Vandrel.cfg");
        settings.getParentDirectory().createDirectory();
        // Written before the fork, so that the program finds the text as soon as it starts.
        settings.replaceWithText (settingsText);

        // If fork fails, pid stays -1: visibleWindowOf then gives up at once, findWindow returns
        // false, and the destructor has nothing to kill.
        pid = fork();
        if (pid == 0)
        {
            // From here to execl the code runs in the child, so the changed environment, signal
            // disposition and output don't touch the test process.
            setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
            for (const auto& [name, value] : environment)
                setenv (name.c_str(), value.c_str(), 1);
            // An ignored signal stays ignored across exec, whereas a handler would be reset to the
            // default; that is how the program inherits this setting.
            if (ignoreHangUp)
                signal (SIGHUP, SIG_IGN); // as nohup starts a program
            const int devNull = open ("/dev/null", O_WRONLY);
            dup2 (devNull, STDOUT_FILENO);
            dup2 (devNull, STDERR_FILENO);
            execl (VANDREL_STANDALONE_EXE, VANDREL_STANDALONE_EXE, static_cast<char*> (nullptr));
            // Reached only if execl fails. _exit skips the exit handlers and the stdio buffers
            // copied from the test process, which would otherwise run or be flushed a second time.
            _exit (127);
        }
    }

    ~RunningProgram()
    {
        // A pid that is still set means the test returned early through a failed assertion, or
        // never waited. The short wait collects a child that has already ended; -1 means it is
        // still running.
        if (pid > 0 && waitForExit (pid, std::chrono::milliseconds (1)) == -1)
        {
            kill (pid, SIGKILL);
            // Reaps the killed child, and makes sure that it has ended before its home is deleted,
            // so it can't write there any more.
            waitpid (pid, nullptr, 0);
        }
        home.deleteRecursively();
    }

    /** Finds the program's visible window and reads its outer geometry. */
    bool findWindow()
    {
        // The geometry is read once, so a window that moves or is resized afterwards needs another
        // call before the next click.
        window = visibleWindowOf (pid);
        if (window.empty())
            return false;
        for (const auto& line : juce::StringArray::fromLines (outputOf ("xdotool getwindowgeometry --shell " + window)))
        {
            // Each line is an assignment such as X=200, of which the number after the sign is
            // taken. Lines with other keys are parsed too, but their value is dropped.
            const int value = line.fromFirstOccurrenceOf ("=", false, false).getIntValue();
            if (line.startsWith ("X=")) x = value;
            if (line.startsWith ("Y=")) y = value;
            if (line.startsWith ("WIDTH=")) width = value;
        }
        return true;
    }

    /** The click follows the motion in the program's event queue, and --sync
        waits until the server has the pointer there. */
    void clickAt (int windowX, int windowY) const
    {
        // Turns window coordinates into screen coordinates: with the window at y = 150, a click at
        // windowY = 16 lands on 166. The command's result is not checked, so a failed click shows
        // up later as a timeout in the caller.
        [[maybe_unused]] const int clicked = system (("xdotool mousemove --sync " + std::to_string (x + windowX) + " "
                                                      + std::to_string (y + windowY) + " click 1").c_str());
    }

    /** Clicks the muted input notice's "Settings..." button (at the right end
        of the strip under the editor's tool bar) and waits for the popup. */
    bool openAudioSettings() const
    {
        // The height is the 32-pixel title bar, the 24-pixel tool bar and half of the 30-pixel
        // strip, 71 in all. These sizes hold for an editor at 100 %.
        clickAt (width - 30, 32 + 24 + 15);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (20);
        while (std::chrono::steady_clock::now() < deadline)
        {
            if (! outputOf ("xdotool search --onlyvisible --pid " + std::to_string (pid)
                            + " --name 'Audio Settings' 2>/dev/null | head -n 1").empty())
                return true;
            std::this_thread::sleep_for (std::chrono::milliseconds (50));
        }
        return false;
    }

    // Reads the file afresh on each call. A missing or malformed file gives an empty value, whose
    // properties are empty too, so the isObject checks fail instead of crashing.
    juce::var storedStandAlone() const { return juce::JSON::parse (settings)["StandAlone"]; }

    // The position and width stay 0 until findWindow has run. A pid of -1 tells the destructor
    // that no child is left to end.
    juce::File home, settings;
    pid_t pid = -1;
    std::string window;
    int x = 0, y = 0, width = 0;
};

bool canDriveTheDisplay()
{
    // The shell's "command -v" exits with 0 just when it finds xdotool on the path.
    return std::getenv ("DISPLAY") != nullptr && system ("command -v xdotool > /dev/null 2>&1") == 0;
}

TEST (Standalone, TheCloseButtonSavesTheStateAndQuits)
{
    if (! canDriveTheDisplay())
        GTEST_SKIP() << "needs an X display (xvfb-run) and xdotool (Debian package xdotool)";

    // With the input unmuted and a position given, the checks at the end can tell that the values
    // survive a full start and quit.
    RunningProgram program (R"({ "StandAlone": { "windowX": 200, "windowY": 150, "shouldMuteInput": false } })");
    ASSERT_TRUE (program.findWindow()) << "no window appeared";
    EXPECT_EQ (program.x, 200) << "placed where it was stored";
    EXPECT_EQ (program.y, 150);

    // The close box is the rightmost 46 pixels of the 32-pixel title bar.
    program.clickAt (program.width - 23, 16);

    const int status = waitForExit (program.pid, std::chrono::seconds (30));
    ASSERT_NE (status, -1) << "the close button did not end the program";
    // The child has been reaped and its number may be given to another process, so the destructor
    // must not wait for it or kill it.
    program.pid = -1;
    EXPECT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == 0) << "status " << status;

    const auto stored = program.storedStandAlone();
    EXPECT_TRUE (stored["pluginState"].isObject()) << "the close button saves the plug-in state";
    EXPECT_EQ (static_cast<int> (stored["windowX"]), 200);
    EXPECT_EQ (static_cast<int> (stored["windowY"]), 150);
    EXPECT_FALSE (static_cast<bool> (stored["shouldMuteInput"]));
}

TEST (Standalone, AQuitRequestClosesTheOpenAudioSettingsFirst)
{
    if (! canDriveTheDisplay())
        GTEST_SKIP() << "needs an X display (xvfb-run) and xdotool (Debian package xdotool)";

    // No shouldMuteInput is stored, so the program starts muted and shows the notice whose button
    // openAudioSettings clicks.
    RunningProgram program (R"({ "StandAlone": { "windowX": 100, "windowY": 100 } })");
    ASSERT_TRUE (program.findWindow()) << "no window appeared";

    ASSERT_TRUE (program.openAudioSettings()) << "the Settings button opened no popup";

    kill (program.pid, SIGTERM);
    const int status = waitForExit (program.pid, std::chrono::seconds (30));
    ASSERT_NE (status, -1) << "the open popup kept the program from quitting";
    program.pid = -1;
    EXPECT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == 0) << "status " << status;
    EXPECT_TRUE (program.storedStandAlone()["pluginState"].isObject());
}

/** The window manager's side of a close (Alt+F4, the task bar's close):
    the WM_DELETE_WINDOW message a window manager sends. The program asks for
    it only when the atoms exist at its start; the test main has made them. */
class WindowManagerClose
{
public:
    WindowManagerClose() : display (XOpenDisplay (nullptr))
    {
        if (display != nullptr)
        {
            // False lets the server create the atom if no client has done so yet, instead of
            // returning None.
            protocols = XInternAtom (display, "WM_PROTOCOLS", False);
            deleteWindow = XInternAtom (display, "WM_DELETE_WINDOW", False);
            XSync (display, False);
        }
    }

    ~WindowManagerClose()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

    bool isOpen() const { return display != nullptr; }

    // Needs an open display and the decimal window id that findWindow stored; std::stoul throws on
    // an empty string.
    void close (const std::string& window) const
    {
        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.window = static_cast<Window> (std::stoul (window));
        event.xclient.message_type = protocols;
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long> (deleteWindow);
        event.xclient.data.l[1] = CurrentTime;
        // With an empty event mask the server delivers the event to the client that created the
        // window, whatever events that client has selected.
        XSendEvent (display, event.xclient.window, False, NoEventMask, &event);
        // Without the flush the request could stay in Xlib's output buffer, as nothing else is
        // sent on this connection before the test starts waiting.
        XFlush (display);
    }

private:
    // Null when the display could not be opened; the atoms then stay 0 and close must not be
    // called.
    Display* display;
    Atom protocols = 0, deleteWindow = 0;
};

TEST (Standalone, TheWindowManagersCloseWithTheAudioSettingsOpenQuitsCleanly)
{
    if (! canDriveTheDisplay())
        GTEST_SKIP() << "needs an X display (xvfb-run) and xdotool (Debian package xdotool)";

    // Declared ahead of the program, so the connection is open before the child starts and closes
    // after the child is gone.
    const WindowManagerClose windowManager;
    ASSERT_TRUE (windowManager.isOpen());

    RunningProgram program (R"({ "StandAlone": { "windowX": 100, "windowY": 100 } })");
    ASSERT_TRUE (program.findWindow()) << "no window appeared";
    ASSERT_TRUE (program.openAudioSettings()) << "the Settings button opened no popup";

    // The modal popup does not stop this message; the popup refers to the
    // device manager the main window deletes, so it must go first.
    windowManager.close (program.window);
    const int status = waitForExit (program.pid, std::chrono::seconds (30));
    ASSERT_NE (status, -1) << "the window manager's close did not end the program";
    program.pid = -1;
    EXPECT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == 0) << "status " << status;
    EXPECT_TRUE (program.storedStandAlone()["pluginState"].isObject());
}

TEST (Standalone, QuittingWithNoAudioDeviceKeepsTheRestoredModelAndImpulseResponse)
{
    if (! canDriveTheDisplay())
        GTEST_SKIP() << "needs an X display (xvfb-run) and xdotool (Debian package xdotool)";
    VANDREL_REQUIRE_SHARED_FILE (model, "nam/models/wavenet_a1_standard.nam");
    VANDREL_REQUIRE_SHARED_FILE (impulse, "ir/cabinet-a.wav");

    // Without a device the processor never plays, so the restored files stay
    // requests; a quit must save them, not the empty files loaded so far.
    auto* state = new juce::DynamicObject();
    state->setProperty ("modelFile", juce::String (model.string()));
    state->setProperty ("irFile", juce::String (impulse.string()));
    auto* standAlone = new juce::DynamicObject();
    standAlone->setProperty ("pluginState", juce::var (state));
    auto* root = new juce::DynamicObject();
    root->setProperty ("StandAlone", juce::var (standAlone));

    // The first variable keeps the JACK client library from starting a server; the second names a
    // server that should not exist, made distinct by this test's process id.
    RunningProgram program (juce::JSON::toString (juce::var (root)),
                            { { "JACK_NO_START_SERVER", "1" },
                              { "JACK_DEFAULT_SERVER", "vandrel-no-server-" + std::to_string (getpid()) } });
    // Its window shows once the state is restored.
    ASSERT_FALSE (visibleWindowOf (program.pid).empty()) << "no window appeared";

    kill (program.pid, SIGTERM);
    const int status = waitForExit (program.pid, std::chrono::seconds (30));
    ASSERT_NE (status, -1) << "the program did not quit";
    program.pid = -1;
    EXPECT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == 0) << "status " << status;

    const auto stored = program.storedStandAlone()["pluginState"];
    EXPECT_EQ (stored["modelFile"].toString(), juce::String (model.string()));
    EXPECT_EQ (stored["irFile"].toString(), juce::String (impulse.string()));
}

struct QuitSignalCase
{
    // Used as the suffix of the test name, so it has to be unique and made of letters, digits or
    // underscores.
    const char* name;
    int signal;
    // Passed on as ignoreHangUp, which affects SIGHUP alone, so true is meaningful only together
    // with that signal.
    bool ignoredAtStart;
};

class QuitSignal : public ::testing::TestWithParam<QuitSignalCase>
{
};

TEST_P (QuitSignal, SavesTheStateAndEndsCleanlyUnlessIgnored)
{
    if (! canDriveTheDisplay())
        GTEST_SKIP() << "needs an X display (xvfb-run) and xdotool (Debian package xdotool)";

    const auto& param = GetParam();
    RunningProgram program (R"({ "StandAlone": { "windowX": 120, "windowY": 90 } })", {}, param.ignoredAtStart);
    ASSERT_TRUE (program.findWindow()) << "no window appeared";

    // An ignored signal is dropped as it is sent, so the disposition the
    // running program keeps says what the hang-up does.
    EXPECT_EQ (ignoresSignal (program.pid, param.signal), param.ignoredAtStart);
    kill (program.pid, param.signal);
    // The ignored hang-up has no effect, so a second signal has to end the program; without it the
    // wait below would run into its deadline.
    if (param.ignoredAtStart)
        kill (program.pid, SIGTERM);

    const int status = waitForExit (program.pid, std::chrono::seconds (30));
    ASSERT_NE (status, -1) << "the program did not quit";
    program.pid = -1;
    EXPECT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == 0) << "status " << status;
    const auto stored = program.storedStandAlone();
    EXPECT_TRUE (stored["pluginState"].isObject());
    EXPECT_EQ (static_cast<int> (stored["windowX"]), 120);
    EXPECT_EQ (static_cast<int> (stored["windowY"]), 90);
    // The settings given at the start lack this property, so its presence shows that the program
    // wrote it.
    EXPECT_TRUE (stored.hasProperty ("shouldMuteInput"));
}

INSTANTIATE_TEST_SUITE_P (Standalone, QuitSignal,
                          ::testing::Values (QuitSignalCase { "terminate", SIGTERM, false },
                                             QuitSignalCase { "interrupt", SIGINT, false },
                                             QuitSignalCase { "terminalClosed", SIGHUP, false },
                                             QuitSignalCase { "hangUpIgnoredByNohup", SIGHUP, true }),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (Standalone, StartsAndQuitsCleanlyWithoutAnAudioDevice)
{
    if (! canDriveTheDisplay())
        GTEST_SKIP() << "needs an X display (xvfb-run) and xdotool (Debian package xdotool)";

    // Starts without any settings file, unlike the tests built on RunningProgram. The process id
    // in the name keeps test processes running at the same time apart.
    const auto home = std::filesystem::temp_directory_path() / ("vandrel-standalone-" + std::to_string (getpid()));
    std::filesystem::create_directories (home);

    const pid_t pid = fork();
    ASSERT_GE (pid, 0);
    if (pid == 0)
    {
        setenv ("HOME", home.c_str(), 1);
        const int devNull = open ("/dev/null", O_WRONLY);
        dup2 (devNull, STDOUT_FILENO);
        dup2 (devNull, STDERR_FILENO);
        execl (VANDREL_STANDALONE_EXE, VANDREL_STANDALONE_EXE, static_cast<char*> (nullptr));
        _exit (127);
    }

    EXPECT_FALSE (visibleWindowOf (pid).empty()) << "it ended or showed no window";

    // An interrupt asks a JUCE application to quit through its normal shutdown.
    kill (pid, SIGINT);
    const int status = waitForExit (pid, std::chrono::seconds (30));
    if (status == -1)
    {
        // The child has to be ended and reaped here, because FAIL returns from the test and no
        // destructor looks after this pid.
        kill (pid, SIGKILL);
        waitpid (pid, nullptr, 0);
        FAIL() << "the program did not quit";
    }
    EXPECT_TRUE (WIFEXITED (status)) << "ended by signal " << (WIFSIGNALED (status) ? WTERMSIG (status) : 0);
    // WEXITSTATUS has a meaning only for a child that exited by itself, not for one ended by a
    // signal.
    if (WIFEXITED (status))
    {
        EXPECT_EQ (WEXITSTATUS (status), 0);
    }

    std::filesystem::remove_all (home);
}
