#pragma once

#include "processor/online/OnlineOperation.h"

#include <juce_core/juce_core.h>

#include <functional>

/**
    Asks the update service whether a newer version exists and turns its JSON
    reply into a result for the user.

    The request goes to the address the caller passes, which is the
    "ServiceURL" setting as it stands when the check starts; without one, to
    the built-in default. The texts always name the default address.
*/
class VersionChecking
{
public:
    struct VersionResult
    {
        juce::String message;
        juce::String downloadUrl;
        bool isLatest = false;
        bool success = false;
    };

    using ResultCallback = std::function<void (VersionResult)>;

    /** Replaces the previous callback and starts a check at `serviceUrl`
        (the "ServiceURL" setting; empty for the default); the result arrives
        on the message thread. A check already under way is not repeated: its
        result goes to the new callback. Message thread only. */
    void checkForLatestVersion (const juce::String& serviceUrl, ResultCallback callback);

    /** Aborts the check under way; its result reports a failure. Message
        thread only. */
    void cancel();

    /** The built-in service origin; the maker's web site. Any thread. */
    static juce::String getDefaultServiceUrl();

    /** `serviceUrl` when it names one, else the default. Any thread. */
    static juce::String getEffectiveServiceUrl (const juce::String& serviceUrl);

    static juce::URL getCheckVersionUrl (const juce::String& serviceUrl);

    /** The check's request: the version address with the form fields
        "product", "version" and "platform", in that order. */
    static juce::URL createVersionQuery (const juce::String& serviceUrl);

    /** What the running build is, as the service knows it. */
    static juce::String getPlatformName();

    static juce::String getConnectionErrorText (bool internetReachable);
    static juce::String getCorruptReplyErrorText();

    /** Only web addresses may come back to the user as a download link, so
        that a reply can never make the system open a file or a program. */
    static bool isWebAddress (const juce::String& text);

    /** Turns a reply into a result; `internetReachable` chooses the
        connection-failure text. */
    static VersionResult interpretReply (const juce::String& reply, bool internetReachable);

private:
    void handleReply (const juce::String& reply);

    OnlineOperation operation;
    ResultCallback onResult;
};
