/*
 * Exercises the settings store against real files: when it saves, which formats it reads and
 * writes, and what it leaves on disk when loading or saving fails. A typical test puts a file in
 * the data folder, opens a store on it, changes a value and saves, then checks the result by
 * parsing the file directly, with a second store, or with the framework's own properties file. The
 * stores of a test share the fixture's process lock. A delayed save needs the message loop, so
 * tests that wait for one pump messages, while the others call save() or let the destructor write.
 */
#include "tests/support/ScopedFileSizeLimit.h"
#include "processor/settings/DataFolders.h"
#include "processor/settings/InstanceRegistry.h"
#include "processor/settings/SettingsFile.h"
#include "platform/PrivateTempFolder.h"
#include "tests/processor/FreshUserFolders.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>
#include <juce_data_structures/juce_data_structures.h>

#include <csignal>
#include <sys/resource.h>

using OrbekSystem::SettingsFile;

namespace
{
class SettingsFileTest : public vandrel::test::FreshUserFolders
{
protected:
    SettingsFile::Options options (SettingsFile::StorageFormat format = SettingsFile::storeAsJSON)
    {
        // The store gets a pointer to the fixture's lock, so the lock must outlive it. Stores are
        // locals of the test bodies and go before the fixture does.
        auto o = SettingsFile::Options::forProduct (OrbekSystem::getSettingsFolder(), &lock);
        o.storageFormat = format;
        return o;
    }

    juce::File settingsFile() const { return dataFolder().getChildFile ("Vandrel.cfg"); }

    // Text that isn't JSON parses to a void value, so comparisons on its properties fail rather
    // than crash.
    juce::var parsedFile() const { return juce::JSON::parse (settingsFile().loadFileAsString()); }

    static double nowMs() { return juce::Time::getMillisecondCounterHiRes(); }

    int leftoverTemporaryFiles() const
    {
        return dataFolder().getNumberOfChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles, "*")
             + dataFolder().getNumberOfChildFiles (juce::File::findFiles, ".*");
    }

    OrbekPlatform::NamedProcessLock lock { InstanceRegistry::lockName };
};

// Builds the layout by hand: "PROP", a four-byte count, then each key and value with its
// terminating zero, so { "Scale", "2" } adds 6 + 2 bytes. `count` is written as given and need not
// match the pairs, which lets a test store a false one.
juce::MemoryBlock binaryProperties (const std::vector<std::pair<const char*, const char*>>& pairs, int count)
{
    juce::MemoryOutputStream out;
    out.write ("PROP", 4);
    out.writeInt (count);
    for (const auto& [key, value] : pairs)
    {
        out.write (key, std::strlen (key) + 1);
        out.write (value, std::strlen (value) + 1);
    }
    return out.getMemoryBlock();
}
} // namespace

TEST_F (SettingsFileTest, FileIsVandrelCfgInTheDataFolder)
{
    SettingsFile settings (options());
    EXPECT_EQ (settings.getFile(), settingsFile());
    // No file exists yet, and a missing file counts as valid and empty, not as a failed load.
    EXPECT_TRUE (settings.isValidFile());
    EXPECT_EQ (settings.getAllProperties().size(), 0);
}

TEST_F (SettingsFileTest, SavesAboutTwoSecondsAfterTheLastOfABurstOfChanges)
{
    // A burst a second long: saved two seconds after its first change would
    // be long before two seconds after its last.
    SettingsFile settings (options());
    double lastChange = 0.0;
    bool savedEarly = false;
    // Latches an early save from any pass of the loop. Were the delay counted from the first
    // change at 0 s, the save at 2.0 s would come about 1.1 s after the last one at 0.9 s and be
    // caught. The 10 ms below 2000 allow for timer and clock differences.
    const auto watch = [&] { savedEarly |= settingsFile().exists() && nowMs() - lastChange < 1990.0; };
    for (int i = 0; i < 10; ++i)
    {
        settings.setValue ("Scale", juce::String (1.0 + i * 0.1));
        lastChange = nowMs();
        vandrel::test::pumpMessagesUntil ([&] { watch(); return nowMs() >= lastChange + 100.0; });
    }

    ASSERT_TRUE (vandrel::test::pumpMessagesUntil ([&] { watch(); return settingsFile().existsAsFile(); }));
    EXPECT_FALSE (savedEarly) << "saved before the delay ran out";
    EXPECT_GE (nowMs() - lastChange, 1990.0);
    EXPECT_FALSE (settings.needsToBeSaved());
    EXPECT_EQ (parsedFile()["Scale"].toString(), juce::String (1.9));
}

