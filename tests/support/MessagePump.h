#pragma once

#include <juce_events/juce_events.h>

#include <chrono>
#include <functional>
#include <thread>

namespace juce
{
// The framework's own dispatch step, which its Linux plug-in message thread
// calls too; runDispatchLoopUntil needs modal loops, which this build leaves off.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace vandrel::test
{
/** Runs the message loop (timers, async calls) until `done` holds or the time
    is up; returns whether it holds. Message thread. */
inline bool pumpMessagesUntil (const std::function<bool()>& done,
                               std::chrono::milliseconds limit = std::chrono::milliseconds (8000))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (! done() && std::chrono::steady_clock::now() < deadline)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
    return done();
}

/** Runs the message loop for about this long. Message thread. */
inline void pumpMessagesFor (std::chrono::milliseconds span)
{
    pumpMessagesUntil ([] { return false; }, span);
}
} // namespace vandrel::test
