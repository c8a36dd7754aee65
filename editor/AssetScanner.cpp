#include "editor/AssetScanner.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>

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

/** The length of the well-formed UTF-8 sequence at `p` (no overlong forms,
    no surrogates, nothing above U+10FFFF), or 0. */
size_t utf8SequenceAt (const unsigned char* p, const unsigned char* end)
{
    if (p[0] < 0x80)
        return 1;
    const size_t length = p[0] >= 0xc2 && p[0] <= 0xdf ? 2 : p[0] >= 0xe0 && p[0] <= 0xef ? 3
                        : p[0] >= 0xf0 && p[0] <= 0xf4 ? 4 : 0;
    if (length == 0 || static_cast<size_t> (end - p) < length)
        return 0;
    for (size_t i = 1; i < length; ++i)
        if ((p[i] & 0xc0) != 0x80)
            return 0;
    if ((p[0] == 0xe0 && p[1] < 0xa0) || (p[0] == 0xed && p[1] > 0x9f) || (p[0] == 0xf0 && p[1] < 0x90)
        || (p[0] == 0xf4 && p[1] > 0x8f))
        return 0;
    return length;
}

/** A name on disk as text. juce::String holds Unicode, and a path goes back to
    the disk as UTF-8, so only a name whose bytes are well-formed UTF-8 can name
    its file again. In any other name each byte that is no part of a UTF-8
    sequence is shown as Latin-1, the usual origin of such names. */
struct NameText
{
    juce::String text;
    bool exact;
};

NameText nameText (const std::filesystem::path& path)
{
    // The last component, read in place: one per file, so no copy of it.
    const auto& full = path.native();
    const auto* end = reinterpret_cast<const unsigned char*> (full.data() + full.size());
    const auto slash = full.find_last_of ('/');
    const auto* begin = reinterpret_cast<const unsigned char*> (full.data() + (slash == std::string::npos ? 0 : slash + 1));
    const auto size = static_cast<int> (end - begin);

    bool exact = true;
    for (const auto* p = begin; p < end && exact;)
    {
        const auto length = utf8SequenceAt (p, end);
        exact = length > 0;
        p += length;
    }
    if (exact)
        return { juce::String::fromUTF8 (reinterpret_cast<const char*> (begin), size), true };

    juce::String text;
    for (const auto* p = begin; p < end;)
    {
        const auto length = utf8SequenceAt (p, end);
        if (length > 0)
            text += juce::String::fromUTF8 (reinterpret_cast<const char*> (p), static_cast<int> (length));
        else
            text += juce::String::charToString (static_cast<juce::juce_wchar> (*p));
        p += length > 0 ? length : 1;
    }
    return { text, false };
}

const char* const fileNameNotTextReason = "file name is not valid text";
const char* const folderNameNotTextReason = "folder name is not valid text";

/** The folder with every link resolved; empty when it cannot be resolved. */
std::string resolvedFolder (const std::filesystem::path& folder)
{
    std::error_code error;
    auto resolved = std::filesystem::canonical (folder, error);
    return error ? std::string() : resolved.string();
}

/** The matching files of one folder, in the order they were met. */
struct FolderFiles
{
    juce::String path;
    std::vector<AssetEntry> entries;
};

/** Walks one folder and, recursively, its sub-folders, visiting every real
    folder once (compared with every link resolved, so a root that is itself
    reached through a link is recognised too). A cycle of links is so walked
    once, never forever, and folders linked in a diamond (each holding two links
    to the next) are not walked once per path, which would double with every
    level. The tree of real sub-folders is walked first and folder links only
    after it, level by level in name order, so a folder lists under its own
    path when it is also linked, and under the first link by name otherwise.
    Only links cost a resolution; the type of every other entry comes with the
    folder listing. */
class FolderWalk
{
public:
    FolderWalk (const juce::String& wildcard, std::vector<FolderFiles>& foldersToFill)
        : patterns (parseWildcards (wildcard)), folders (foldersToFill)
    {
    }

    void walkRoot (const juce::File& root)
    {
        const auto path = root.getFullPathName();
        walk (path.toStdString(), resolvedFolder (path.toStdString()), path, {});

        // Links found while walking links wait for the next round.
        while (! links.empty())
        {
            auto round = std::move (links);
            links.clear();
            std::stable_sort (round.begin(), round.end(), [] (const Link& a, const Link& b)
                              { return lessIgnoringCase (a.displayPath, b.displayPath); });
            for (const auto& link : round)
                walk (link.path, resolvedFolder (link.path), link.displayPath, link.unusableReason);
        }
    }

private:
    struct Link
    {
        std::filesystem::path path;
        juce::String displayPath;
        juce::String unusableReason;
    };

    /** Why an entry reached as `name` can't be used, if so: its folder's
        reason first, else `ownReason` when its own name is not text. */
    static juce::String reasonFor (const NameText& name, const juce::String& reasonOfParent, const char* ownReason)
    {
        return reasonOfParent.isNotEmpty() || name.exact ? reasonOfParent : juce::String (ownReason);
    }

