#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

/** The threads one loader has started. Each runs a single job and ends; a
    job stuck in a file read (a network share that hangs) can't be stopped,
    so shutdown waits a bounded time and then leaves such threads running on
    their own, keeping this library in memory for them. Jobs must hold
    everything they use themselves, never their owner. Owner's threads (not
    the audio thread). */
class LoaderThreads
{
public:
    LoaderThreads() = default;
    ~LoaderThreads();

    /** Runs job on a new thread. Throws (std::system_error, std::bad_alloc)
        when no thread can be started; the job then never runs. */
    void start (std::function<void()> job);

    /** Waits up to `limit` for the running jobs, then abandons the rest.
        Returns how many were abandoned. */
    int shutdown (std::chrono::milliseconds limit);

    /** How many jobs are running. */
    int running() const;

private:
    struct Signal
    {
        mutable std::mutex lock;
        std::condition_variable finished;
    };
    struct Entry
    {
        std::thread thread;
        std::shared_ptr<bool> done; // guarded by Signal::lock
    };

    void joinFinished (std::unique_lock<std::mutex>& held);

    std::shared_ptr<Signal> signal = std::make_shared<Signal>();
    std::vector<Entry> entries; // guarded by signal->lock
};