TEST_F (SettingsFileTest, DestructorSavesUnsavedChanges)
{
    {
        // No messages are pumped in this block, so the delayed save can't run and only the
        // destructor can have written the file.
        SettingsFile settings (options());
        settings.setValue ("Bubble", true);
    }
    EXPECT_EQ (parsedFile()["Bubble"], juce::var ("1"));
}

TEST_F (SettingsFileTest, JsonKeepsObjectsAndArraysNestedAndEverythingElseAsStrings)
{
    {
        SettingsFile settings (options());
        settings.setValue ("Scale", 12);
        settings.setValue ("StandAlone", "{\"windowX\": 10, \"audioSetup\": {\"tag\": \"DEVICESETUP\"}}");
        // Spaces before the bracket must not keep the text from being taken as an array.
        settings.setValue ("namLibraryRoots", "  [\"/a\", \"/b\"]");
        // Begins like an object but doesn't parse, so it has to stay a plain string and not be
        // lost.
        settings.setValue ("broken", "{not json");
        settings.save();
    }

    const auto file = parsedFile();
    ASSERT_TRUE (file.isObject());
    EXPECT_TRUE (file["Scale"].isString());
    EXPECT_EQ (file["Scale"], juce::var ("12"));
    EXPECT_TRUE (file["StandAlone"].isObject());
    EXPECT_EQ (file["StandAlone"]["windowX"], juce::var (10));
    EXPECT_TRUE (file["namLibraryRoots"].isArray());
    EXPECT_EQ (file["broken"], juce::var ("{not json"));

    // The standalone program's object sits on one line of the file.
    juce::StringArray lines;
    lines.addLines (settingsFile().loadFileAsString());
    bool foundOneLine = false;
    for (const auto& line : lines)
        if (line.contains ("\"StandAlone\"") && line.contains ("windowX") && line.contains ("DEVICESETUP"))
            foundOneLine = true;
    EXPECT_TRUE (foundOneLine) << settingsFile().loadFileAsString();
    EXPECT_GT (lines.size(), 4) << "the rest is multi-line";

    const auto keys = file.getDynamicObject()->getProperties();
    ASSERT_EQ (keys.size(), 4);
    EXPECT_EQ (keys.getName (0).toString(), "Scale");
    EXPECT_EQ (keys.getName (1).toString(), "StandAlone");

    SettingsFile reread (options());
    EXPECT_EQ (reread.getValue ("Scale"), "12");
    // Nested values come back as the framework's single-line JSON text.
    EXPECT_EQ (reread.getValue ("StandAlone"), juce::JSON::toString (file["StandAlone"], true));
    EXPECT_FALSE (reread.getValue ("StandAlone").containsChar ('\n'));
    EXPECT_EQ (juce::JSON::parse (reread.getValue ("StandAlone"))["audioSetup"]["tag"], juce::var ("DEVICESETUP"));
    EXPECT_EQ (reread.getValue ("namLibraryRoots"), juce::JSON::toString (file["namLibraryRoots"], true));
    EXPECT_EQ (reread.getValue ("broken"), "{not json");
}

struct ForeignFormatCase
{
    // Becomes the end of the test's name, where GoogleTest accepts letters, digits and
    // underscores.
    const char* name;
    juce::PropertiesFile::StorageFormat format;
};

class ForeignFormatTest : public SettingsFileTest, public ::testing::WithParamInterface<ForeignFormatCase>
{
};

