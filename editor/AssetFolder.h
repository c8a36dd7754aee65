#pragma once

#include "editor/AssetEntry.h"

#include <vector>

/** One folder of a model or impulse-response library that holds matching
    files itself or somewhere below it. */
struct AssetFolder
{
    juce::String name;
    juce::String path;
    std::vector<AssetEntry> assets;
    /** Matching files that can't be chosen, each with its reason; listed so
        that no file in the folder goes missing without a word. */
    std::vector<AssetEntry> unusable;
    std::vector<AssetFolder> subFolders;
};
