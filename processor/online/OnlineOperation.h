#pragma once

#include "processor/online/ConnectivityProbe.h"

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <memory>

/**
    One HTTP request at a time on a worker thread, its reply text handed back on
    the message thread by a timer.

    When the reply is unusable (empty, or not a JSON object or array) the worker
    also runs the connectivity probe before handing the reply over, so that the
    message thread never blocks on the network. A cancelled or stopping
    operation neither finishes its request nor probes.
*/
class OnlineOperation : public juce::Thread,
                        public juce::Timer
{
public:
    using Callback = std::function<void (juce::String&)>;

    static constexpr int bufferSize = 32768;
    static constexpr int deliveryDelayMs = 100;
    static constexpr int stopTimeoutMs = 10000;

    OnlineOperation();

    /** Cancels what is in progress and waits for the worker; a reply still
        waiting for delivery is dropped. Message thread only. */
    ~OnlineOperation() override;

    /** Sends the URL's parameters as a POST body and later calls `callback`
        with the reply (empty on any failure). While a request is running or
        its reply waits for delivery, only the callback is replaced: the
        pending reply goes to the new one. Message thread only. */
    void start (const juce::URL& url, Callback callback);

    /** Aborts the request in progress at once; its reply counts as failed.
        Message thread only. */
    void cancel();

    /** Whether the probe reached a site after the last unusable reply; false
        when the reply was usable or the operation was stopped. Read it from
        the callback. Message thread only. */
    bool wasInternetReachable() const;

    /** The one test for a usable reply, shared by the worker (to decide on the
        probe) and by whoever interprets the reply. Any thread. */
    static bool parseReply (const juce::String& reply, juce::var& parsed);

private:
    void run() override;
    void timerCallback() override;

    bool shouldStop() const;
    juce::String readReply (juce::WebInputStream& request);

    juce::CriticalSection lock;
    std::unique_ptr<juce::WebInputStream> stream;
    juce::URL url;
    juce::String reply;
    Callback callback;

    ConnectivityProbe probe;
    std::atomic<bool> cancelled { false };
    bool internetReachable = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OnlineOperation)
};
