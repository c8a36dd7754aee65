#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

#ifndef VANDREL_PROBE_SITE_1
  // Build settings: three well-known public sites reachable by both schemes.
  #define VANDREL_PROBE_SITE_1 "www.google.com"
#endif
#ifndef VANDREL_PROBE_SITE_2
  #define VANDREL_PROBE_SITE_2 "www.wikipedia.org"
#endif
#ifndef VANDREL_PROBE_SITE_3
  #define VANDREL_PROBE_SITE_3 "www.apple.com"
#endif

/**
    Finds out whether the internet as a whole seems reachable, so that a failed
    update check can tell "our server is down" apart from "you are offline".

    Each site is tried by plain GET with a short connection time-out, first all
    of them by http, then all of them by https; the first one that opens wins.
    The probe blocks for seconds when offline, so it belongs on a worker thread.
*/
class ConnectivityProbe
{
public:
    static constexpr int connectionTimeoutMs = 2000;

    /** The sites built in, as host names (optionally with a port). */
    static juce::StringArray getDefaultSites();

    /** The sites in use; the built-in ones unless replaced. Any thread. */
    static juce::StringArray getSites();

    /** Replaces the sites process-wide, so that tests can keep all traffic on
        the loopback address. Any thread. */
    static void setSites (const juce::StringArray& hostNames);

    /** Puts the built-in sites back. Any thread. */
    static void restoreDefaultSites();

    /** The addresses tried, in order: every site by http, then every site by https. */
    static juce::StringArray getProbeAddresses();

    /** Tries the addresses in turn and answers true at the first that opens.
        `shouldStop` is asked before every address; once it answers true the
        probe gives up and answers false. Worker thread only: it blocks. */
    bool probeInternetConnection (const std::function<bool()>& shouldStop);

    /** Aborts the attempt in progress at once. Any thread; pair it with a
        `shouldStop` that answers true, or the next address is still tried. */
    void cancel();

private:
    bool tryAddress (const juce::String& address, const std::function<bool()>& shouldStop);

    juce::CriticalSection lock;
    std::unique_ptr<juce::WebInputStream> stream;
};
