// A FIFO, a folder or a link to a FIFO where the product keeps its own files
// (the settings, a preset, the instance registry) is no file to read: the
// processor is made and deleted at once, and such a settings file is kept
// aside like any unreadable one. Each run is a child process, so a hang is
// that child's failure by its deadline, not a stuck test run.

#include "platform/PrivateTempFolder.h"
#include "processor/settings/DataFolders.h"
#include "processor/settings/InstanceRegistry.h"
#include "tests/processor/ChildRun.h"
#include "tests/processor/FreshUserFolders.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
enum class Place
{
    settings,
    preset,
    registry
};

enum class Kind
{
    fifo,
    folder,
    linkToFifo
};

struct SpecialCase
{
    const char* name;
    Place place;
    Kind kind;
};

class SpecialFiles : public vandrel::test::FreshUserFolders
{
protected:
    juce::File settingsFile() const { return dataFolder().getChildFile ("Vandrel.cfg"); }

    juce::File placeOf (Place place) const
    {
        switch (place)
        {
            case Place::settings: return settingsFile();
            case Place::preset: return presetsFolder().getChildFile ("Piped.preset");
            case Place::registry: return InstanceRegistry::getRegistryFile();
        }
        return {};
    }

    /** Puts the special file where `place` belongs. */
    void makeAt (Place place, Kind kind)
    {
        ASSERT_TRUE (dataFolder().createDirectory().wasOk());
        ASSERT_TRUE (presetsFolder().createDirectory().wasOk());
        const int folder = OrbekPlatform::PrivateTempFolder::openFolder (true);
        ASSERT_GE (folder, 0);
        ::close (folder);

        const auto target = placeOf (place).getFullPathName().toStdString();
        switch (kind)
        {
            case Kind::fifo: ASSERT_EQ (::mkfifo (target.c_str(), 0600), 0); break;
            case Kind::folder: ASSERT_EQ (::mkdir (target.c_str(), 0700), 0); break;
            case Kind::linkToFifo:
            {
                // The link's target lies elsewhere: in the registry's private
                // folder a link is refused outright, whatever it points to.
                const auto fifo = root.getChildFile ("elsewhere.fifo").getFullPathName().toStdString();
                ASSERT_EQ (::mkfifo (fifo.c_str(), 0600), 0);
                ASSERT_EQ (::symlink (fifo.c_str(), target.c_str()), 0);
                break;
            }
        }
    }

    static bool isRegular (const juce::File& file)
    {
        struct stat info {};
        return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
    }

    static bool isFifo (const juce::File& file)
    {
        struct stat info {};
        return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISFIFO (info.st_mode);
    }
};

class SpecialFileTest : public SpecialFiles, public ::testing::WithParamInterface<SpecialCase>
{
};
} // namespace

TEST_P (SpecialFileTest, ProcessorIsMadeAndDeletedWithoutWaitingOnIt)
{
    const auto& c = GetParam();
    makeAt (c.place, c.kind);
    // A good preset beside a FIFO one is still found.
    ASSERT_TRUE (presetsFolder().getChildFile ("Good.preset").replaceWithText ("{ \"gain\": 0.0 }"));

    vandrel::test::ChildRun child ({ VANDREL_OUTSIDE_DATA_CHILD, "processor" });
    ASSERT_TRUE (child.started());
    child.closeInput();
    EXPECT_TRUE (child.waitForOutput ("constructed", std::chrono::seconds (60))) << "waited on the special file";
    EXPECT_TRUE (child.waitForExit (std::chrono::seconds (60))) << "hung; it printed:\n" << child.printed();
    EXPECT_TRUE (child.exitedCleanly()) << child.ending() << "; it printed:\n" << child.printed();
    EXPECT_NE (child.printed().find ("destroyed"), std::string::npos) << child.printed();
    EXPECT_NE (child.printed().find ("preset Good\n"), std::string::npos) << child.printed();
    EXPECT_EQ (child.printed().find ("preset Piped"), std::string::npos) << child.printed();

    // What stood there is left alone (a settings FIFO is only moved aside by a save).
    if (c.kind != Kind::folder)
    {
        EXPECT_TRUE (isFifo (placeOf (c.place)) || isFifo (settingsFile().getSiblingFile ("Vandrel.cfg.bak")));
    }
}

INSTANTIATE_TEST_SUITE_P (
    Places, SpecialFileTest,
    ::testing::Values (SpecialCase { "settings_fifo", Place::settings, Kind::fifo },
                       SpecialCase { "settings_folder", Place::settings, Kind::folder },
                       SpecialCase { "settings_link_to_fifo", Place::settings, Kind::linkToFifo },
                       SpecialCase { "preset_fifo", Place::preset, Kind::fifo },
                       SpecialCase { "preset_link_to_fifo", Place::preset, Kind::linkToFifo },
                       SpecialCase { "registry_fifo", Place::registry, Kind::fifo },
                       SpecialCase { "registry_folder", Place::registry, Kind::folder },
                       SpecialCase { "registry_link_to_fifo", Place::registry, Kind::linkToFifo }),
    [] (const auto& info) { return std::string (info.param.name); });

namespace
{
struct KeptAsideCase
{
    const char* name;
    Kind kind;
    bool saves; // a folder can't be replaced by a file
};
} // namespace

TEST_F (SpecialFiles, SaveKeepsAFifoAsideLikeAnUnreadableFile)
{
    const KeptAsideCase cases[] = { { "a FIFO", Kind::fifo, true },
                                    { "a link to a FIFO", Kind::linkToFifo, true },
                                    { "a folder", Kind::folder, false } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        dataFolder().deleteRecursively();
        makeAt (Place::settings, c.kind);

        vandrel::test::ChildRun child ({ VANDREL_OUTSIDE_DATA_CHILD, "settings", "Scale", "1.5" });
        ASSERT_TRUE (child.started());
        EXPECT_TRUE (child.waitForOutput ("ready", std::chrono::seconds (60))) << "waited on the settings file";
        child.send ("go\n");
        EXPECT_TRUE (child.waitForExit (std::chrono::seconds (60))) << "hung; it printed:\n" << child.printed();
        EXPECT_EQ (child.exitedCleanly(), c.saves) << child.ending();

        if (c.saves)
        {
            // Read only once it is known to be a regular file: this process must not wait either.
            const bool replaced = isRegular (settingsFile()) && ! settingsFile().isSymbolicLink();
            ASSERT_TRUE (replaced);
            EXPECT_TRUE (settingsFile().loadFileAsString().contains ("\"Scale\": \"1.5\"")) << settingsFile().loadFileAsString();
            EXPECT_TRUE (isFifo (settingsFile().getSiblingFile ("Vandrel.cfg.bak"))) << "the FIFO (or its link) is kept aside";
        }
        else
        {
            EXPECT_TRUE (settingsFile().isDirectory());
        }
    }
}
