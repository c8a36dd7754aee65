#include "tests/support/LockCounter.h"

#include <cerrno>
#include <pthread.h>

// glibc's own name for the lock that pthread_mutex_lock aliases, kept only
// under the symbol version of its first release, so bound by that version.
extern "C" int glibcMutexLock (pthread_mutex_t*);
__asm__ (".symver glibcMutexLock, __pthread_mutex_lock@GLIBC_2.2.5");

namespace
{
// Plain thread-locals of the executable: reaching them takes no lock.
thread_local bool counting = false;
thread_local std::size_t lockCount = 0;
thread_local std::size_t waitCount = 0;
} // namespace

namespace vandrel::test
{
ScopedLockCount::ScopedLockCount()
    : startLocks (lockCount), startWaits (waitCount), wasCounting (counting)
{
    counting = true;
}

ScopedLockCount::~ScopedLockCount()
{
    counting = wasCounting;
}

std::size_t ScopedLockCount::locks() const
{
    return lockCount - startLocks;
}

std::size_t ScopedLockCount::waits() const
{
    return waitCount - startWaits;
}

bool lockCountingAvailable()
{
    return true;
}
} // namespace vandrel::test

// Seen by the shared libraries too, whatever the build's default visibility.
extern "C" __attribute__ ((visibility ("default"))) int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    if (! counting)
        return glibcMutexLock (mutex);
    ++lockCount;
    const int tried = pthread_mutex_trylock (mutex);
    if (tried != EBUSY)
        return tried;
    ++waitCount;
    return glibcMutexLock (mutex);
}
