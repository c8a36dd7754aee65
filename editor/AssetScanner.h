#pragma once

#include "editor/AssetLibrary.h"

#include <vector>

/**
    Turns library root folders into the folder trees the asset browser shows.
    Keeps nothing between calls: every call reads the disk again, synchronously,
    on the calling thread (the message thread, whenever a selector's library is
    set).

    Names and paths are compared ignoring case (code point by code point, upper
    case, no locale and no natural order of digits), and the wildcard matches
    file names ignoring case on every platform. A folder's identity is its
    lower-cased full path, so folders whose paths differ only in case are one.
*/
class AssetScanner
{
public:
    AssetScanner() = delete;

    /** One library per root, in the order of the roots, also for a root that is
        missing, is a file or holds nothing that matches (no folders then). */
    static std::vector<AssetLibrary> scanLibraries (const std::vector<juce::File>& roots,
                                                    const juce::String& wildcard);

    /** Every matching file below the root (hidden ones too, folder links
        followed, each real folder walked once however many links lead to it),
        without duplicates by lower-cased path, sorted by folder, then name.
        A file whose path is not valid text (see AssetEntry::unusableReason)
        is listed with the reason, under its name read as Latin-1. */
    static std::vector<AssetEntry> scanFolder (const juce::File& root, const juce::String& wildcard);

    /** The folder tree of the entries relative to the root; files directly in
        the root are placed nowhere, unusable ones go to their folder's
        `unusable`. */
    static std::vector<AssetFolder> groupByFolder (const std::vector<AssetEntry>& entries, const juce::File& root);

    /** The folder names from just below the root down to the folder, joined
        with " - "; empty for the root itself. */
    static juce::String getFolderDisplayPath (const juce::String& rootPath, const juce::String& folderPath);

    /** The lower-cased path that identifies a folder or file in the browser. */
    static juce::String identityOf (const juce::String& path);
};
