#pragma once

#include <functional>
#include <thread>

/** The loaders' threads: background work that yields to the audio and the
    UI. Any thread but the audio one. */
namespace BackgroundThread
{
/** Starts `job` on a new thread at background priority. Throws
    (std::system_error) when no thread can be started. */
std::thread start (std::function<void()> job);

/** Detaches a thread that may still run (stuck in a read, or finishing a
    long step). It needs this library's code until it ends, so the library
    stays loaded even if a host unloads the plug-in. */
void leaveBehind (std::thread thread) noexcept;
} // namespace BackgroundThread
