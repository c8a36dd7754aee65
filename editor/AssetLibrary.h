#pragma once

#include "editor/AssetFolder.h"

/** The scanned tree of one library root. The root itself is never a folder of
    the tree, and files lying directly in it are not listed. */
struct AssetLibrary
{
    juce::String rootName;
    juce::String rootPath;
    /** The root's sub-folders, in descending order of their lower-cased paths. */
    std::vector<AssetFolder> folders;
};