// Files written by the framework's own properties file are read and, after the
// first change, rewritten as JSON.
TEST_P (ForeignFormatTest, FrameworkFilesAreReadAndRewrittenAsJson)
{
    {
        juce::PropertiesFile::Options o;
        o.applicationName = "Vandrel";
        o.filenameSuffix = ".cfg";
        // An absolute path here takes the place of the framework's default folder, and with the
        // name and suffix it leads to the file the store opens.
        o.folderName = OrbekSystem::getSettingsFolder().getFullPathName();
        o.storageFormat = GetParam().format;
        juce::PropertiesFile framework (o);
        framework.setValue ("Scale", "1.25");
        // XML inside a value is a hard case for the XML format, and must come back as the same
        // text.
        framework.setValue ("audio", "<DEVICESETUP deviceType=\"ALSA\"/>");
        ASSERT_TRUE (framework.save());
    }

    SettingsFile settings (options());
    EXPECT_TRUE (settings.isValidFile());
    EXPECT_EQ (settings.getValue ("Scale"), "1.25");
    EXPECT_EQ (settings.getValue ("audio"), "<DEVICESETUP deviceType=\"ALSA\"/>");
    EXPECT_FALSE (settings.needsToBeSaved()) << "reading binary or XML marks nothing as changed";

    settings.setValue ("Bubble", "0");
    ASSERT_TRUE (settings.save());
    const auto file = parsedFile();
    ASSERT_TRUE (file.isObject());
    EXPECT_EQ (file["Scale"], juce::var ("1.25"));
    EXPECT_EQ (file["Bubble"], juce::var ("0"));
    // A file that could be read is rewritten without a backup; those are for unreadable ones.
    EXPECT_FALSE (settings.getBackupFile().exists());
}

INSTANTIATE_TEST_SUITE_P (Formats,
                          ForeignFormatTest,
                          ::testing::Values (ForeignFormatCase { "binary", juce::PropertiesFile::storeAsBinary },
                                             ForeignFormatCase { "compressed", juce::PropertiesFile::storeAsCompressedBinary },
                                             ForeignFormatCase { "xml", juce::PropertiesFile::storeAsXML }),
                          [] (const auto& info) { return std::string (info.param.name); });

class OwnFormatTest : public SettingsFileTest, public ::testing::WithParamInterface<SettingsFile::StorageFormat>
{
};

TEST_P (OwnFormatTest, EveryFormatReadsBackWhatItWrote)
{
    const juce::String nested = "<DEVICESETUP deviceType=\"ALSA\"><CHILD a=\"1\"/></DEVICESETUP>";
    {
        SettingsFile settings (options (GetParam()));
        settings.setValue ("Scale", "1.5");
        settings.setValue ("StandAlone", "{\"windowX\":3}");
        settings.setValue ("audio", nested);
        // Spelled as UTF-8 bytes, so the result doesn't depend on the encoding the compiler
        // assumes for the source.
        settings.setValue ("unicode", juce::String (juce::CharPointer_UTF8 ("Gr\xc3\xbc\xc3\x9f")));
        ASSERT_TRUE (settings.save());
    }

    const auto head = settingsFile().loadFileAsString().substring (0, 4);
    // Indexed by the StorageFormat value, so the entries must follow the order of its enumerators:
    // binary, compressed, XML, JSON. JSON has one character, as what follows the brace is layout.
    const char* expectedHead[] = { "PROP", "CPRP", "<?xm", "{" };
    EXPECT_TRUE (head.startsWith (expectedHead[GetParam()])) << head;

    SettingsFile reread (options (GetParam()));
    EXPECT_EQ (reread.getValue ("Scale"), "1.5");
    EXPECT_EQ (juce::JSON::parse (reread.getValue ("StandAlone"))["windowX"], juce::var (3));
    EXPECT_EQ (reread.getValue ("audio"), nested);
    EXPECT_EQ (reread.getValue ("unicode"), juce::String (juce::CharPointer_UTF8 ("Gr\xc3\xbc\xc3\x9f")));
    EXPECT_EQ (reread.getAllProperties().getAllKeys(), juce::StringArray ({ "Scale", "StandAlone", "audio", "unicode" }));

    if (GetParam() != SettingsFile::storeAsJSON)
    {
        // The framework reads the same files.
        juce::PropertiesFile::Options o;
        o.applicationName = "Vandrel";
        o.filenameSuffix = ".cfg";
        o.folderName = dataFolder().getFullPathName();
        // No storage format is set: the framework tells the formats apart by their content when it
        // reads.
        juce::PropertiesFile framework (o);
        EXPECT_EQ (framework.getValue ("Scale"), "1.5");
        EXPECT_EQ (framework.getValue ("audio"), nested);
    }
}

INSTANTIATE_TEST_SUITE_P (Formats,
                          OwnFormatTest,
                          ::testing::Values (SettingsFile::storeAsBinary,
                                             SettingsFile::storeAsCompressedBinary,
                                             SettingsFile::storeAsXML,
                                             SettingsFile::storeAsJSON));

