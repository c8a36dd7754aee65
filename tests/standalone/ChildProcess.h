#pragma once

#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vandrel::test
{
/** The child's wait status once it has ended, or -1 if it still runs after `limit`. */
inline int waitForExit (pid_t pid, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline)
    {
        int status = 0;
        if (waitpid (pid, &status, WNOHANG) == pid)
            return status;
        std::this_thread::sleep_for (std::chrono::milliseconds (20));
    }
    return -1;
}

/** Starts a program with extra environment, its output discarded. */
inline pid_t spawn (const std::vector<std::string>& args, const std::vector<std::pair<std::string, std::string>>& env,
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

/** Ends a child: `signal` first, SIGKILL if it is still there 10 s later. */
inline void stop (pid_t pid, int signal = SIGTERM)
{
    if (pid <= 0)
        return;
    kill (pid, signal);
    if (waitForExit (pid, std::chrono::seconds (10)) == -1)
    {
        kill (pid, SIGKILL);
        waitpid (pid, nullptr, 0);
    }
}
} // namespace vandrel::test
