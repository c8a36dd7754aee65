#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace juce
{
// The framework's own dispatch step, which its Linux plug-in message thread
// calls too; runDispatchLoopUntil needs modal loops, which this build leaves off.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace vandrel::test
{
/** Long enough for a loaded machine or X server; a wait that holds returns
    as soon as it holds, so only a failing test ever waits this long. */
inline constexpr std::chrono::milliseconds generousDeadline { 20000 };

/** Runs the message loop (timers, async calls, X events) until `done` holds
    or the deadline passes; returns whether it holds. Message thread. */
inline bool pumpMessagesUntil (const std::function<bool()>& done, std::chrono::milliseconds limit = generousDeadline)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (! done() && std::chrono::steady_clock::now() < deadline)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
    return done();
}

/** Runs the message loop until everything posted to it before this call
    (async calls, async updates, deferred deletions) has run, and `rounds - 1`
    further generations of what those posted in turn: the message queue is
    first in, first out, so a marker posted now runs after them. The sign a
    test waits for when it checks that something posted does NOT happen.
    Message thread. */
inline bool pumpPostedMessages (int rounds = 2)
{
    for (int round = 0; round < rounds; ++round)
    {
        auto ran = std::make_shared<bool> (false);
        juce::MessageManager::callAsync ([ran] { *ran = true; });
        if (! pumpMessagesUntil ([&ran] { return *ran; }))
            return false;
    }
    return true;
}

/** Runs the message loop until a timer started now has fired twice: every
    timer of this interval or a shorter one that was already running is due
    before that second call, so it has fired at least once by then. For a test
    that needs a polling timer to have seen what just happened. Message thread. */
inline bool pumpUntilTimersRan (std::chrono::milliseconds interval)
{
    struct Counter : juce::Timer
    {
        void timerCallback() override { ++calls; }
        int calls = 0;
    } counter;
    counter.startTimer ((int) interval.count());
    const bool ran = pumpMessagesUntil ([&counter] { return counter.calls >= 2; });
    counter.stopTimer();
    return ran && pumpPostedMessages (1);
}
} // namespace vandrel::test
