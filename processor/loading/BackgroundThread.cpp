/*
 * Starts jobs on threads that lower their own priority on Linux, and lets go of threads that
 * nobody will join.
 */
#include "processor/loading/BackgroundThread.h"

#if defined(__linux__)
 #include <dlfcn.h>
 #include <sys/resource.h>
 #include <sys/syscall.h>
 #include <unistd.h>
#endif

namespace BackgroundThread
{
namespace
{
void keepLibraryLoaded() noexcept
{
#if defined(__linux__)
    Dl_info info {};
    if (::dladdr (reinterpret_cast<void*> (&keepLibraryLoaded), &info) != 0 && info.dli_fname != nullptr)
        ::dlopen (info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
#endif
}

void runsInBackground() noexcept
{
#if defined(__linux__)
    ::setpriority (PRIO_PROCESS, static_cast<id_t> (::syscall (SYS_gettid)), 10);
#endif
}
} // namespace

std::thread start (std::function<void()> job)
{
    return std::thread ([job = std::move (job)]
    {
        runsInBackground();
        job();
    });
}

void leaveBehind (std::thread thread) noexcept
{
    if (! thread.joinable())
        return;
    // Has to come before the detach: the thread may still be running this library's code when the
    // host unloads it, and on Linux this keeps that code mapped.
    keepLibraryLoaded();
    thread.detach();
}
} // namespace BackgroundThread
