#pragma once

// What every fuzz target shares: folders of its own for HOME and TMPDIR, so
// the product's readers and writers never touch the user's files (and leave
// nothing behind), and JUCE's message manager for the targets that make
// processors.

#include <juce_events/juce_events.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace vandrel::fuzz
{
/** Made on first use inside the TMPDIR the fuzzer was started with (else
    /tmp), and removed when the process exits; HOME and TMPDIR point inside it
    from then on. A run that crashes keeps it, beside the input that broke a
    rule. */
inline const std::filesystem::path& privateFolder()
{
    static const std::filesystem::path root = [] {
        const char* outerTemp = std::getenv ("TMPDIR");
        const std::filesystem::path outer (outerTemp != nullptr && *outerTemp != 0 ? outerTemp : "/tmp");
        auto pattern = (outer / "vandrel-fuzz-XXXXXX").string();
        if (::mkdtemp (pattern.data()) == nullptr)
            std::abort();
        const std::filesystem::path folder (pattern);
        std::filesystem::create_directories (folder / "home");
        std::filesystem::create_directories (folder / "tmp");
        ::setenv ("HOME", (folder / "home").c_str(), 1);
        ::setenv ("TMPDIR", (folder / "tmp").c_str(), 1);
        return folder;
    }();

    // Registered after the folder is made, so it runs after everything made
    // later (the product's static objects) is gone.
    static const bool removedAtExit = std::atexit ([] {
        std::error_code ignored;
        std::filesystem::remove_all (privateFolder(), ignored);
    }) == 0;
    (void) removedAtExit;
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
