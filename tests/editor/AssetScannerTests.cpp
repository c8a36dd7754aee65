/*
 * Builds small folder trees on disk, scans them and checks what AssetScanner lists, in which order
 * and under which paths. scanLibraries returns one library per root with nested folders, while
 * scanFolder returns a flat list of files; the diamond test checks that both find the same number.
 * Trees are compared as text through describe, which leaves out unusable files, so the test on
 * undecodable names compares field by field. The tests need a file system that tells upper from
 * lower case, supports symbolic links and accepts names that are not UTF-8.
 */
#include "editor/AssetScanner.h"
#include "tests/editor/TempLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

using vandrel::test::TempLibrary;

namespace
{
/** "Name{asset,asset Sub{...}}" for each folder, space-separated, in order. */
juce::String describe (const std::vector<AssetFolder>& folders)
{
    // Works depth first and keeps the scanner's order, so a wrong order shows up as different
    // text. F with own.nam and Sub/deep.nam gives "F{own Sub{deep}}"; a folder with nothing in it
    // would show as "F{}", so one that should have been pruned can't hide.
    juce::StringArray parts;
    for (const auto& folder : folders)
    {
        juce::StringArray assets;
        for (const auto& asset : folder.assets)
            assets.add (asset.name);
        auto inside = assets.joinIntoString (",");
        const auto below = describe (folder.subFolders);
        if (below.isNotEmpty())
            inside << (inside.isEmpty() ? "" : " ") << below;
        parts.add (folder.name + "{" + inside + "}");
    }
    return parts.joinIntoString (" ");
}

// The list of paths refers to an array that lives as long as the table, because the table is
// initialised directly at namespace scope. A case built by assigning a braced list later would be
// left pointing at a dead array. A path with a slash at its end makes an empty folder.
struct TreeCase
{
    const char* what;
    std::initializer_list<const char*> paths;
    const char* wildcard;
    const char* expected;
};

// The names are chosen so that a wrong rule gives another order. Comparing bytes in descending
// order would put "amps" before "Zeta", since lower-case letters have higher codes; comparing
// digits as numbers would put "Amp 2" before "Amp 10".
const TreeCase treeCases[] = {
    { "top level in descending lower-cased order", { "Zeta/a.nam", "Boutique/b.nam", "amps/c.nam" }, "*.nam",
      "Zeta{a} Boutique{b} amps{c}" },
    { "assets ascending, case ignored", { "F/B.nam", "F/a.nam", "F/C.nam" }, "*.nam", "F{a,B,C}" },
    { "no natural order of digits", { "F/Amp 2.nam", "F/Amp 10.nam" }, "*.nam", "F{Amp 10,Amp 2}" },
    { "sub-folders ascending, case ignored", { "F/zed/x.nam", "F/Alpha/y.nam", "F/beta/z.nam" }, "*.nam",
      "F{Alpha{y} beta{z} zed{x}}" },
    { "a folder with files and sub-folders", { "F/own.nam", "F/Sub/deep.nam" }, "*.nam", "F{own Sub{deep}}" },
    { "files directly in the root are not listed", { "a.nam", "b.nam" }, "*.nam", "" },
    { "root files beside a folder", { "a.nam", "A/b.nam" }, "*.nam", "A{b}" },
    { "a chain without files of its own", { "Amps/Clean/x.nam" }, "*.nam", "Amps{Clean{x}}" },
    { "hidden files and folders are listed", { "F/.hidden.nam", ".Secret/y.nam" }, "*.nam", "F{.hidden} .Secret{y}" },
    { "names lose only the last extension", { "F/amp.clean.nam", "F/.nam" }, "*.nam", "F{.nam,amp.clean}" },
    { "extension case is ignored", { "F/Cab.WAV", "F/cab2.wav", "F/notes.txt", "F/model.nam" }, "*.wav",
      "F{Cab,cab2}" },
    { "models and upper-case models", { "F/A.NAM", "F/b.Nam" }, "*.nam", "F{A,b}" },
    { "empty folders are pruned", { "Empty/", "F/sub/", "F/x.nam", "G/notes.txt", "H/I/J/" }, "*.nam", "F{x}" },
    { "nothing matches", { "F/x.txt", "G/" }, "*.nam", "" },
};
} // namespace

TEST (AssetScanner, TreeRules)
{
    for (const auto& c : treeCases)
    {
        SCOPED_TRACE (c.what);
        TempLibrary library (c.paths);
        const auto libraries = AssetScanner::scanLibraries ({ library.root }, c.wildcard);
        // Must be an ASSERT: the next line indexes the first library.
        ASSERT_EQ (libraries.size(), 1u);
        EXPECT_EQ (describe (libraries[0].folders), juce::String (c.expected));
    }
}

