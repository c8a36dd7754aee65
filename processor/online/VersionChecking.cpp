/*
 * Asks the update service about a newer version and turns the answer into a result with a message
 * to show. checkForLatestVersion() keeps the receiver and starts the operation; handleReply()
 * later interprets the reply and calls that receiver. A reply that fails the JSON test becomes a
 * connection error, worded by whether the probe reached any site. One that parses but neither says
 * the version is the latest nor names a new one is reported as corrupt, unless it brings its own
 * message.
 */
#include "processor/online/VersionChecking.h"

#ifndef VANDREL_SERVICE_BASE_URL
  // Build setting; the "ServiceURL" settings key overrides it at run time.
  #define VANDREL_SERVICE_BASE_URL "https://service.orbek-engineering.com"
#endif

namespace
{
/** The words of the update service's address after its origin. */
namespace ServicePaths
{
constexpr const char* separator = "/";
constexpr const char* api = "api";
constexpr const char* services = "services";
constexpr const char* checkVersion = "checkversion";
} // namespace ServicePaths

constexpr auto lineBreaks = "...\n\n";

// Three outcomes, tried in order. {"isLatest": true} succeeds as up to date; {"version": "2.1"}
// succeeds with "New version available 2.1"; {} gets the corrupt-reply text without `success`
// being set. A JSON array has no properties and ends like {}. In each case a "message" in the
// reply takes the place of the built-in words.
VersionChecking::VersionResult interpretParsedReply (const juce::var& parsed)
{
    VersionChecking::VersionResult result;
    result.message = parsed.getProperty ("message", {}).toString();

    const auto isLatest = parsed.getProperty ("isLatest", {});

    // Only a JSON boolean counts: the string "true" or the number 1 falls through to the version
    // test.
    if (isLatest.isBool() && static_cast<bool> (isLatest))
    {
        if (result.message.isEmpty())
            result.message = "You've got the lastest version.";

        result.isLatest = true;
        result.success = true;
        return result;
    }

    const auto version = parsed.getProperty ("version", {}).toString();

    if (version.isEmpty())
    {
        if (result.message.isEmpty())
            result.message = VersionChecking::getCorruptReplyErrorText();

        return result;
    }

    if (result.message.isEmpty())
        result.message = "New version available " + version;

    const auto downloadUrl = parsed.getProperty ("downloadUrl", {}).toString();

    // An address that fails the test is left out, but the result still succeeds, so a receiver
    // must be ready for a new version without a download address.
    if (VersionChecking::isWebAddress (downloadUrl))
        result.downloadUrl = downloadUrl;

    result.success = true;
    return result;
}
} // namespace

void VersionChecking::checkForLatestVersion (const juce::String& serviceUrl, ResultCallback callback)
{
    // Stored before the start, so the receiver is in place whenever the reply comes. While an
    // earlier request is running or its reply waits, start() keeps that request and its URL, and
    // the new receiver gets its result.
    onResult = std::move (callback);
    operation.start (createVersionQuery (serviceUrl), [this] (juce::String& reply) { handleReply (reply); });
}

void VersionChecking::cancel()
{
    // The receiver is kept: a request stopped while its reply is being read still delivers an
    // empty one, which is interpreted as a connection error. A reply already waiting for delivery
    // goes out unchanged.
    operation.cancel();
}

juce::String VersionChecking::getDefaultServiceUrl()
{
    return VANDREL_SERVICE_BASE_URL;
}

juce::String VersionChecking::getEffectiveServiceUrl (const juce::String& serviceUrl)
{
    return serviceUrl.isNotEmpty() ? serviceUrl : getDefaultServiceUrl();
}

juce::URL VersionChecking::getCheckVersionUrl (const juce::String& serviceUrl)
{
    using namespace ServicePaths;
    // The separator is added here, so a service URL that ends in a slash would give two in a row.
    return juce::URL (getEffectiveServiceUrl (serviceUrl) + separator + api + separator + services + separator + checkVersion);
}

juce::URL VersionChecking::createVersionQuery (const juce::String& serviceUrl)
{
    // The parameters are only attached to the URL object here; OnlineOperation opens its stream so
    // that they travel in the POST body.
    return getCheckVersionUrl (serviceUrl)
        .withParameter ("product", VANDREL_PRODUCT_NAME)
        .withParameter ("version", VANDREL_VERSION_STRING)
        .withParameter ("platform", getPlatformName());
}

juce::String VersionChecking::getPlatformName()
{
   #if JUCE_WINDOWS
    return "win64";
   #elif JUCE_LINUX && (defined (__x86_64__) || defined (_M_X64))
    return "linux64";
   #else
    #error "Only the Windows and the Linux x86-64 builds have a download to offer"
   #endif
}

juce::String VersionChecking::getConnectionErrorText (bool internetReachable)
{
    return "Couldn't connect to " + getDefaultServiceUrl() + lineBreaks
           + (internetReachable
                  ? "Your internet connection seems to be OK, but our webserver didn't respond... "
                    "This is most likely a temporary problem, so try again in a few minutes, "
                    "but if it persists, please contact us for support!"
                  : "No internet sites seem to be accessible from your computer.. "
                    "Before trying again, please check that your network is working correctly, "
                    "and make sure that any firewall/security software installed on your machine "
                    "isn't blocking your web connection.");
}

juce::String VersionChecking::getCorruptReplyErrorText()
{
    return "Unexpected or corrupted reply from " + getDefaultServiceUrl() + lineBreaks
           + "Please try again in a few minutes, and contact us for support if this message appears again.";
}

bool VersionChecking::isWebAddress (const juce::String& text)
{
    if (! (text.startsWithIgnoreCase ("http://") || text.startsWithIgnoreCase ("https://")))
        return false;

    // Refuses spaces, line breaks, other control characters and DEL anywhere in the text;
    // characters above 0x7f pass.
    for (auto character : text)
        if (character <= ' ' || character == 0x7f)
            return false;

    // A scheme with no host after it ends here.
    return juce::URL (text).getDomain().isNotEmpty();
}

VersionChecking::VersionResult VersionChecking::interpretReply (const juce::String& reply, bool internetReachable)
{
    juce::var parsed;

    // The worker decides on the probe by this same test, so a reply that fails here is the case
    // `internetReachable` was found out for.
    if (! OnlineOperation::parseReply (reply, parsed))
        return { getConnectionErrorText (internetReachable), {}, false, false };

    return interpretParsedReply (parsed);
}

void VersionChecking::handleReply (const juce::String& reply)
{
    // The probe's answer is read before the receiver runs, because the receiver may start another
    // check, which resets it.
    const auto result = interpretReply (reply, operation.wasInternetReachable());

    // A copy, because the receiver may destroy this object while it runs.
    const auto deliver = onResult;

    // No member may be used after this call.
    if (deliver)
        deliver (result);
}
