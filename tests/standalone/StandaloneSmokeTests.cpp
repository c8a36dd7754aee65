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

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
/** Waits up to `limit` for the child to end; returns its wait status, or -1. */
int waitFor (pid_t pid, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline)
    {
        int status = 0;
        if (waitpid (pid, &status, WNOHANG) == pid)
            return status;
        std::this_thread::sleep_for (std::chrono::milliseconds (50));
    }
    return -1;
}
/** What a shell command printed, trimmed. */
std::string outputOf (const std::string& command)
{
    std::string result;
    if (FILE* pipe = popen (command.c_str(), "r"))
    {
        std::array<char, 256> buffer {};
        while (fgets (buffer.data(), static_cast<int> (buffer.size()), pipe) != nullptr)
            result += buffer.data();
        pclose (pipe);
    }
    return juce::String (result).trim().toStdString();
}
} // namespace

TEST (Standalone, TheCloseButtonSavesTheStateAndQuits)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    if (system ("command -v xdotool > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "xdotool (Debian package xdotool) is not installed";

    const auto home = juce::File::createTempFile ("vandrel-close-home");
    ASSERT_TRUE (home.createDirectory().wasOk());
    const auto settings = home.getChildFile ("Documents/Orbek engineering/Vandrel/Vandrel.cfg");
    ASSERT_TRUE (settings.getParentDirectory().createDirectory().wasOk());
    ASSERT_TRUE (settings.replaceWithText (R"({ "StandAlone": { "windowX": 200, "windowY": 150, "shouldMuteInput": false } })"));

    const pid_t pid = fork();
    ASSERT_GE (pid, 0);
    if (pid == 0)
    {
        setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        const int devNull = open ("/dev/null", O_WRONLY);
        dup2 (devNull, STDOUT_FILENO);
        dup2 (devNull, STDERR_FILENO);
        execl (VANDREL_STANDALONE_EXE, VANDREL_STANDALONE_EXE, static_cast<char*> (nullptr));
        _exit (127);
    }

    // The window of this very process, found through its process id.
    std::string window;
    for (int attempt = 0; attempt < 100 && window.empty(); ++attempt)
    {
        std::this_thread::sleep_for (std::chrono::milliseconds (100));
        window = outputOf ("xdotool search --onlyvisible --pid " + std::to_string (pid) + " 2>/dev/null | head -n 1");
    }
    ASSERT_FALSE (window.empty()) << "no window appeared";

    const juce::StringArray geometry = juce::StringArray::fromLines (outputOf ("xdotool getwindowgeometry --shell " + window));
    int x = 0, y = 0, width = 0;
    for (const auto& line : geometry)
    {
        if (line.startsWith ("X=")) x = line.fromFirstOccurrenceOf ("=", false, false).getIntValue();
        if (line.startsWith ("Y=")) y = line.fromFirstOccurrenceOf ("=", false, false).getIntValue();
        if (line.startsWith ("WIDTH=")) width = line.fromFirstOccurrenceOf ("=", false, false).getIntValue();
    }
    EXPECT_EQ (x, 200) << "placed where it was stored";
    EXPECT_EQ (y, 150);

    // The close box is the rightmost 46 pixels of the 32-pixel title bar.
    [[maybe_unused]] const int clicked = system (("xdotool mousemove " + std::to_string (x + width - 23) + " " + std::to_string (y + 16)
             + " sleep 0.3 click 1").c_str());

    const int status = waitFor (pid, std::chrono::seconds (15));
    if (status == -1)
    {
        kill (pid, SIGKILL);
        waitpid (pid, nullptr, 0);
        FAIL() << "the close button did not end the program";
    }
    EXPECT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == 0) << "status " << status;

    const auto stored = juce::JSON::parse (settings)["StandAlone"];
    EXPECT_TRUE (stored["pluginState"].isObject()) << "the close button saves the plug-in state";
    EXPECT_EQ (static_cast<int> (stored["windowX"]), 200);
    EXPECT_FALSE (static_cast<bool> (stored["shouldMuteInput"]));
    home.deleteRecursively();
}

TEST (Standalone, StartsAndQuitsCleanlyWithoutAnAudioDevice)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";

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

    // Still running after start-up: it did not crash opening its window.
    EXPECT_EQ (waitFor (pid, std::chrono::seconds (4)), -1) << "the program ended on its own";

    // An interrupt asks a JUCE application to quit through its normal shutdown.
    kill (pid, SIGINT);
    const int status = waitFor (pid, std::chrono::seconds (20));
    if (status == -1)
    {
        kill (pid, SIGKILL);
        waitpid (pid, nullptr, 0);
        FAIL() << "the program did not quit";
    }
    EXPECT_TRUE (WIFEXITED (status)) << "ended by signal " << (WIFSIGNALED (status) ? WTERMSIG (status) : 0);
    if (WIFEXITED (status))
        EXPECT_EQ (WEXITSTATUS (status), 0);

    std::filesystem::remove_all (home);
}