TEST (AssetScanner, EntriesKeepTheRootAsGivenAndAreSortedByFolderThenName)
{
    TempLibrary library ({ "b/x.nam", "a/Y.nam", "a/x.nam", "a/sub/c.nam" });
    const auto entries = AssetScanner::scanFolder (library.root, "*.nam");
    ASSERT_EQ (entries.size(), 4u);

    juce::StringArray paths;
    for (const auto& entry : entries)
        paths.add (entry.file.getFullPathName());

    juce::StringArray expected;
    // The flat list goes through folders in ascending order, unlike the top level of the tree. A
    // folder's own files come before those of its sub-folders, and x comes before Y only because
    // case is ignored.
    for (const char* path : { "a/x.nam", "a/Y.nam", "a/sub/c.nam", "b/x.nam" })
        expected.add (library.path (path));
    EXPECT_EQ (paths, expected);
    EXPECT_EQ (entries[1].name, "Y");
}

TEST (AssetScanner, PathsThatDifferOnlyInCaseAreOne)
{
    {
        SCOPED_TRACE ("two files in one folder");
        TempLibrary library ({ "F/amp.nam", "F/AMP.nam", "F/other.nam" });
        // `auto` copies the folders out of a temporary that dies at the end of this statement; a
        // reference would dangle.
        const auto folders = AssetScanner::scanLibraries ({ library.root }, "*.nam")[0].folders;
        ASSERT_EQ (folders.size(), 1u);
        // The two spellings of amp.nam count as one asset, which together with other.nam makes
        // two. Which of the two is kept is left open.
        EXPECT_EQ (folders[0].assets.size(), 2u);
    }
    {
        SCOPED_TRACE ("two folders: merged, named after the first met, every file found");
        TempLibrary library ({ "Amps/x.nam", "amps/y.nam", "amps/x.nam", "Amps/Sub/z.nam", "amps/sub/w.nam" });
        const auto folders = AssetScanner::scanLibraries ({ library.root }, "*.nam")[0].folders;
        ASSERT_EQ (folders.size(), 1u);
        const auto& merged = folders[0];
        // A directory is read in no fixed order, so either spelling may be met first. The path
        // must then use the same spelling as the name.
        EXPECT_TRUE (merged.name == "Amps" || merged.name == "amps");
        EXPECT_EQ (merged.path, library.path (merged.name.toRawUTF8()));

        juce::StringArray names;
        for (const auto& asset : merged.assets)
            names.add (asset.name);
        // x.nam exists in both folders but is listed once; y.nam exists only in the second and
        // must not be lost in the merge.
        EXPECT_EQ (names, juce::StringArray ({ "x", "y" }));
        ASSERT_EQ (merged.subFolders.size(), 1u);
        EXPECT_EQ (merged.subFolders[0].assets.size(), 2u);

        // Each asset keeps the path on disk it was found under.
        for (const auto& asset : merged.assets)
            EXPECT_TRUE (asset.file.existsAsFile()) << asset.file.getFullPathName();
    }
}

TEST (AssetScanner, FolderLinksAreFollowedAndCyclesWalkedOnce)
{
    TempLibrary outside ({ "Models/y.nam" });
    TempLibrary library ({ "A/x.nam" });
    // Four ways to go round: up to the root, to the folder itself, out of the library, and from
    // there back to the root. None of the links that lead back may appear as a folder.
    ASSERT_TRUE (library.link ("A/loop", ".."));
    ASSERT_TRUE (library.link ("A/self", "."));
    ASSERT_TRUE (library.link ("B", outside.path ("Models")));
    ASSERT_TRUE (outside.link ("Models/back", library.root.getFullPathName()));

    const auto folders = AssetScanner::scanLibraries ({ library.root }, "*.nam")[0].folders;
    EXPECT_EQ (describe (folders), "B{y} A{x}");
    // The path goes through the link in the library, not to the link's target, so it stays below
    // the root the user gave.
    EXPECT_EQ (folders[0].assets[0].file.getFullPathName(), library.path ("B/y.nam"));
}

TEST (AssetScanner, ACycleEndsAlsoWhenTheRootIsReachedThroughALink)
{
    TempLibrary real ({ "A/x.nam" });
    ASSERT_TRUE (real.link ("A/back", real.root.getFullPathName()));
    TempLibrary holder;
    ASSERT_TRUE (holder.link ("lib", real.root.getFullPathName()));

    // The root is itself a link, and A/back leads to the same folder under its real path.
    // Comparing paths as text would take the two for different folders and walk the tree a second
    // time.
    const auto root = holder.file ("lib");
    const auto folders = AssetScanner::scanLibraries ({ root }, "*.nam")[0].folders;
    EXPECT_EQ (describe (folders), "A{x}");
    EXPECT_EQ (folders[0].assets[0].file.getFullPathName(), root.getChildFile ("A/x.nam").getFullPathName());
}

