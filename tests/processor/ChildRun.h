#pragma once

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace vandrel::test
{
/** A program run as a child process with pipes to its standard input and
    output, so a crash or a hang in it is a result to report, not the end of
    the test runner. */
class ChildRun
{
public:
    explicit ChildRun (const std::vector<std::string>& arguments)
    {
        int in[2], out[2];
        if (::pipe2 (in, O_CLOEXEC) != 0 || ::pipe2 (out, O_CLOEXEC) != 0)
            return;
        pid = ::fork();
        if (pid == 0)
        {
            ::dup2 (in[0], 0);
            ::dup2 (out[1], 1);
            std::vector<char*> argv;
            for (const auto& a : arguments)
                argv.push_back (const_cast<char*> (a.c_str()));
            argv.push_back (nullptr);
            ::execv (argv[0], argv.data());
            ::_exit (127);
        }
        ::close (in[0]);
        ::close (out[1]);
        toChild = in[1];
        fromChild = out[0];
        ::fcntl (fromChild, F_SETFL, O_NONBLOCK);
    }

    ~ChildRun()
    {
        if (toChild >= 0)
            ::close (toChild);
        if (fromChild >= 0)
            ::close (fromChild);
        if (pid > 0 && ! finished)
        {
            ::kill (pid, SIGKILL);
            ::waitpid (pid, nullptr, 0);
        }
    }

    bool started() const { return pid > 0; }

    /** Waits until the child has printed `text` (or stopped); true when it did. */
    bool waitForOutput (const std::string& text, std::chrono::seconds limit)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (output.find (text) == std::string::npos)
        {
            if (! readSome() && (hasExited() || std::chrono::steady_clock::now() > deadline))
                return output.find (text) != std::string::npos;
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
        return true;
    }

    void send (const std::string& text) { (void) ! ::write (toChild, text.data(), text.size()); }

    void closeInput()
    {
        ::close (toChild);
        toChild = -1;
    }

    /** Waits for the end; false when it did not come within the limit (the
        child is then killed and counted as hung). */
    bool waitForExit (std::chrono::seconds limit)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (! hasExited())
        {
            readSome();
            if (std::chrono::steady_clock::now() > deadline)
            {
                ::kill (pid, SIGKILL);
                ::waitpid (pid, &status, 0);
                finished = true;
                hung = true;
                return false;
            }
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
        }
        while (readSome())
        {
        }
        return true;
    }

    bool exitedCleanly() const { return finished && ! hung && WIFEXITED (status) && WEXITSTATUS (status) == 0; }

    /** "exit 3", "signal 11", "hung": how it ended, for a failure message. */
    std::string ending() const
    {
        if (hung)
            return "hung";
        if (WIFSIGNALED (status))
            return "signal " + std::to_string (WTERMSIG (status));
        return "exit " + std::to_string (WEXITSTATUS (status));
    }

    const std::string& printed() const { return output; }

private:
    bool hasExited()
    {
        if (finished)
            return true;
        if (::waitpid (pid, &status, WNOHANG) == pid)
            finished = true;
        return finished;
    }

    bool readSome()
    {
        char buffer[4096];
        const auto got = ::read (fromChild, buffer, sizeof (buffer));
        if (got <= 0)
            return false;
        output.append (buffer, static_cast<size_t> (got));
        return true;
    }

    pid_t pid = -1;
    int toChild = -1, fromChild = -1;
    int status = 0;
    bool finished = false, hung = false;
    std::string output;
};
} // namespace vandrel::test
