#pragma once

#include <juce_core/juce_core.h>

#include <mutex>

namespace OrbekPlatform
{
/**
    A lock shared by every instance of this user, in this and in other processes,
    identified by its name. It either really locks or reports failure: when its
    lock file can't be made in the private temporary folder, entering fails.

    The lock is held through an open file description of its own (flock), so
    two lock objects of the same name exclude each other even inside one process,
    whichever threads use them. One object may be entered again by the thread that
    holds it; other threads using the same object wait for it.
*/
class NamedProcessLock
{
public:
    explicit NamedProcessLock (const juce::String& lockName);
    ~NamedProcessLock();

    /** Takes the lock, waiting at most `timeOutMilliseconds` (-1 = without limit).
        Returns false when it could not be taken. Exit on the same thread. */
    bool enter (int timeOutMilliseconds = -1);

    /** Releases one level of a successful enter. */
    void exit();

    const juce::String& getName() const noexcept { return name; }

    /** Enters on construction (waiting without limit) and exits on destruction
        when it was taken. A null lock guards nothing and never fails; test
        failed() before touching what a real lock guards. */
    class ScopedLock
    {
    public:
        explicit ScopedLock (NamedProcessLock* lockToUse, int timeOutMilliseconds = -1);
        ~ScopedLock();
        bool isLocked() const noexcept { return locked; }
        bool failed() const noexcept { return lock != nullptr && ! locked; }

    private:
        NamedProcessLock* lock;
        bool locked = false;
        JUCE_DECLARE_NON_COPYABLE (ScopedLock)
    };

private:
    bool lockFile (int fd, int timeOutMilliseconds);

    const juce::String name;
    std::recursive_timed_mutex threadMutex;
    int depth = 0;
    int fd = -1;

    JUCE_DECLARE_NON_COPYABLE (NamedProcessLock)
};
} // namespace OrbekPlatform