TEST_F (SettingsFileTest, BinaryFileStopsAtTheEndOfItsDataAndDropsEmptyKeys)
{
    ASSERT_TRUE (dataFolder().createDirectory().wasOk());
    // The header claims 7 entries but three pairs follow, so the reader must stop where the bytes
    // end. The pair with the empty key is dropped without losing "Bubble" behind it.
    ASSERT_TRUE (settingsFile().replaceWithData (binaryProperties ({ { "Scale", "2" }, { "", "x" }, { "Bubble", "1" } }, 7).getData(),
                                                 binaryProperties ({ { "Scale", "2" }, { "", "x" }, { "Bubble", "1" } }, 7).getSize()));

    SettingsFile settings (options());
    EXPECT_EQ (settings.getAllProperties().getAllKeys(), juce::StringArray ({ "Scale", "Bubble" }));
    EXPECT_EQ (settings.getValue ("Bubble"), "1");
}

TEST_F (SettingsFileTest, JsonLoadRewritesTheFileTwoSecondsLater)
{
    ASSERT_TRUE (dataFolder().createDirectory().wasOk());
    ASSERT_TRUE (settingsFile().replaceWithText ("{ \"Scale\": 1.5, \"flag\": true }"));

    SettingsFile settings (options());
    // Taken after the constructor, where the load starts the delay, so the measured wait is a
    // little short of the real one.
    const auto loaded = nowMs();
    EXPECT_EQ (settings.getValue ("Scale"), "1.5");
    // Loading JSON marks the store as changed even though no value was set, unlike a binary or XML
    // load.
    EXPECT_TRUE (settings.needsToBeSaved());
    EXPECT_TRUE (vandrel::test::pumpMessagesUntil ([&settings] { return ! settings.needsToBeSaved(); }));
    EXPECT_GE (nowMs() - loaded, 1990.0) << "rewritten before the delay ran out";
    EXPECT_EQ (parsedFile()["Scale"], juce::var ("1.5"));
}

struct UnreadableCase
{
    const char* name;
    const char* content;
};

class UnreadableFileTest : public SettingsFileTest, public ::testing::WithParamInterface<UnreadableCase>
{
};

TEST_P (UnreadableFileTest, IsKeptAsideBeforeItIsReplaced)
{
    ASSERT_TRUE (dataFolder().createDirectory().wasOk());
    ASSERT_TRUE (settingsFile().replaceWithText (GetParam().content));

    SettingsFile settings (options());
    EXPECT_EQ (settings.getAllProperties().size(), 0) << "loads as an empty store";

    // An older backup is replaced by the newer unreadable file.
    ASSERT_TRUE (settings.getBackupFile().replaceWithText ("older backup"));

    // The unreadable file has to reach the backup after this point, since the older backup was
    // only just written; saving does it.
    settings.setValue ("Scale", "1.0");
    ASSERT_TRUE (settings.save());
    EXPECT_EQ (settings.getBackupFile().loadFileAsString(), GetParam().content);
    EXPECT_EQ (parsedFile()["Scale"], juce::var ("1.0"));

    // Once kept, later saves leave the backup alone.
    settings.setValue ("Scale", "2.0");
    // The settings file is readable by now; backing it up again would overwrite the one copy of
    // the unreadable text.
    ASSERT_TRUE (settings.save());
    EXPECT_EQ (settings.getBackupFile().loadFileAsString(), GetParam().content);
}

// The cases fail at different depths: no known format, valid JSON that isn't an object, JSON cut
// inside a string, and a binary header with one byte of its four-byte count.
INSTANTIATE_TEST_SUITE_P (Files,
                          UnreadableFileTest,
                          ::testing::Values (UnreadableCase { "garbage", "this is no settings file" },
                                             UnreadableCase { "array", "[1, 2, 3]" },
                                             UnreadableCase { "truncated_json", "{ \"Scale\": \"1." },
                                             UnreadableCase { "truncated_binary", "PROP\x05" }),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST_F (SettingsFileTest, NothingIsSavedOverTheFileWhenItCouldNotBeLoaded)
{
    ASSERT_TRUE (dataFolder().createDirectory().wasOk());
    ASSERT_TRUE (settingsFile().replaceWithText ("{ \"Scale\": \"1.5\" }"));
    const auto stored = settingsFile().loadFileAsString();

    // A file stands where the private lock folder should be: the lock fails.
    ASSERT_TRUE (OrbekPlatform::PrivateTempFolder::getPath().replaceWithText ("in the way"));
    {
        // The block ends before the file is compared, so the save attempted by the destructor is
        // covered as well as the explicit one.
        SettingsFile settings (options());
        EXPECT_FALSE (settings.isValidFile());
        EXPECT_FALSE (settings.containsKey ("Scale"));
        settings.setValue ("Scale", "0.75");
        // Only 0.75 is in memory, so a save that went through would wipe out settings the store
        // never saw.
        EXPECT_FALSE (settings.save());
    }
    EXPECT_EQ (settingsFile().loadFileAsString(), stored);
}

class FailedWriteTest : public SettingsFileTest
{
protected:
    void SetUp() override
    {
        SettingsFileTest::SetUp();
        {
            // The store is destroyed before `stored` is read, so every test starts from a finished
            // file with one setting.
            SettingsFile settings (options());
            settings.setValue ("Scale", "1.5");
            ASSERT_TRUE (settings.save());
        }
        stored = settingsFile().loadFileAsString();
    }

    void expectStoredFileIntact()
    {
        EXPECT_EQ (settingsFile().loadFileAsString(), stored);
        // Counting entries catches a temporary file left behind by the failed save.
        EXPECT_EQ (dataFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), expectedEntries);
    }

    juce::String stored;
    int expectedEntries = 1;
};

