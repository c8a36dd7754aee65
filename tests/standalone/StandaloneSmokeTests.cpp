#include <gtest/gtest.h>

#include <chrono>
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
} // namespace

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
