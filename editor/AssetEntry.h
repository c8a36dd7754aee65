#pragma once

#include <juce_core/juce_core.h>

/** One library file that matched the browser's wildcard. */
struct AssetEntry
{
    /** The path as the scan met it: the root as given, then the names on disk. */
    juce::File file;
    /** The file name without its extension (a name like ".nam" stays whole). */
    juce::String name;
    /** Empty for a file that can be chosen; otherwise why it can't, in words
        for the user. The file then holds the path as shown, which does not
        name the file on disk. */
    juce::String unusableReason {};
};