    /** A folder whose path is not text (`unusableReason` says so) is still
        walked, so that its files are listed with the reason. */
    void walk (const std::filesystem::path& folder, const std::string& resolved, const juce::String& folderPath,
               const juce::String& unusableReason)
    {
        if (resolved.empty() || ! visited.insert (resolved).second)
            return;

        std::error_code error;
        std::filesystem::directory_iterator listing (folder, std::filesystem::directory_options::skip_permission_denied,
                                                     error);
        if (error)
            return;

        const auto prefix = juce::File::addTrailingSeparator (folderPath);
        FolderFiles files { folderPath, {} };
        std::vector<std::filesystem::path> subFolders;

        for (const auto& entry : listing)
        {
            std::error_code entryError;
            const bool isLink = entry.is_symlink (entryError);
            if (entry.is_directory (entryError))
            {
                if (isLink)
                {
                    const auto name = nameText (entry.path());
                    links.push_back ({ entry.path(), prefix + name.text, reasonFor (name, unusableReason, folderNameNotTextReason) });
                }
                else
                    subFolders.push_back (entry.path());
                continue;
            }

            const auto name = nameText (entry.path());
            if (matchesAny (patterns, name.text))
            {
                const auto file = juce::File::createFileWithoutCheckingPath (prefix + name.text);
                files.entries.push_back ({ file, file.getFileNameWithoutExtension(),
                                           reasonFor (name, unusableReason, fileNameNotTextReason) });
            }
        }

        if (! files.entries.empty())
            folders.push_back (std::move (files));

        for (const auto& subFolder : subFolders)
        {
            const auto name = nameText (subFolder);
            walk (subFolder, resolved + "/" + subFolder.filename().string(), prefix + name.text,
                  reasonFor (name, unusableReason, folderNameNotTextReason));
        }
    }

    juce::StringArray patterns;
    std::vector<FolderFiles>& folders;
    std::set<std::string> visited;
    std::vector<Link> links;
};

void sortTree (AssetFolder& folder)
{
    std::stable_sort (folder.subFolders.begin(), folder.subFolders.end(),
                      [] (const AssetFolder& a, const AssetFolder& b) { return lessIgnoringCase (a.name, b.name); });
    for (auto* assets : { &folder.assets, &folder.unusable })
        std::stable_sort (assets->begin(), assets->end(),
                          [] (const AssetEntry& a, const AssetEntry& b) { return lessIgnoringCase (a.name, b.name); });
    for (auto& subFolder : folder.subFolders)
        sortTree (subFolder);
}

void placeIn (AssetFolder& folder, const AssetEntry& entry)
{
    (entry.unusableReason.isEmpty() ? folder.assets : folder.unusable).push_back (entry);
}

bool keep (AssetFolder& folder)
{
    auto& subFolders = folder.subFolders;
    subFolders.erase (std::remove_if (subFolders.begin(), subFolders.end(),
                                      [] (AssetFolder& subFolder) { return ! keep (subFolder); }),
                      subFolders.end());
    return ! folder.assets.empty() || ! folder.unusable.empty() || ! subFolders.empty();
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

    std::vector<FolderFiles> folders;
    FolderWalk (wildcard, folders).walkRoot (root);

    // Sorted by folder, then by name: folders first (a thousand comparisons
    // of long paths instead of one per pair of files), then the files of each
    // run of folders whose paths are equal ignoring case, taken together.
    std::stable_sort (folders.begin(), folders.end(), [] (const FolderFiles& a, const FolderFiles& b)
                      { return a.path.compareIgnoreCase (b.path) < 0; });

    for (size_t first = 0; first < folders.size();)
    {
        auto last = first + 1;
        while (last < folders.size() && folders[last].path.compareIgnoreCase (folders[first].path) == 0)
            ++last;

        // The first of several paths that differ only in case wins. Within
        // one folder identity the lower-cased names are the keys; folders whose
        // identities still differ (rare letters) keep their full keys apart.
        const auto start = entries.size();
        const auto groupKey = identityOf (folders[first].path);
        std::set<juce::String> seen;
        for (auto i = first; i < last; ++i)
        {
            const auto folderKey = identityOf (folders[i].path);
            const auto prefix = folderKey == groupKey ? juce::String() : folderKey + "/";
            for (auto& entry : folders[i].entries)
                if (seen.insert (prefix + identityOf (entry.file.getFileName())).second)
                    entries.push_back (std::move (entry));
        }

        std::stable_sort (entries.begin() + (std::ptrdiff_t) start, entries.end(),
                          [] (const AssetEntry& a, const AssetEntry& b) { return lessIgnoringCase (a.name, b.name); });
        first = last;
    }

    return entries;
}

std::vector<AssetFolder> AssetScanner::groupByFolder (const std::vector<AssetEntry>& entries, const juce::File& root)
{
    const auto rootPath = root.getFullPathName();
    std::map<juce::String, AssetFolder> folders; // by identity, in plain code-point order

    juce::String previousParent;
    AssetFolder* previousFolder = nullptr;

    for (const auto& entry : entries)
    {
        // Entries come sorted by folder: most share the previous one's, which
        // is seen without building the parent's path.
        const auto& path = entry.file.getFullPathName();
        if (previousFolder != nullptr && path.startsWith (previousParent)
            && path.lastIndexOfChar (juce::File::getSeparatorChar()) == previousParent.length() - 1)
        {
            placeIn (*previousFolder, entry);
            continue;
        }

        auto current = entry.file.getParentDirectory();
        previousParent = juce::File::addTrailingSeparator (current.getFullPathName());
        previousFolder = nullptr;
        bool placed = false;

        while (current.getFullPathName() != rootPath)
        {
            const auto key = identityOf (current.getFullPathName());
            auto found = folders.find (key);
            const bool known = found != folders.end();
            if (! known)
            {
                AssetFolder folder { current.getFileName(), current.getFullPathName(), {}, {}, {} };
                found = folders.emplace (key, std::move (folder)).first;
            }

            if (! placed)
            {
                placeIn (found->second, entry);
                previousFolder = &found->second;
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
