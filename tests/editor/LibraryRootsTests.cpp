// The library folders as the settings file keeps them: the value format both
// ways, and reading through a real settings file on disk.

#include "editor/LibraryRoots.h"
#include "platform/NamedProcessLock.h"
#include "processor/settings/SettingsFile.h"
#include "tests/processor/FreshUserFolders.h"

#include <gtest/gtest.h>
#include <juce_data_structures/juce_data_structures.h>

#include <string>
#include <vector>

namespace
{
using OrbekSystem::SettingsFile;

// Keeps order and duplicates, so comparing the result also checks both. The strings are UTF-8,
// like the expected texts in the cases.
std::vector<std::string> pathsOf (const std::vector<juce::File>& files)
{
    std::vector<std::string> paths;
    for (const auto& file : files)
        paths.push_back (file.getFullPathName().toStdString());
    return paths;
}

// Each path must be absolute, because juce::File asserts on a relative one in debug builds. The
// text goes through fromUTF8 since names such as "/Verstärker/ギター" are not ASCII.
std::vector<juce::File> filesOf (std::initializer_list<const char*> paths)
{
    std::vector<juce::File> files;
    for (const auto* path : paths)
        files.emplace_back (juce::String::fromUTF8 (path));
    return files;
}

//==============================================================================
struct SplitCase
{
    const char* name;
    const char* text;
    std::vector<std::string> expected; // UTF-8
};

// GoogleTest finds this overload by argument type and prints the case's name in a failure instead
// of the bytes of the struct.
void PrintTo (const SplitCase& c, std::ostream* os)
{
    *os << c.name;
}

class SplitLibraryRoots : public ::testing::TestWithParam<SplitCase>
{
};

TEST_P (SplitLibraryRoots, ReadsOneFolderPerLine)
{
    const auto& c = GetParam();
    EXPECT_EQ (pathsOf (splitLibraryRoots (juce::String::fromUTF8 (c.text))), c.expected);
}

// The last argument takes each test's name from its case, so names must be unique and hold only
// letters, digits or underscores. The "crlf" case runs as
// Value/SplitLibraryRoots.ReadsOneFolderPerLine/crlf.
INSTANTIATE_TEST_SUITE_P (
    Value, SplitLibraryRoots,
    ::testing::Values (
        SplitCase { "empty", "", {} },
        SplitCase { "onlyLineFeeds", "\n\n\n", {} },
        SplitCase { "one", "/amps", { "/amps" } },
        SplitCase { "two", "/amps\n/more amps", { "/amps", "/more amps" } },
        SplitCase { "trailingLineFeed", "/amps\n", { "/amps" } },
        SplitCase { "emptyLinesBetween", "\n/amps\n\n\n/cabs\n\n", { "/amps", "/cabs" } },
        SplitCase { "crlf", "/amps\r\n/cabs\r\n", { "/amps", "/cabs" } },
        SplitCase { "crlfEmptyLine", "/amps\r\n\r\n/cabs", { "/amps", "/cabs" } },
        SplitCase { "duplicatesKept", "/amps\n/amps", { "/amps", "/amps" } },
        // Commas, semicolons, colons, tabs, quotes and spaces are part of a name.
        SplitCase { "separatorsInNames",
                    "/a, b; c:d\n/it's \"quoted\"\n/tab\there\n/ leading and trailing ",
                    { "/a, b; c:d", "/it's \"quoted\"", "/tab\there", "/ leading and trailing " } },
        SplitCase { "nonAscii", "/Bibliothek/Verstärker ä\n/ギター", { "/Bibliothek/Verstärker ä", "/ギター" } },
        // A hand-edited line that names no absolute place is no folder.
        SplitCase { "relativeSkipped", "amps\n/cabs\n./x", { "/cabs" } }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (JoinLibraryRoots, OneLinePerFolderWithoutATrailingLineFeed)
{
    // An empty list gives an empty text, which the "empty" case above reads back as no folders, so
    // the two directions agree.
    EXPECT_EQ (joinLibraryRoots ({}), "");
    EXPECT_EQ (joinLibraryRoots (filesOf ({ "/amps" })), "/amps") << "one folder: no line feed";
    EXPECT_EQ (joinLibraryRoots (filesOf ({ "/amps", "/cabs", "/amps" })), "/amps\n/cabs\n/amps");
}

TEST (JoinLibraryRoots, RoundTripsNamesWithSeparators)
{
    // None of these names holds a line break, the one thing the format can't carry inside a name.
    const auto folders = filesOf ({ "/a, b; c:d", "/it's \"quoted\"", "/tab\there", "/Verstärker/ギター", "/x/y z" });
    EXPECT_EQ (splitLibraryRoots (joinLibraryRoots (folders)), folders);
}

//==============================================================================
/** A settings file of its own in a fresh home folder. */
class LibraryRootsInSettings : public vandrel::test::FreshUserFolders
{
protected:
    // Each call builds a new object on the same path, so a second one, opened after the first is
    // gone, shows what reached the disk. The options hold a pointer to the fixture's lock, so the
    // result must not outlive the fixture.
    std::unique_ptr<SettingsFile> openSettings()
    {
        auto options = SettingsFile::Options::forProduct (root.getChildFile ("settings"), &lock);
        // A minute is far longer than a test runs, so a delayed save can't be what put a value on
        // disk.
        options.millisecondsBeforeSaving = 60000;
        return std::make_unique<SettingsFile> (options);
    }

    // Must name the same file that the options in openSettings() lead to, since the tests read and
    // write it behind the settings object's back.
    juce::File file() const { return root.getChildFile ("settings").getChildFile ("Vandrel.cfg"); }

    OrbekPlatform::NamedProcessLock lock { "vandrel-library-roots-test" };
};

TEST_F (LibraryRootsInSettings, WithoutASettingsFileBothListsAreEmpty)
{
    EXPECT_TRUE (getNamLibraryRoots (nullptr).empty());
    EXPECT_TRUE (getIrLibraryRoots (nullptr).empty());
}

TEST_F (LibraryRootsInSettings, AMissingKeyIsCreatedEmptyAndSaved)
{
    {
        // The block destroys the settings object before the file is read. That is what writes the
        // pending change here, as nothing calls save().
        auto settings = openSettings();
        ASSERT_FALSE (settings->containsKey ("namLibraryRoots"));
        EXPECT_TRUE (getNamLibraryRoots (settings.get()).empty());
        EXPECT_TRUE (settings->containsKey ("namLibraryRoots"));
        // The fallback "unset" tells a stored empty value from a missing key.
        EXPECT_EQ (settings->getValue ("namLibraryRoots", "unset"), "");
        EXPECT_FALSE (settings->containsKey ("irLibraryRoots")) << "each reader creates only its own key";
        EXPECT_TRUE (settings->needsToBeSaved());
    }

    const auto saved = juce::JSON::parse (file().loadFileAsString());
    ASSERT_TRUE (saved.isObject()) << file().loadFileAsString();
    // Checked apart from the text, because a missing property also turns into an empty string.
    EXPECT_TRUE (saved.hasProperty ("namLibraryRoots"));
    EXPECT_EQ (saved["namLibraryRoots"].toString(), "");
    EXPECT_FALSE (saved.hasProperty ("irLibraryRoots"));
}

TEST_F (LibraryRootsInSettings, StoredListsComeBackFromTheFile)
{
    const auto models = filesOf ({ "/music/amps", "/music/more amps; live" });
    const auto irs = filesOf ({ "/music/cabs" });
    {
        // Closed before the second openSettings(), so the lists below come from the file and not
        // from memory.
        auto settings = openSettings();
        settings->setValue ("namLibraryRoots", joinLibraryRoots (models));
        settings->setValue ("irLibraryRoots", joinLibraryRoots (irs));
    }

    auto settings = openSettings();
    EXPECT_EQ (getNamLibraryRoots (settings.get()), models);
    EXPECT_EQ (getIrLibraryRoots (settings.get()), irs);
    EXPECT_EQ (settings->getValue ("namLibraryRoots"), "/music/amps\n/music/more amps; live") << "reading changes nothing";
}

TEST_F (LibraryRootsInSettings, AHandEditedValueWithEmptyLinesAndCrLfReadsTheSameFolders)
{
    // No settings object has been opened yet in this test, so the folder has to be made before the
    // file is written.
    ASSERT_TRUE (file().getParentDirectory().createDirectory().wasOk());
    // In the raw string the \r\n stay as JSON escapes, and the parser turns them into real line
    // breaks. The value then splits into empty, /music/amps, empty, /music/cabs, empty, of which
    // two folders remain.
    ASSERT_TRUE (file().replaceWithText (R"({ "namLibraryRoots": "\r\n/music/amps\r\n\r\n/music/cabs\r\n", "irLibraryRoots": "" })"));

    auto settings = openSettings();
    EXPECT_EQ (pathsOf (getNamLibraryRoots (settings.get())), (std::vector<std::string> { "/music/amps", "/music/cabs" }));
    EXPECT_TRUE (getIrLibraryRoots (settings.get()).empty());
}
TEST_F (LibraryRootsInSettings, StoringWritesTheFileAtOnce)
{
    auto settings = openSettings();
    ASSERT_TRUE (storeLibraryRoots (*settings, "irLibraryRoots", filesOf ({ "/music/cabs", "/music/more cabs" })));
    // The settings object is still open here, so the write can't come from its destruction.
    const auto saved = juce::JSON::parse (file().loadFileAsString());
    EXPECT_EQ (saved["irLibraryRoots"].toString(), "/music/cabs\n/music/more cabs") << "on disk before any delayed save";
}

TEST_F (LibraryRootsInSettings, AListThatCantBeWrittenIsNotKept)
{
    // A folder where the file should be: nothing can be written there.
    ASSERT_TRUE (file().createDirectory().wasOk());
    auto settings = openSettings();
    settings->setValue ("namLibraryRoots", "/music/amps");

    // The new list has to be undone in memory too. Otherwise the session would go on with folders
    // that are gone at the next start.
    EXPECT_FALSE (storeLibraryRoots (*settings, "namLibraryRoots", filesOf ({ "/music/amps", "/music/new" })));
    EXPECT_EQ (settings->getValue ("namLibraryRoots"), "/music/amps") << "the previous value stays";
}

TEST_F (LibraryRootsInSettings, AFolderNameWithALineBreakIsRefusedAndSaysWhy)
{
    // Stored, such a name would be read back as other folders.
    for (const char* path : { "/music/two\nlines", "/music/ends in a return\r", "/music/a\r\nb" })
    {
        // Shows the breaks as visible escapes, so a failure names its path on one line.
        SCOPED_TRACE (juce::String (path).replace ("\n", "\\n").replace ("\r", "\\r"));
        auto settings = openSettings();
        settings->setValue ("namLibraryRoots", "/music/amps");
        // Puts the old value on disk first, so the last check can show that the refused list did
        // not reach the file either.
        ASSERT_TRUE (settings->save());

        juce::String whyNot;
        // A valid folder stands before the bad one: the whole list is refused, not just the one
        // name. "/music/two\nlines" would come back as "/music/two", with "lines" skipped as a
        // relative path.
        EXPECT_FALSE (storeLibraryRoots (*settings, "namLibraryRoots", filesOf ({ "/music/amps", path }), &whyNot));
        EXPECT_TRUE (whyNot.contains ("line break")) << whyNot;
        EXPECT_FALSE (whyNot.containsAnyOf ("\n\r")) << "the box shows it on one line";
        EXPECT_EQ (settings->getValue ("namLibraryRoots"), "/music/amps") << "the previous value stays";
        EXPECT_EQ (juce::JSON::parse (file().loadFileAsString())["namLibraryRoots"].toString(), "/music/amps");
    }
}
} // namespace
