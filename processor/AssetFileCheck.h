#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

/** What keeps a model or impulse-response file from being opened at all,
    found from the file's status alone, without opening it: opening a FIFO
    or a device waits for a writer that may never come. Any thread. */
class AssetFileCheck
{
public:
    enum class Problem
    {
        none,
        missing,
        notRegular, // a folder, a FIFO, a device or a socket
        tooLarge,
        unreadable
    };

    /** maxBytes 0: any size. */
    static Problem check (const juce::File& file, std::uint64_t maxBytes = 0);

    /** The words a guitarist reads for a problem other than none (tooLarge
        names maxBytes in MB). */
    static juce::String describe (Problem problem, const juce::File& file, std::uint64_t maxBytes = 0);

    /** "\"Name.ext\"" */
    static juce::String quotedName (const juce::File& file);
};
