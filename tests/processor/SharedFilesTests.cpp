// Several instances share the settings file and the presets folder: a save
// by one keeps what the others wrote, and leftovers of interrupted writes
// are cleared under the lock every writer holds.

#include "platform/AtomicFileWriter.h"
#include "processor/settings/DataFolders.h"
#include "processor/settings/InstanceRegistry.h"
#include "processor/settings/SettingsFile.h"
#include "tests/processor/ChildRun.h"
#include "tests/processor/FreshUserFolders.h"
#include "tests/processor/ProcessorTestSupport.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <atomic>
#include <sys/stat.h>
#include <thread>

using OrbekSystem::SettingsFile;

namespace
{
// Each test puts one or more stores on the same Vandrel.cfg and then reads the file back through a
// fresh store. Within a test the stores meet through that file and the lock's name; no values pass
// between them in memory.
class SharedSettingsTest : public vandrel::test::FreshUserFolders
{
protected:
    /** One instance's store, with a lock object of its own as another
        processor instance (or process) would have. */
    struct Instance
    {
        explicit Instance (SettingsFile::StorageFormat format)
        {
            auto o = SettingsFile::Options::forProduct (OrbekSystem::getSettingsFolder(), &lock);
            // A negative delay leaves the moment of each write to the explicit save() calls, and
            // the order of steps in the tests depends on that. The save-at-once test uses 0
            // instead.
            o.millisecondsBeforeSaving = -1;
            o.storageFormat = format;
            settings = std::make_unique<SettingsFile> (o);
        }

        // Declared before `settings` because the options carry its address: members are destroyed
        // in reverse order, so the store goes first and its lock after it.
        OrbekPlatform::NamedProcessLock lock { InstanceRegistry::lockName };
        std::unique_ptr<SettingsFile> settings;
    };

    juce::File settingsFile() const { return dataFolder().getChildFile ("Vandrel.cfg"); }
};
} // namespace

// Runs the same sequence once per storage format. Each save has to apply just the keys its own
// store changed or removed to what is on disk at that moment, not write back the full set it
// loaded.
TEST_F (SharedSettingsTest, EachSaveKeepsWhatTheOtherInstancesWrote)
{
    for (const auto format : { SettingsFile::storeAsJSON, SettingsFile::storeAsXML, SettingsFile::storeAsBinary,
                               SettingsFile::storeAsCompressedBinary })
    {
        // The previous pass left a file in another format, with Scale at 2.0 and no ServiceURL.
        settingsFile().deleteFile();
        {
            // The inner scope ends this store before a and b load, so it has no part in the merges
            // that follow.
            Instance first (format);
            first.settings->setValue ("Scale", "1.0");
            first.settings->setValue ("Bubble", "1");
            first.settings->setValue ("ServiceURL", "http://127.0.0.1:1");
            ASSERT_TRUE (first.settings->save());
        }

        // Both load Scale 1.0, Bubble 1 and the URL before either saves, so each holds a stale
        // copy once the other has written.
        Instance a (format), b (format);
        a.settings->setValue ("Scale", "1.5");
        // b still holds this key in memory. If b's save wrote its whole set, the key would come
        // back.
        a.settings->removeValue ("ServiceURL");
        ASSERT_TRUE (a.settings->save());

        // b read the file before a's save; its untouched keys don't undo a's.
        b.settings->setValue ("Bubble", "0");
        // b changes one loaded key and adds a new one. The file should then hold Scale 1.5 from a,
        // and Bubble 0 and namLibraryRoots from b.
        b.settings->setValue ("namLibraryRoots", "/music/amps");
        ASSERT_TRUE (b.settings->save());
        EXPECT_EQ (b.settings->getValue ("Scale"), "1.5") << "the store holds the merged set";

        Instance reader (format);
        EXPECT_EQ (reader.settings->getValue ("Scale"), "1.5") << format;
        EXPECT_EQ (reader.settings->getValue ("Bubble"), "0") << format;
        EXPECT_EQ (reader.settings->getValue ("namLibraryRoots"), "/music/amps") << format;
        EXPECT_FALSE (reader.settings->containsKey ("ServiceURL")) << "a removal by one instance stays: " << format;

        // The same key changed by both: the last save wins.
        a.settings->setValue ("Scale", "0.75");
        // Both changes are pending before the first save, so b's save finds 0.75 on disk for a key
        // it changed itself and must still write 2.0.
        b.settings->setValue ("Scale", "2.0");
        ASSERT_TRUE (a.settings->save());
        ASSERT_TRUE (b.settings->save());
        Instance last (format);
        EXPECT_EQ (last.settings->getValue ("Scale"), "2.0") << format;
        // a loaded Bubble as 1 and never touched it; its second save must not put that back over
        // b's 0.
        EXPECT_EQ (last.settings->getValue ("Bubble"), "0") << format;
    }
}

