/*
 * Tries a list of addresses one after another and reports success at the first that connects. The
 * sites are shared by the whole process under a lock of their own, while each probe keeps its
 * current stream under a member lock, so that cancel() can reach it from another thread. The
 * connect runs outside that lock; otherwise cancel() would wait for the very attempt it is meant
 * to end.
 */
#include "processor/online/ConnectivityProbe.h"

namespace
{
juce::CriticalSection& sitesLock()
{
    // Made at first use, so it is ready even for a caller that runs during static initialisation.
    static juce::CriticalSection instance;
    return instance;
}

juce::StringArray& replacedSites()
{
    static juce::StringArray instance;
    return instance;
}
} // namespace

juce::StringArray ConnectivityProbe::getDefaultSites()
{
    return { VANDREL_PROBE_SITE_1, VANDREL_PROBE_SITE_2, VANDREL_PROBE_SITE_3 };
}

juce::StringArray ConnectivityProbe::getSites()
{
    const juce::ScopedLock scope (sitesLock());
    // An empty list stands for the built-in sites, which is how restoreDefaultSites() works.
    return replacedSites().isEmpty() ? getDefaultSites() : replacedSites();
}

void ConnectivityProbe::setSites (const juce::StringArray& hostNames)
{
    const juce::ScopedLock scope (sitesLock());
    replacedSites() = hostNames;
}

void ConnectivityProbe::restoreDefaultSites()
{
    setSites ({});
}

juce::StringArray ConnectivityProbe::getProbeAddresses()
{
    const auto sites = getSites();
    juce::StringArray addresses;

    for (const auto& scheme : { "http://", "https://" })
        for (const auto& site : sites)
            addresses.add (scheme + site);

    return addresses;
}

bool ConnectivityProbe::probeInternetConnection (const std::function<bool()>& shouldStop)
{
    for (const auto& address : getProbeAddresses())
    {
        if (shouldStop())
            return false;

        if (tryAddress (address, shouldStop))
            return true;
    }

    return false;
}

bool ConnectivityProbe::tryAddress (const juce::String& address, const std::function<bool()>& shouldStop)
{
    juce::WebInputStream* attempt = nullptr;

    {
        // Checked under the lock that cancel() takes, so a stop requested
        // while the stream is being made still reaches it.
        const juce::ScopedLock scope (lock);

        if (shouldStop())
            return false;

        stream = std::make_unique<juce::WebInputStream> (juce::URL (address), false);
        stream->withConnectionTimeout (connectionTimeoutMs);
        // The plain pointer stays valid without the lock as long as one probe runs at a time,
        // since the stream is replaced and reset only in this method.
        attempt = stream.get();
    }

    const auto opened = attempt->connect (nullptr) && ! attempt->isError();

    // The stream is destroyed under the lock, so cancel() finds either a live stream or none.
    const juce::ScopedLock scope (lock);
    stream.reset();
    // A stop that came during the connect wins over a success.
    return opened && ! shouldStop();
}

void ConnectivityProbe::cancel()
{
    const juce::ScopedLock scope (lock);

    if (stream != nullptr)
        stream->cancel();
}
