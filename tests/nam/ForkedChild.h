#pragma once

// Runs a piece of a test in a child process, so that an abort, a hang or an
// address-space limit there is a result to report rather than the end of
// the test runner.

#include "tests/support/AddressSpace.h"

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vandrel::test
{
struct ChildEnding
{
    bool hung = false;
    int status = 0;

    bool exitedWith (int code) const { return ! hung && WIFEXITED (status) && WEXITSTATUS (status) == code; }

    std::string describe() const
    {
        if (hung)
            return "hung";
        if (WIFSIGNALED (status))
            return "killed by signal " + std::to_string (WTERMSIG (status));
        return "exit " + std::to_string (WEXITSTATUS (status));
    }
};

/** Forks and runs body in the child, which ends with body's result (or
    with its own exit). Waits for the child to end, killing it once the
    deadline passes. */
inline ChildEnding runInChild (const std::function<int()>& body, std::chrono::seconds deadline = std::chrono::seconds (60))
{
    std::fflush (stdout);
    std::fflush (stderr);
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit (body());
    ChildEnding ending;
    if (pid < 0)
    {
        ending.status = 255 << 8;
        return ending;
    }
    const auto until = std::chrono::steady_clock::now() + deadline;
    while (::waitpid (pid, &ending.status, WNOHANG) == 0)
    {
        if (std::chrono::steady_clock::now() > until)
        {
            ::kill (pid, SIGKILL);
            ::waitpid (pid, &ending.status, 0);
            ending.hung = true;
            break;
        }
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }
    return ending;
}

/** Lets this process map at most `extra` bytes more than it maps now. For a
    child only: it is never lifted. */
inline bool limitAddressSpaceTo (std::uint64_t extra)
{
    rlimit limit {};
    if (::getrlimit (RLIMIT_AS, &limit) != 0)
        return false;
    limit.rlim_cur = static_cast<rlim_t> (addressSpaceInUse() + extra);
    return ::setrlimit (RLIMIT_AS, &limit) == 0;
}
} // namespace vandrel::test
