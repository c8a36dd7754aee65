#include "processor/online/OnlineOperation.h"

#include "processor/state/OutsideDataCheck.h"

#include <vector>

namespace
{
bool isSuccessStatus (int statusCode)
{
    return statusCode >= 200 && statusCode < 300;
}
} // namespace

OnlineOperation::OnlineOperation()
    : juce::Thread (juce::String())
{
}

OnlineOperation::~OnlineOperation()
{
    // The framework's default time-out lets a server that accepts and never
    // answers hold a connection for minutes, so the stream is cancelled rather
    // than waited for.
    signalThreadShouldExit();
    cancel();
    stopThread (stopTimeoutMs);
    stopTimer();
}

void OnlineOperation::start (const juce::URL& urlToFetch, Callback newCallback)
{
    const juce::ScopedLock scope (lock);

    if (isThreadRunning() || isTimerRunning())
    {
        callback = std::move (newCallback);
        return;
    }

    url = urlToFetch;
    callback = std::move (newCallback);
    reply.clear();
    internetReachable = false;
    cancelled = false;
    startThread (juce::Thread::Priority::normal);
}

void OnlineOperation::cancel()
{
    cancelled = true;

    {
        const juce::ScopedLock scope (lock);

        if (stream != nullptr)
            stream->cancel();
    }

    probe.cancel();
}

bool OnlineOperation::wasInternetReachable() const
{
    const juce::ScopedLock scope (lock);
    return internetReachable;
}

bool OnlineOperation::parseReply (const juce::String& text, juce::var& parsed)
{
    // A reply is outside data like any file: checked before the parser sees it.
    return text.isNotEmpty() && OrbekSystem::OutsideDataCheck::isSafeJson (text.toRawUTF8(), text.getNumBytesAsUTF8())
           && juce::JSON::parse (text, parsed).wasOk();
}

bool OnlineOperation::shouldStop() const
{
    return threadShouldExit() || cancelled;
}

void OnlineOperation::run()
{
    juce::WebInputStream* request = nullptr;

    {
        const juce::ScopedLock scope (lock);

        // A cancel that came before the stream existed still applies to it.
        if (shouldStop())
            stream.reset();
        else
            stream = std::make_unique<juce::WebInputStream> (url, true);

        request = stream.get();
    }

    auto text = request != nullptr ? readReply (*request) : juce::String();

    juce::var parsed;
    const auto reachable = ! shouldStop() && ! parseReply (text, parsed)
                           && probe.probeInternetConnection ([this] { return shouldStop(); });

    const juce::ScopedLock scope (lock);
    reply = text;
    internetReachable = reachable;
    startTimer (deliveryDelayMs);
}

juce::String OnlineOperation::readReply (juce::WebInputStream& request)
{
    const auto connected = request.connect (nullptr);

    // The stream only reports transport errors; an HTTP error status is just
    // as much a failed request.
    if (! connected || shouldStop() || request.isError() || ! isSuccessStatus (request.getStatusCode()))
        return {};

    std::vector<char> buffer ((size_t) bufferSize);
    const auto totalLength = request.getTotalLength();
    const auto expected = totalLength >= 0 ? (int) juce::jmin<juce::int64> (totalLength, bufferSize + 1)
                                           : bufferSize;
    const auto limit = juce::jmin (expected, bufferSize);
    auto received = 0;

    while (! request.isExhausted() && ! request.isError() && ! shouldStop()
           && received < expected && received < bufferSize)
    {
        const auto count = request.read (buffer.data() + received, limit - received);

        if (count <= 0)
            break;

        received += count;
    }

    if (shouldStop() || request.isError() || (totalLength >= 0 && received < totalLength))
        return {};

    // Bytes that are not UTF-8 would make the string's own reading run past them.
    if (! OrbekSystem::OutsideDataCheck::isValidUtf8 (buffer.data(), static_cast<size_t> (received)))
        return {};
    return juce::String::fromUTF8 (buffer.data(), received);
}

void OnlineOperation::timerCallback()
{
    stopTimer();

    Callback deliver;
    juce::String delivered;

    {
        const juce::ScopedLock scope (lock);
        deliver = callback;
        delivered = reply;
    }

    if (deliver)
        deliver (delivered);
}
