#pragma once

#include <cstddef>

namespace vandrel::test
{
/** Counts the mutex locks the calling thread takes while it is alive, and
    how many of them had to wait for another thread to let go. Only test
    binaries whose file name ends in RealtimeTests.cpp link the replacement
    pthread_mutex_lock that feeds it; elsewhere both counts stay zero. A wait
    is seen as a lock that was held when asked for, not measured in time, so
    how busy the machine is changes nothing. */
class ScopedLockCount
{
public:
    ScopedLockCount();
    ~ScopedLockCount();

    ScopedLockCount (const ScopedLockCount&) = delete;
    ScopedLockCount& operator= (const ScopedLockCount&) = delete;

    std::size_t locks() const;
    std::size_t waits() const;

private:
    std::size_t startLocks, startWaits;
    bool wasCounting;
};

/** True when the replacement pthread_mutex_lock is linked into this binary. */
bool lockCountingAvailable();
} // namespace vandrel::test