// The prefixes keep the key sets apart (a0 to a39, b0 to b39), so a missing key means that one
// save overwrote the other's result, not that two values competed.
TEST_F (SharedSettingsTest, SavesOnTwoThreadsAtOnceLoseNoKeys)
{
    Instance a (SettingsFile::storeAsJSON), b (SettingsFile::storeAsJSON);
    // Each thread holds its own store; the process lock is the only thing shared.
    auto run = [] (Instance& instance, const char* prefix)
    {
        // Saving after every key gives 40 write cycles per thread, and as many chances for one to
        // fall between the other's read and write.
        for (int i = 0; i < 40; ++i)
        {
            instance.settings->setValue (juce::String (prefix) + juce::String (i), i);
            instance.settings->save();
        }
    };
    // std::ref is needed because std::thread copies its arguments, and an Instance can't be
    // copied: it holds a unique_ptr.
    std::thread first (run, std::ref (a), "a");
    std::thread second (run, std::ref (b), "b");
    first.join();
    second.join();

    Instance reader (SettingsFile::storeAsJSON);
    for (int i = 0; i < 40; ++i)
    {
        EXPECT_TRUE (reader.settings->containsKey ("a" + juce::String (i))) << i;
        EXPECT_TRUE (reader.settings->containsKey ("b" + juce::String (i))) << i;
    }
}

TEST_F (SharedSettingsTest, SaveAtOnceNeverWaitsForTheProcessLockInsideTheStoresOwn)
{
    // The store's own lock is held while a change is made; waiting there for
    // the process lock, which another instance may hold while it waits for
    // this store, could deadlock. The save comes as soon as the lock is free.
    OrbekPlatform::NamedProcessLock ownLock { InstanceRegistry::lockName };
    auto o = SettingsFile::Options::forProduct (OrbekSystem::getSettingsFolder(), &ownLock);
    // With 0 a change asks for its save immediately, which brings setValue itself up against the
    // process lock.
    o.millisecondsBeforeSaving = 0;
    SettingsFile settings (o);

    OrbekPlatform::NamedProcessLock otherInstance { InstanceRegistry::lockName };
    // `held` tells the test that the lock is taken, `release` tells the holder to let go. The
    // holder thread both enters and exits the lock.
    std::atomic<bool> held { false }, release { false };
    std::thread holder ([&] {
        otherInstance.enter();
        held = true;
        while (! release)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        otherInstance.exit();
    });
    while (! held)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));

    // If this call waited for the process lock, `release` would never be set and the test would
    // hang here.
    settings.setValue ("Scale", "1.5");
    EXPECT_TRUE (settings.needsToBeSaved()) << "nothing was written while the other held the lock";
    release = true;
    holder.join();

    // The postponed save needs the message loop, so this thread pumps it until the store has
    // nothing left to write.
    EXPECT_TRUE (vandrel::test::pumpMessagesUntil ([&settings] { return ! settings.needsToBeSaved(); }));
    Instance reader (SettingsFile::storeAsJSON);
    EXPECT_EQ (reader.settings->getValue ("Scale"), "1.5");
}

TEST_F (SharedSettingsTest, TemporaryFilesOfInterruptedWritesAreRemovedUnderTheLock)
{
    ASSERT_TRUE (dataFolder().createDirectory().wasOk());
    ASSERT_TRUE (presetsFolder().createDirectory().wasOk());
    // The names follow one pattern: a dot, the target's file name, a dot and six letters or
    // digits. They cover mixed case, a space in the name and digits alone.
    const juce::File leftovers[] = { dataFolder().getChildFile (".Vandrel.cfg.a1B2c3"), presetsFolder().getChildFile (".Lead.preset.Zz9x0Q"),
                                     presetsFolder().getChildFile (".Old one.preset.000000") };
    for (const auto& f : leftovers)
        ASSERT_TRUE (f.replaceWithText ("half a write"));
    // "short" has five characters, so that name misses the six-character pattern. Lead.preset is
    // the finished file that one of the leftovers is named after.
    const juce::File keep[] = { dataFolder().getChildFile (".Vandrel.cfg.short"), presetsFolder().getChildFile ("Lead.preset") };
    for (const auto& f : keep)
        ASSERT_TRUE (f.replaceWithText ("{}"));

    {
        Instance instance (SettingsFile::storeAsJSON);
        instance.settings->setValue ("Scale", "1.0");
        ASSERT_TRUE (instance.settings->save());
    }
    // Constructing a processor scans the presets under the lock.
    auto processor = vandrel::test::makeProcessor (2, 2);

    for (const auto& f : leftovers)
        EXPECT_FALSE (f.exists()) << f.getFileName();
    for (const auto& f : keep)
        EXPECT_TRUE (f.exists()) << f.getFileName();
}

