/*
 * Locking goes in two stages: a recursive timed mutex orders the threads that share one object,
 * then flock on a freshly opened file in the private folder keeps out other objects and processes.
 * enter and exit change depth and fd while holding that mutex, and each successful enter needs its
 * own exit on the same thread.
 */
#include "platform/NamedProcessLock.h"

#include "platform/PrivateTempFolder.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace OrbekPlatform
{
NamedProcessLock::NamedProcessLock (const juce::String& lockName) : name (lockName) {}

NamedProcessLock::~NamedProcessLock()
{
    // The lock file stays: removing it while another instance waits on it would
    // let a third one lock a new file and both enter at once.
    if (fd >= 0)
        ::close (fd);
}

bool NamedProcessLock::enter (int timeOutMilliseconds)
{
    const auto start = std::chrono::steady_clock::now();

    if (timeOutMilliseconds < 0)
        threadMutex.lock();
    else if (! threadMutex.try_lock_for (std::chrono::milliseconds (timeOutMilliseconds)))
        return false;

    // The mutex is recursive, so a depth above zero means this thread already holds the file lock.
    // A nested enter just counts and keeps its extra mutex level for exit to release.
    if (depth > 0)
    {
        ++depth;
        return true;
    }

    const int file = PrivateTempFolder::openFile (name.toRawUTF8(), O_RDWR | O_CREAT);
    if (file < 0)
    {
        threadMutex.unlock();
        return false;
    }

    // Time spent on the mutex comes off the limit: of 100 ms with 30 used, 70 remain for the file.
    int remaining = -1;
    if (timeOutMilliseconds >= 0)
    {
        const auto spent = std::chrono::duration_cast<std::chrono::milliseconds> (
                               std::chrono::steady_clock::now() - start)
                               .count();
        remaining = juce::jmax (0, timeOutMilliseconds - static_cast<int> (spent));
    }

    if (! lockFile (file, remaining))
    {
        ::close (file);
        threadMutex.unlock();
        return false;
    }

    fd = file;
    depth = 1;
    return true;
}

bool NamedProcessLock::lockFile (int file, int timeOutMilliseconds)
{
    if (timeOutMilliseconds < 0)
    {
        for (;;)
        {
            if (::flock (file, LOCK_EX) == 0)
                return true;
            if (errno != EINTR)
                return false;
        }
    }

    // flock takes no time limit, so it is polled. Trying before checking the deadline gives even a
    // limit of 0 one attempt.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeOutMilliseconds);
    for (;;)
    {
        if (::flock (file, LOCK_EX | LOCK_NB) == 0)
            return true;
        if (errno != EWOULDBLOCK && errno != EINTR)
            return false;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
}

void NamedProcessLock::exit()
{
    jassert (depth > 0);
    if (depth <= 0)
        return;

    if (--depth == 0)
    {
        ::flock (fd, LOCK_UN);
        ::close (fd);
        fd = -1;
    }

    threadMutex.unlock();
}

NamedProcessLock::ScopedLock::ScopedLock (NamedProcessLock* lockToUse, int timeOutMilliseconds)
    : lock (lockToUse)
{
    locked = lock != nullptr && lock->enter (timeOutMilliseconds);
}

NamedProcessLock::ScopedLock::~ScopedLock()
{
    if (locked)
        lock->exit();
}
} // namespace OrbekPlatform
