#include "processor/LoaderThreads.h"

#include <algorithm>

#if defined(__linux__)
 #include <dlfcn.h>
 #include <sys/resource.h>
 #include <sys/syscall.h>
 #include <unistd.h>
#endif

namespace
{
/** A thread left running needs this library's code until it ends: a host
    that unloads the plug-in must not unmap it under the thread. */
void keepLibraryLoaded()
{
#if defined(__linux__)
    Dl_info info {};
    if (::dladdr (reinterpret_cast<void*> (&keepLibraryLoaded), &info) != 0 && info.dli_fname != nullptr)
        ::dlopen (info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
#endif
}
/** Loading is background work: it yields to the audio and the UI. */
void runsInBackground()
{
#if defined(__linux__)
    ::setpriority (PRIO_PROCESS, static_cast<id_t> (::syscall (SYS_gettid)), 10);
#endif
}
} // namespace

LoaderThreads::~LoaderThreads()
{
    shutdown (std::chrono::milliseconds (0));
}

void LoaderThreads::start (std::function<void()> job)
{
    std::unique_lock<std::mutex> held (signal->lock);
    joinFinished (held);

    auto done = std::make_shared<bool> (false);
    entries.reserve (entries.size() + 1);
    std::thread thread ([job = std::move (job), done, signal = signal]
    {
        runsInBackground();
        job();
        {
            const std::lock_guard<std::mutex> l (signal->lock);
            *done = true;
        }
        signal->finished.notify_all();
    });
    entries.push_back ({ std::move (thread), std::move (done) });
}

int LoaderThreads::running() const
{
    const std::lock_guard<std::mutex> l (signal->lock);
    return static_cast<int> (std::count_if (entries.begin(), entries.end(), [] (const Entry& e) { return ! *e.done; }));
}

void LoaderThreads::joinFinished (std::unique_lock<std::mutex>& held)
{
    std::vector<std::thread> finished;
    for (auto it = entries.begin(); it != entries.end();)
    {
        if (*it->done)
        {
            finished.push_back (std::move (it->thread));
            it = entries.erase (it);
        }
        else
            ++it;
    }
    // A finished job's thread is only returning: joining it is quick, but
    // not under the lock its last step takes.
    held.unlock();
    for (auto& t : finished)
        t.join();
    held.lock();
}

int LoaderThreads::shutdown (std::chrono::milliseconds limit)
{
    std::unique_lock<std::mutex> held (signal->lock);
    signal->finished.wait_for (held, limit, [this]
    { return std::all_of (entries.begin(), entries.end(), [] (const Entry& e) { return *e.done; }); });
    joinFinished (held);

    const int abandoned = static_cast<int> (entries.size());
    if (abandoned > 0)
        keepLibraryLoaded();
    for (auto& e : entries)
        e.thread.detach();
    entries.clear();
    return abandoned;
}