// Each child gets a key and value of its own, such as key7 and 7. A child that wrote back its
// stale copy would drop the keys of those that saved before it.
TEST_F (SharedSettingsTest, SixteenProcessesChangingOneKeyEachLoseNone)
{
    // All of them read the file first, then all save at once.
    std::vector<std::unique_ptr<vandrel::test::ChildRun>> children;
    for (int i = 0; i < 16; ++i)
    {
        children.push_back (std::make_unique<vandrel::test::ChildRun> (
            std::vector<std::string> { VANDREL_OUTSIDE_DATA_CHILD, "settings", "key" + std::to_string (i), std::to_string (i) }));
        ASSERT_TRUE (children.back()->started());
    }
    // This loop is a barrier: no child gets "go" until all have printed "ready". Sending it in the
    // same loop would let early children save before later ones had read the file.
    for (auto& child : children)
        ASSERT_TRUE (child->waitForOutput ("ready", std::chrono::seconds (60))) << child->printed();
    for (auto& child : children)
        child->send ("go\n");
    for (auto& child : children)
    {
        ASSERT_TRUE (child->waitForExit (std::chrono::seconds (60)));
        EXPECT_TRUE (child->exitedCleanly()) << child->ending();
    }

    Instance reader (SettingsFile::storeAsJSON);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ (reader.settings->getValue ("key" + juce::String (i)), juce::String (i)) << i;
}

TEST_F (SharedSettingsTest, WrittenFilesKeepTheirModeOrGetTheUsersUmask)
{
    struct Case
    {
        const char* what;
        mode_t umask;
        // Signed so that -1 can mark the missing file; it is cast back to mode_t for chmod.
        int existingMode; // -1: no file yet
        mode_t expected;
    };
    // A new file gets 0666 without the mask's bits: 022 gives 0644 and 077 gives 0600. A replaced
    // file keeps its mode whatever the mask is, so the last case expects 0644 where a new file
    // would get 0600.
    const Case cases[] = {
        { "new file, umask 022", 022, -1, 0644 },
        { "new file, umask 077", 077, -1, 0600 },
        { "replacing a 0600 file", 022, 0600, 0600 },
        { "replacing a 0644 file", 077, 0644, 0644 },
    };

    ASSERT_TRUE (dataFolder().createDirectory().wasOk());
    const auto file = dataFolder().getChildFile ("Vandrel.cfg");
    // umask can't be read without being set, so this call sets 022 and keeps the user's value for
    // the end of the test. The mask belongs to the whole process.
    const auto userMask = ::umask (022);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        file.deleteFile();
        if (c.existingMode >= 0)
        {
            ASSERT_TRUE (file.replaceWithText ("old"));
            // chmod isn't subject to the umask, so the starting mode is exact whatever mode the
            // file was created with.
            ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), static_cast<mode_t> (c.existingMode)), 0);
        }

        ::umask (c.umask);
        const juce::MemoryBlock bytes ("{}", 2);
        // The result is kept and asserted after the mask is back at 022: a failing ASSERT returns
        // at once and would leave the case's mask, such as 077, in force.
        const bool written = OrbekPlatform::replaceFileContent (file, bytes);
        ::umask (022);
        ASSERT_TRUE (written);

        struct stat info {};
        ASSERT_EQ (::stat (file.getFullPathName().toRawUTF8(), &info), 0);
        // st_mode also holds the file type; the mask leaves the permission bits, so 0100644
        // becomes 0644.
        EXPECT_EQ (info.st_mode & 07777, c.expected) << std::oct << (info.st_mode & 07777);
        EXPECT_EQ (file.loadFileAsString(), "{}");
    }

    ::umask (userMask);
}
