// Preloaded (LD_PRELOAD) into the ThreadSanitizer test runs, and built only
// for them. Clang 14's ThreadSanitizer has no interceptor for
// pthread_mutex_clocklock, which libstdc++'s timed mutexes call for a wait on
// the steady clock (try_lock_for): the sanitizer never sees such a lock taken,
// reports its unlock as the unlock of an unlocked mutex, and misses every race
// the lock orders. This gives the call to pthread_mutex_timedlock, which the
// sanitizer does intercept, with the deadline moved to the realtime clock it
// takes. Built without the sanitizer: the programs the tests start (the JACK
// server, the X server's helpers) load it too.

// In C, so that it brings no C++ runtime into the programs it is loaded in.

#define _GNU_SOURCE
#include <errno.h>
#include <pthread.h>
#include <time.h>

static const long long nanosPerSecond = 1000000000LL;

static struct timespec realtimeDeadline (const struct timespec* monotonicDeadline)
{
    struct timespec monotonicNow, realtimeNow, deadline;
    clock_gettime (CLOCK_MONOTONIC, &monotonicNow);
    clock_gettime (CLOCK_REALTIME, &realtimeNow);
    long long left = (long long) (monotonicDeadline->tv_sec - monotonicNow.tv_sec) * nanosPerSecond
                     + (monotonicDeadline->tv_nsec - monotonicNow.tv_nsec);
    if (left < 0)
        left = 0; // passed already: one try, as the real call makes
    const long long at = realtimeNow.tv_nsec + left;
    deadline.tv_sec = realtimeNow.tv_sec + (time_t) (at / nanosPerSecond);
    deadline.tv_nsec = (long) (at % nanosPerSecond);
    return deadline;
}

__attribute__ ((visibility ("default"))) int pthread_mutex_clocklock (pthread_mutex_t* mutex, clockid_t clock,
                                                                     const struct timespec* deadline)
{
    if (clock == CLOCK_REALTIME)
        return pthread_mutex_timedlock (mutex, deadline);
    if (clock != CLOCK_MONOTONIC)
        return EINVAL;
    const struct timespec onRealtime = realtimeDeadline (deadline);
    return pthread_mutex_timedlock (mutex, &onRealtime);
}
