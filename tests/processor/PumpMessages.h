#pragma once

#include <juce_events/juce_events.h>

#include <thread>

namespace juce
{
// The framework's own message dispatch; runDispatchLoopUntil needs modal loops.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace vandrel::test
{
/** Runs the message loop (timers, async calls) for about this long. */
inline void pumpMessages (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + milliseconds;
    while (juce::Time::getMillisecondCounterHiRes() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
}
} // namespace vandrel::test