TEST_F (FailedWriteTest, FullDiskLeavesTheOldFileAndRetriesLater)
{
    SettingsFile settings (options());
    // Far more than the 4096-byte limit allows, so the write must fail part way.
    settings.setValue ("StandAlone", juce::String::repeatedString ("x", 20000));

    // Writes past a small file-size limit fail like a full device, even as root.
    bool saved = true;
    {
        const vandrel::test::ScopedFileSizeLimit limit (4096);
        ASSERT_TRUE (limit.isActive());
        saved = settings.save();
    }

    EXPECT_FALSE (saved);
    EXPECT_TRUE (settings.needsToBeSaved());
    expectStoredFileIntact();

    // No value is set again: the change kept in memory is enough for the retry.
    EXPECT_TRUE (settings.save());
    EXPECT_EQ (parsedFile()["StandAlone"].toString().length(), 20000);
}

TEST_F (FailedWriteTest, ReplacementThatCannotBeRenamedIntoPlaceLeavesEverything)
{
    SettingsFile settings (options());
    settings.setValue ("Scale", "2.0");

    // The settings path turns into a folder with content: no rename can replace it.
    const auto moved = dataFolder().getChildFile ("kept.cfg");
    ASSERT_TRUE (settingsFile().moveFileTo (moved));
    ASSERT_TRUE (settingsFile().createDirectory().wasOk());
    ASSERT_TRUE (settingsFile().getChildFile ("inside").replaceWithText ("keep me"));

    EXPECT_FALSE (settings.save());
    EXPECT_EQ (settingsFile().getChildFile ("inside").loadFileAsString(), "keep me");
    EXPECT_EQ (moved.loadFileAsString(), stored);
    // The blocking folder and kept.cfg; a leftover temporary file would make three.
    EXPECT_EQ (dataFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 2);
}

TEST_F (FailedWriteTest, FileStandingWhereTheFolderShouldBeFailsTheSave)
{
    SettingsFile::Options o = options();
    // The folder path runs through Vandrel.cfg, a regular file, so it can't be created.
    o.folderName = dataFolder().getChildFile ("Vandrel.cfg").getChildFile ("sub").getFullPathName();
    SettingsFile settings (o);
    settings.setValue ("Scale", "3.0");
    EXPECT_FALSE (settings.save());
    expectStoredFileIntact();
}

TEST_F (SettingsFileTest, LinkedSettingsFileIsUpdatedWhereTheLinkPoints)
{
    const auto real = root.getChildFile ("dotfiles/Vandrel.cfg");
    ASSERT_TRUE (real.getParentDirectory().createDirectory().wasOk());
    ASSERT_TRUE (real.replaceWithText ("{ \"Scale\": \"1.0\" }"));
    ASSERT_TRUE (dataFolder().createDirectory().wasOk());
    ASSERT_TRUE (real.createSymbolicLink (settingsFile(), true));

    SettingsFile settings (options());
    EXPECT_EQ (settings.getValue ("Scale"), "1.0");
    settings.setValue ("Scale", "2.0");
    ASSERT_TRUE (settings.save());

    // Renaming a new file onto the link's own path would replace the link and leave the real file
    // at 1.0.
    EXPECT_TRUE (settingsFile().isSymbolicLink());
    EXPECT_EQ (juce::JSON::parse (real.loadFileAsString())["Scale"], juce::var ("2.0"));
}