TEST (AssetScanner, FoldersLinkedInADiamondAreEachWalkedOnce)
{
    // Each folder holds a file and two links to the next folder, so the number
    // of paths to the last one doubles with every level. Each real folder is
    // listed once: under its own path when the library holds it, else under
    // the first link by name.
    struct Case
    {
        const char* what;
        int levels;
        bool insideTheLibrary;
    };
    // With 20 levels there are 2^20 = 1048576 paths to the last folder. A scanner that walks paths
    // instead of real folders would not finish in reasonable time, while three levels would only
    // give wrong counts.
    const Case cases[] = {
        { "3 levels inside the library", 3, true },
        { "3 levels reached through one link", 3, false },
        { "20 levels (40 links) inside the library", 20, true },
        { "20 levels (40 links) reached through one link", 20, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TempLibrary outside;
        TempLibrary library;
        // Both choices are existing objects of one type, so the reference binds to one of them and
        // no copy is made.
        const auto& chain = c.insideTheLibrary ? library : outside;
        for (int i = 0; i <= c.levels; ++i)
        {
            const auto folder = "L" + juce::String (i);
            ASSERT_TRUE (chain.file (folder.toRawUTF8()).getChildFile ("f" + juce::String (i) + ".nam").create().wasOk());
            if (i < c.levels)
            {
                // The target is relative to the folder holding the link: L0/a points to ../L1, a
                // sibling of L0. That folder is made only in the next round, so for a moment the
                // link leads nowhere.
                for (const char* link : { "a", "b" })
                    ASSERT_TRUE (chain.link ((folder + "/" + link).toRawUTF8(), "../L" + juce::String (i + 1)));
            }
        }
        if (! c.insideTheLibrary)
        {
            ASSERT_TRUE (library.link ("Start", outside.path ("L0")));
        }

        const auto entries = AssetScanner::scanFolder (library.root, "*.nam");
        ASSERT_EQ (entries.size(), static_cast<size_t> (c.levels + 1));

        std::set<juce::String> names;
        for (const auto& entry : entries)
            names.insert (entry.name);
        EXPECT_EQ (names.size(), entries.size()) << "every real folder's file once";

        juce::String expectedPath = c.insideTheLibrary ? library.path ("L0") : library.path ("Start");
        for (int i = 0; i <= c.levels; ++i)
        {
            const auto expected = expectedPath + "/f" + juce::String (i) + ".nam";
            EXPECT_TRUE (std::any_of (entries.begin(), entries.end(), [&] (const AssetEntry& e)
                                      { return e.file.getFullPathName() == expected; }))
                << expected;
            // Inside the library the expected folders are L0, L1, L2 and so on, each under its own
            // path. Through the link they are Start, Start/a, Start/a/a, because a comes before b.
            expectedPath = c.insideTheLibrary ? library.path (("L" + juce::String (i + 1)).toRawUTF8())
                                              : expectedPath + "/a";
        }

        const auto folders = AssetScanner::scanLibraries ({ library.root }, "*.nam")[0].folders;
        size_t listed = 0;
        // A std::function and not `auto`, since the lambda has to call itself by name.
        std::function<void (const std::vector<AssetFolder>&)> count = [&] (const std::vector<AssetFolder>& below)
        {
            for (const auto& folder : below)
            {
                listed += folder.assets.size();
                count (folder.subFolders);
            }
        };
        count (folders);
        EXPECT_EQ (listed, entries.size());
    }
}

TEST (AssetScanner, NamesThatAreNotValidTextAreListedAsUnusableWithTheReason)
{
    // Bytes that are no UTF-8: a Latin-1 "e acute", ff fe, and a stray byte
    // after well-formed UTF-8. JUCE's strings hold Unicode, so these paths
    // can't be turned into text and back.
    TempLibrary library ({ "F/ok.nam" });
    // The paths are joined as bytes and the files made with the standard library, because a
    // juce::String couldn't carry the invalid bytes to the file system.
    const auto root = library.root.getFullPathName().toStdString();
    for (const char* relative : { "/Caf\xe9", "/Only" })
        ASSERT_TRUE (std::filesystem::create_directories (root + relative));
    // The literal is split before "ber" because b and e are hex digits and would be read as part
    // of the escape \x9c. The .txt file doesn't match the wildcard, so it must not be reported as
    // unusable either.
    for (const char* relative : { "/F/caf\xe9.nam", "/F/\xff\xfe.nam", "/F/\xc3\x9c" "ber\xff.nam", "/F/caf\xe9.txt",
                                  "/Caf\xe9/x.nam", "/Only/\xe9t\xe9.nam" })
        std::ofstream (root + relative) << "x";

    const auto folders = AssetScanner::scanLibraries ({ library.root }, "*.nam")[0].folders;
    ASSERT_EQ (folders.size(), 3u) << "a folder holding only unusable files is still listed";

    struct Expected
    {
        juce::String folder;
        std::vector<juce::String> usable;
        std::vector<juce::String> unusable; // "name: reason"
    };
    // The folders stand in the scanner's descending order. For display, a byte that isn't valid
    // UTF-8 becomes the character with the same number, so e9 shows as U+00E9, while the valid
    // pair c3 9c stays one character. x.nam has a readable name, so its reason names the folder.
    const Expected expected[] = {
        { "Only", {}, { juce::String::fromUTF8 ("\xc3\xa9t\xc3\xa9: file name is not valid text") } },
        { "F", { "ok" }, { juce::String::fromUTF8 ("caf\xc3\xa9: file name is not valid text"),
                          juce::String::fromUTF8 ("\xc3\x9c" "ber\xc3\xbf: file name is not valid text"),
                          juce::String::fromUTF8 ("\xc3\xbf\xc3\xbe: file name is not valid text") } },
        { juce::String::fromUTF8 ("Caf\xc3\xa9"), {}, { "x: folder name is not valid text" } },
    };
    for (size_t i = 0; i < folders.size(); ++i)
    {
        SCOPED_TRACE (expected[i].folder);
        EXPECT_EQ (folders[i].name, expected[i].folder);
        std::vector<juce::String> usable, unusable;
        for (const auto& asset : folders[i].assets)
        {
            usable.push_back (asset.name);
            // An asset listed as usable must open through its juce::File, which is just what the
            // unusable ones can't do.
            EXPECT_TRUE (asset.file.existsAsFile());
        }
        for (const auto& asset : folders[i].unusable)
            unusable.push_back (asset.name + ": " + asset.unusableReason);
        EXPECT_EQ (usable, expected[i].usable);
        EXPECT_EQ (unusable, expected[i].unusable);
    }
}

TEST (AssetScanner, MissingFileAndEmptyRootsGiveEmptyLibrariesInRootOrder)
{
    TempLibrary holder ({ "a-file.nam", "Empty/" });
    const auto missing = holder.file ("Missing");
    const auto plainFile = holder.file ("a-file.nam");
    const auto empty = holder.file ("Empty");

    // A root that gives nothing still takes its place in the result, so callers can match
    // libraries to roots by index.
    const auto libraries = AssetScanner::scanLibraries ({ missing, plainFile, empty }, "*.nam");
    ASSERT_EQ (libraries.size(), 3u);
    const juce::File roots[] = { missing, plainFile, empty };
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ (libraries[i].rootName, roots[i].getFileName());
        EXPECT_EQ (libraries[i].rootPath, roots[i].getFullPathName());
        EXPECT_TRUE (libraries[i].folders.empty());
    }
    EXPECT_TRUE (AssetScanner::scanLibraries ({}, "*.nam").empty());
}

TEST (AssetScanner, FolderDisplayPath)
{
    struct Case
    {
        const char* root;
        const char* folder;
        const char* expected;
    };
    // The name is collected by climbing from the folder until a path equal to the root is met:
    // /Models/Fender/Clean gives Clean, then Fender, then stops. If the root is never met, the
    // climb ends at the top of the file system, which is why "/Lib/" with its extra slash yields
    // "Lib - A".
    const Case cases[] = {
        { "/Models", "/Models/Fender/Clean", "Fender - Clean" },
        { "/Lib", "/Lib/A/B/C", "A - B - C" },
        { "/Lib", "/Lib/A", "A" },
        { "/Lib", "/Lib", "" },
        { "/Lib", "", "" },
        { "/Lib", "/Other/X", "Other - X" },     // outside the root: all the way up
        { "/Lib", "/lib/A", "lib - A" },         // the root is compared exactly
        { "/Lib/", "/Lib/A", "Lib - A" },        // so is its spelling
    };
    for (const auto& c : cases)
        EXPECT_EQ (AssetScanner::getFolderDisplayPath (c.root, c.folder), juce::String (c.expected))
            << c.root << " | " << c.folder;
}
