#include "editor/AssetScanner.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <unordered_set>

namespace
{
bool lessIgnoringCase (const juce::String& a, const juce::String& b)
{
    return a.compareIgnoreCase (b) < 0;
}

juce::StringArray parseWildcards (const juce::String& wildcard)
{
    auto patterns = juce::StringArray::fromTokens (wildcard, ";,", "\"'");
    patterns.trim();
    patterns.removeEmptyStrings();
    return patterns;
}

bool matchesAny (const juce::StringArray& patterns, const juce::String& fileName)
{
    for (const auto& pattern : patterns)
        if (fileName.matchesWildcard (pattern, true))
            return true;
    return false;
}

/** The folder with every link resolved; empty when it cannot be resolved. */
std::string resolvedFolder (const juce::File& folder)
{
    std::error_code error;
    auto resolved = std::filesystem::canonical (folder.getFullPathName().toStdString(), error);
    return error ? std::string() : resolved.string();
}

/** Walks one folder and, recursively, its sub-folders. A folder link is
    followed unless it leads back to a folder on the way down to it (compared
    with every link resolved, so a root that is itself reached through a link
    is recognised too): a cycle of links is walked once, never forever. */
class FolderWalk
{
public:
    FolderWalk (const juce::String& wildcard, std::vector<AssetEntry>& entriesToFill)
        : patterns (parseWildcards (wildcard)), entries (entriesToFill)
    {
    }

    void walk (const juce::File& folder)
    {
        auto resolved = resolvedFolder (folder);
        if (resolved.empty()
            || std::find (ancestors.begin(), ancestors.end(), resolved) != ancestors.end())
            return;

        ancestors.push_back (std::move (resolved));
        std::vector<juce::File> subFolders;

        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*",
                                                                juce::File::findFilesAndDirectories,
                                                                juce::File::FollowSymlinks::yes))
        {
            const auto& file = entry.getFile();
            if (entry.isDirectory())
                subFolders.push_back (file);
            else if (matchesAny (patterns, file.getFileName()))
                add (file);
        }

        for (const auto& subFolder : subFolders)
            walk (subFolder);

        ancestors.pop_back();
    }

private:
    void add (const juce::File& file)
    {
        // The first of several paths that differ only in case wins.
        if (seen.insert (AssetScanner::identityOf (file.getFullPathName()).toStdString()).second)
            entries.push_back ({ file, file.getFileNameWithoutExtension() });
    }

    juce::StringArray patterns;
    std::vector<AssetEntry>& entries;
    std::vector<std::string> ancestors;
    std::unordered_set<std::string> seen;
};

void sortTree (AssetFolder& folder)
{
    std::stable_sort (folder.subFolders.begin(), folder.subFolders.end(),
                      [] (const AssetFolder& a, const AssetFolder& b) { return lessIgnoringCase (a.name, b.name); });
    std::stable_sort (folder.assets.begin(), folder.assets.end(),
                      [] (const AssetEntry& a, const AssetEntry& b) { return lessIgnoringCase (a.name, b.name); });
    for (auto& subFolder : folder.subFolders)
        sortTree (subFolder);
}

bool keep (AssetFolder& folder)
{
    auto& subFolders = folder.subFolders;
    subFolders.erase (std::remove_if (subFolders.begin(), subFolders.end(),
                                      [] (AssetFolder& subFolder) { return ! keep (subFolder); }),
                      subFolders.end());
    return ! folder.assets.empty() || ! subFolders.empty();
}
} // namespace

juce::String AssetScanner::identityOf (const juce::String& path)
{
    return path.toLowerCase();
}

std::vector<AssetLibrary> AssetScanner::scanLibraries (const std::vector<juce::File>& roots,
                                                       const juce::String& wildcard)
{
    std::vector<AssetLibrary> libraries;
    libraries.reserve (roots.size());

    for (const auto& root : roots)
        libraries.push_back ({ root.getFileName(), root.getFullPathName(),
                               groupByFolder (scanFolder (root, wildcard), root) });

    return libraries;
}

std::vector<AssetEntry> AssetScanner::scanFolder (const juce::File& root, const juce::String& wildcard)
{
    std::vector<AssetEntry> entries;
    if (! root.isDirectory())
        return entries;

    FolderWalk (wildcard, entries).walk (root);

    // Sorting on precomputed keys: the parent path of each entry is built once,
    // not in every comparison.
    std::vector<std::pair<juce::String, size_t>> keys;
    keys.reserve (entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
        keys.emplace_back (entries[i].file.getParentDirectory().getFullPathName(), i);

    std::stable_sort (keys.begin(), keys.end(), [&entries] (const auto& a, const auto& b)
    {
        const auto byFolder = a.first.compareIgnoreCase (b.first);
        if (byFolder != 0)
            return byFolder < 0;
        return lessIgnoringCase (entries[a.second].name, entries[b.second].name);
    });

    std::vector<AssetEntry> sorted;
    sorted.reserve (entries.size());
    for (const auto& key : keys)
        sorted.push_back (std::move (entries[key.second]));
    return sorted;
}

std::vector<AssetFolder> AssetScanner::groupByFolder (const std::vector<AssetEntry>& entries, const juce::File& root)
{
    const auto rootPath = root.getFullPathName();
    std::map<juce::String, AssetFolder> folders; // by identity, in plain code-point order

    for (const auto& entry : entries)
    {
        auto current = entry.file.getParentDirectory();
        bool placed = false;

        while (current.getFullPathName() != rootPath)
        {
            const auto key = identityOf (current.getFullPathName());
            auto found = folders.find (key);
            const bool known = found != folders.end();
            if (! known)
                found = folders.emplace (key, AssetFolder { current.getFileName(), current.getFullPathName(), {}, {} }).first;

            if (! placed)
            {
                found->second.assets.push_back (entry);
                placed = true;
            }

            // A known folder was entered with its whole chain up to the root.
            if (known)
                break;

            const auto parent = current.getParentDirectory();
            if (parent == current)
                break;
            current = parent;
        }
    }

    // A folder's key extends its parent's, so walking from the largest key
    // down completes every folder before it is moved into its parent.
    std::vector<juce::String> topLevelKeys;
    for (auto it = folders.rbegin(); it != folders.rend(); ++it)
    {
        const auto parentKey = identityOf (juce::File (it->second.path).getParentDirectory().getFullPathName());
        auto parent = parentKey != it->first ? folders.find (parentKey) : folders.end();
        if (parent != folders.end())
            parent->second.subFolders.push_back (std::move (it->second));
        else
            topLevelKeys.push_back (it->first);
    }

    std::vector<AssetFolder> topLevel;
    topLevel.reserve (topLevelKeys.size());
    for (const auto& key : topLevelKeys)
        topLevel.push_back (std::move (folders.at (key)));

    topLevel.erase (std::remove_if (topLevel.begin(), topLevel.end(), [] (AssetFolder& f) { return ! keep (f); }),
                    topLevel.end());

    for (auto& folder : topLevel)
        sortTree (folder);

    return topLevel;
}

juce::String AssetScanner::getFolderDisplayPath (const juce::String& rootPath, const juce::String& folderPath)
{
    juce::StringArray names;
    auto current = folderPath;

    while (current.isNotEmpty() && current != rootPath)
    {
        const juce::File folder (current);
        if (folder.getFileName().isNotEmpty()) // the file-system root has no name to show
            names.insert (0, folder.getFileName());
        const auto parent = folder.getParentDirectory().getFullPathName();
        if (parent == current)
            break;
        current = parent;
    }

    return names.joinIntoString (" - ");
}
