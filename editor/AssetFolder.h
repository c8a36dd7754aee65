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
    std::vector<AssetFolder> subFolders;
};
