#pragma once

// What every fuzz target shares: folders of its own for HOME and TMPDIR, so
// the product's readers and writers never touch the user's files, and JUCE's
// message manager for the targets that make processors.

#include <juce_events/juce_events.h>

#include <cstdlib>
#include <filesystem>

namespace vandrel::fuzz
{
/** Made on first use; HOME and TMPDIR point inside it from then on. */
inline const std::filesystem::path& privateFolder()
{
    static const std::filesystem::path root = [] {
        char pattern[] = "/tmp/vandrel-fuzz-XXXXXX";
        const char* made = ::mkdtemp (pattern);
        if (made == nullptr)
            std::abort();
        const std::filesystem::path folder (made);
        std::filesystem::create_directories (folder / "home");
        std::filesystem::create_directories (folder / "tmp");
        ::setenv ("HOME", (folder / "home").c_str(), 1);
        ::setenv ("TMPDIR", (folder / "tmp").c_str(), 1);
        return folder;
    }();
    return root;
}

/** Starts JUCE once, for the life of the process (a fuzzer ends with exit()). */
inline void startJuce()
{
    privateFolder();
    static auto* initialiser = new juce::ScopedJuceInitialiser_GUI();
    (void) initialiser;
}

/** Ends the run as a crash, so libFuzzer keeps the input that broke a rule. */
[[noreturn]] inline void fail (const char* why)
{
    std::fprintf (stderr, "fuzz rule broken: %s\n", why);
    std::abort();
}
} // namespace vandrel::fuzz
