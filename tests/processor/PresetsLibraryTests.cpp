#include "tests/support/ScopedFileSizeLimit.h"
#include "tests/processor/BareProcessor.h"
#include "processor/settings/InstanceRegistry.h"
#include "processor/state/PresetsLibrary.h"
#include "tests/processor/FreshUserFolders.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <functional>
#include <sys/resource.h>

namespace
{
/** A processor with three parameters of the product's kinds. */
class ParameterHost : public vandrel::test::BareProcessor
{
public:
    ParameterHost()
    {
        juce::AudioProcessorValueTreeState::ParameterLayout layout;
        layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "input", 1 }, "Input",
                                                                 juce::NormalisableRange<float> (-20.0f, 20.0f, 0.1f), 0.0f));
        layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "threshold", 1 }, "Threshold",
                                                                 juce::NormalisableRange<float> (-100.0f, 0.0f, 0.1f), -80.0f));
        layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "eqActive", 1 }, "EQ", false));
        // The tree is built in the constructor body because it takes the finished layout and
        // registers the parameters with this processor.
        tree = std::make_unique<juce::AudioProcessorValueTreeState> (*this, nullptr, "STATE", std::move (layout));
    }

    // Takes the value in the parameter's own unit and converts it to the 0 to 1 range that hosts
    // use. For "input", 5.5 becomes (5.5 + 20) / 40 = 0.6375. It doesn't wait for the tree's state
    // to follow; turn() does.
    void set (const char* id, float plain)
    {
        auto* p = tree->getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (plain));
    }

    // Reads the parameter's live value, not the copy in the tree's state, so it is right at once
    // after a change. A bool parameter reads as 0 or 1.
    float get (const char* id) const { return tree->getRawParameterValue (id)->load(); }


    std::unique_ptr<juce::AudioProcessorValueTreeState> tree;
};

class PresetsLibraryTest : public vandrel::test::FreshUserFolders
{
protected:
    // The library goes first because it was given a raw pointer to the host's tree. The base class
    // comes last, when no object that works on the presets folder is left.
    void TearDown() override
    {
        library.reset();
        host.reset();
        FreshUserFolders::TearDown();
    }

    /** Builds the library the way the processor does, after writing `files`. */
    void start (std::initializer_list<std::pair<const char*, const char*>> files = {})
    {
        // Without files the folder is not created here. One test puts a plain file at that path
        // before calling start(), and creating the folder would then fail.
        if (files.size() > 0)
        {
            ASSERT_TRUE (presetsFolder().createDirectory().wasOk());
        }
        for (const auto& [name, content] : files)
            ASSERT_TRUE (presetsFolder().getChildFile (name).replaceWithText (content));

        host = std::make_unique<ParameterHost>();
        library = std::make_unique<PresetsLibrary>();
        library->init (host->tree.get(), &lock);
        // Extras travel as one flat list of keys and values. Each list the library applies becomes
        // a single string joined with "|", so the size of `applied` is the number of times extras
        // were applied.
        library->setExtraDataCallbacks ([this] { return extrasNow; },
                                        [this] (const juce::StringArray& e) { applied.add (e.joinIntoString ("|")); });
        library->setChangeCallback ([this] { ++changes; });
    }

    // Parses the stored file afresh, so a test sees what is on disk and not the library's memory.
    // Text that isn't valid JSON gives a void var, on which the callers' checks fail.
    juce::var presetJson (const juce::String& fileName) const
    {
        return juce::JSON::parse (presetsFolder().getChildFile (fileName).loadFileAsString());
    }

    // Gives each entry as "id:name", such as "101:A", so one comparison covers ids, shown names
    // and order.
    std::vector<std::string> userNames() const
    {
        std::vector<std::string> names;
        for (const auto& e : library->getUserPresetList())
            names.push_back (juce::String (e.id).toStdString() + ":" + e.name.toStdString());
        return names;
    }

    // Returns the id of the new entry, or -1 if the library refuses the name.
    int addCurrentSound (const juce::String& name)
    {
        return library->addUserPreset (name, host->tree->copyState(), extrasNow);
    }

    /** The parameter tree copies parameter values into its state on a timer,
        and at once whenever its state is copied, as a host's save does: the
        library sees every change so far, then what that posted has run. */
    void settle()
    {
        host->tree->copyState();
        vandrel::test::pumpPostedMessages();
    }

    /** Moves a knob and waits until the tree's state holds the new value. */
    void turn (const char* id, float plain)
    {
        host->set (id, plain);
        const bool copied = waitFor ([&]
                                     {
                                         const auto child = host->tree->state.getChildWithProperty ("id", id);
                                         // The tolerance absorbs the float rounding from the trip
                                         // to the 0 to 1 range and back.
                                         return std::abs (static_cast<double> (child.getProperty ("value")) - plain) < 1.0e-4;
                                     });
        ASSERT_TRUE (copied) << id;
    }

    static bool waitFor (const std::function<bool()>& condition)
    {
        return vandrel::test::pumpMessagesUntil (condition);
    }

    // The library gets the address of this lock in start(). As the first of these members it is
    // also the last to be destroyed, after the library.
    OrbekPlatform::NamedProcessLock lock { InstanceRegistry::lockName };
    std::unique_ptr<ParameterHost> host;
    std::unique_ptr<PresetsLibrary> library;
    // Stands for the sound's current extras. The library's getter returns whatever is here at the
    // time of the call, so a test sets it before the step that should store it.
    juce::StringArray extrasNow { "modelFile", "/models/a.nam", "irFile", "" };
    juce::StringArray applied;
    int changes = 0;
};

// Three keys match the host's parameters, the others are the name and the extras. None of the
// parameter values is a default, so a load that does nothing can't pass unnoticed.
const char* const crunch = R"({"presetName": "Crunch", "modelFile": "/m/crunch.nam", "irFile": "/ir/a.wav",
                              "input": 5.5, "threshold": -60, "eqActive": 1})";
} // namespace

TEST_F (PresetsLibraryTest, EmptyFolderGivesOnlyTheDefaultEntry)
{
    start();
    // start() got no files and so made no folder; the library has to create it itself.
    EXPECT_TRUE (presetsFolder().isDirectory());
    EXPECT_TRUE (library->getUserPresetList().empty());
    ASSERT_EQ (library->getFactoryPresetList().size(), 1u);
    EXPECT_EQ (library->getFactoryPresetList()[0].id, 0);
    EXPECT_EQ (library->getFactoryPresetList()[0].name, "default");
    EXPECT_EQ (library->getCurrentPreset().name, "default");
    EXPECT_FALSE (library->isUserPreset());
    EXPECT_FALSE (library->isModified());
}

TEST_F (PresetsLibraryTest, ScanOrdersFilesByNameIgnoringCaseAndSkipsUnreadableOnes)
{
    // The files are written out of order on purpose. "a.preset" and "A.preset" need a file system
    // that tells case apart, otherwise they would be one file.
    start ({ { "b.preset", R"({"input": 1})" },
             { "a.preset", R"({"input": 2})" },
             { "A.preset", R"({"input": 3})" },
             { "broken.preset", "{ not json" },
             { "nothing.preset", "null" },
             { "list.preset", "[1, 2]" },
             { "C.preset", R"({"presetName": "Shown name", "input": 4})" },
             { "notes.txt", R"({"input": 5})" } });

    // "A" comes before "a" when only case differs. Broken JSON and a bare null are skipped without
    // using up an id, and the .txt file is ignored. "Shown name" keeps the place of its file name
    // C, between b and list.
    EXPECT_EQ (userNames(), (std::vector<std::string> { "101:A", "102:a", "103:b", "104:Shown name", "105:list" }));
    // A JSON array parses, so it is listed under its file name, but it holds no parameters.
    EXPECT_EQ (library->getUserPresetList()[4].state.getNumChildren(), 0);
    EXPECT_EQ (library->getUserPresetList()[3].file, presetsFolder().getChildFile ("C.preset"));
}

TEST_F (PresetsLibraryTest, ReadingDropsUnknownParametersAndDefaultsNullValues)
{
    // "volume" is no parameter of the host and is dropped, which leaves two children. The null
    // "input" stays as 0.0, its default, and the extras are collected although parameters stand
    // between them.
    start ({ { "x.preset", R"({"modelFile": "/m.nam", "input": null, "volume": 3, "threshold": -50, "irFile": "/i.wav"})" } });
    ASSERT_EQ (library->getUserPresetList().size(), 1u);
    const auto& entry = library->getUserPresetList()[0];
    EXPECT_EQ (entry.extras, juce::StringArray ({ "modelFile", "/m.nam", "irFile", "/i.wav" }));
    ASSERT_EQ (entry.state.getNumChildren(), 2);
    EXPECT_EQ (entry.state.getChild (0).getProperty ("id"), juce::var ("input"));
    EXPECT_DOUBLE_EQ (static_cast<double> (entry.state.getChild (0).getProperty ("value")), 0.0);
    EXPECT_EQ (entry.state.getChild (1).getProperty ("id"), juce::var ("threshold"));
}

TEST_F (PresetsLibraryTest, SelectingLoadsStateAndExtrasAndTheFirstKnobMoveMarksModifiedOnce)
{
    start ({ { "Crunch.preset", crunch } });
    library->selectPreset (101, true);
    // Gives the tree's timer time to copy the loaded values into the state. If that late copy were
    // taken for a knob move, the modified check below would catch it.
    settle();

    EXPECT_EQ (library->getCurrentId(), 101);
    EXPECT_TRUE (library->isUserPreset());
    EXPECT_FLOAT_EQ (host->get ("input"), 5.5f);
    EXPECT_FLOAT_EQ (host->get ("threshold"), -60.0f);
    EXPECT_FLOAT_EQ (host->get ("eqActive"), 1.0f);
    EXPECT_EQ (applied, juce::StringArray ({ "modelFile|/m/crunch.nam|irFile|/ir/a.wav" }));
    EXPECT_FALSE (library->isModified()) << "loading alone is no change";
    // This one call comes from the load. The first knob move adds the second, and later moves add
    // none because the preset is already modified.
    EXPECT_EQ (changes, 1);

    host->set ("input", 7.0f);
    EXPECT_TRUE (waitFor ([this] { return library->isModified(); }));
    EXPECT_EQ (changes, 2);
    host->set ("input", 8.0f);
    settle();
    EXPECT_EQ (changes, 2);

    // An id that names nothing loads the default entry.
    library->selectPreset (555, true);
    settle();
    EXPECT_EQ (library->getCurrentId(), 0);
    // These are the parameters' own defaults, 0 and -80, so the default entry resets the sound
    // instead of leaving Crunch's values in place.
    EXPECT_FLOAT_EQ (host->get ("input"), 0.0f);
    EXPECT_FLOAT_EQ (host->get ("threshold"), -80.0f);
    EXPECT_FALSE (library->isModified());

    // Without load only the current id moves.
    library->selectPreset (101, false);
    EXPECT_EQ (library->getCurrentId(), 101);
    EXPECT_FLOAT_EQ (host->get ("input"), 0.0f);
}

TEST_F (PresetsLibraryTest, AddWritesAFileWithExactlyTheKeysInOrderAndDoesNotSelect)
{
    start();
    turn ("input", 2.5f);
    turn ("threshold", -100.0f);
    // The two turns may already have called back, so counting starts again and covers the add
    // alone.
    changes = 0;

    const int id = addCurrentSound ("Lead: A/B");
    EXPECT_EQ (id, 101);
    EXPECT_EQ (library->getCurrentId(), 0);
    EXPECT_EQ (changes, 0);

    // The colon and the slash are dropped from the file name, while presetName in the JSON keeps
    // them.
    const auto file = presetsFolder().getChildFile ("Lead AB.preset");
    ASSERT_TRUE (file.existsAsFile());
    const auto json = presetJson ("Lead AB.preset");
    ASSERT_TRUE (json.isObject());
    // The parsed object keeps its properties in the order of the file, so this list shows the
    // order in which the keys were written.
    const auto& props = json.getDynamicObject()->getProperties();
    juce::StringArray keys;
    for (const auto& p : props)
        keys.add (p.name.toString());
    juce::StringArray expected { "presetName", "modelFile", "irFile" };
    for (const auto& child : host->tree->copyState())
        expected.add (child.getProperty ("id").toString());
    // Three fixed keys plus three parameters. Without this check a state with no children would
    // make both lists short in the same way and still match.
    EXPECT_EQ (expected.size(), 6);
    EXPECT_EQ (keys.joinIntoString (","), expected.joinIntoString (",")) << "parameters in the tree's child order";
    EXPECT_EQ (json["presetName"], juce::var ("Lead: A/B"));
    EXPECT_EQ (json["modelFile"], juce::var ("/models/a.nam"));
    EXPECT_EQ (json["irFile"], juce::var (""));
    EXPECT_DOUBLE_EQ (static_cast<double> (json["input"]), 2.5);
    EXPECT_DOUBLE_EQ (static_cast<double> (json["threshold"]), -100.0);
    // The value has to be a JSON number; a string "2.5" would pass the comparison above by
    // conversion.
    EXPECT_TRUE (json["input"].isDouble() || json["input"].isInt());

    // The same name again shares the file, as before.
    EXPECT_EQ (addCurrentSound ("Lead: A/B"), 102);
    EXPECT_EQ (presetsFolder().getNumberOfChildFiles (juce::File::findFiles), 1);
}

TEST_F (PresetsLibraryTest, NewIdsFillTheFirstGap)
{
    start ({ { "a.preset", "{}" }, { "b.preset", "{}" }, { "c.preset", "{}" } });
    // Deleting acts on the current preset, so 102 is made current first. Its parameters needn't be
    // loaded for that.
    library->selectPreset (102, false);
    ASSERT_TRUE (library->deleteUserPreset());
    // Ids 101 and 103 are taken, so the freed 102 is used first. After that 101 to 103 are all
    // taken and the next one is 104.
    EXPECT_EQ (addCurrentSound ("d"), 102);
    EXPECT_EQ (addCurrentSound ("e"), 104);
}

TEST_F (PresetsLibraryTest, NamesWithNothingLegalAreRefused)
{
    start ({ { "Keep.preset", crunch } });
    library->selectPreset (101, true);
    settle();
    changes = 0;

    // An empty name, one of spaces only, and two made up only of characters that file names can't
    // hold: each leaves nothing to name a file with.
    for (const auto* name : { "", "   ", ":/\\?*", "\"<>|" })
    {
        EXPECT_EQ (addCurrentSound (name), -1) << "'" << name << "'";
    }
    EXPECT_EQ (library->getUserPresetList().size(), 1u);
    EXPECT_EQ (library->getCurrentId(), 101);
    EXPECT_EQ (changes, 0);
    // Folders are counted too, so a directory made by taking the slash in a name as a path would
    // show up.
    EXPECT_EQ (presetsFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}

TEST_F (PresetsLibraryTest, SaveWritesToTheFileThePresetCameFrom)
{
    // The file name differs from the presetName "Crunch" on purpose. A save that built its path
    // from the shown name would leave a second file.
    start ({ { "old-file-name.preset", crunch } });
    library->selectPreset (101, true);
    turn ("input", -3.0f);
    ASSERT_TRUE (library->isModified());
    changes = 0;

    extrasNow = { "modelFile", "/m/new.nam", "irFile", "/ir/b.wav" };
    library->saveUserPreset (host->tree->copyState(), extrasNow);
    EXPECT_FALSE (library->isModified());
    EXPECT_EQ (changes, 1);

    EXPECT_EQ (presetsFolder().getNumberOfChildFiles (juce::File::findFiles), 1) << "no Crunch.preset beside it";
    const auto json = presetJson ("old-file-name.preset");
    EXPECT_EQ (json["presetName"], juce::var ("Crunch"));
    EXPECT_EQ (json["modelFile"], juce::var ("/m/new.nam"));
    EXPECT_DOUBLE_EQ (static_cast<double> (json["input"]), -3.0);

    // Not a user preset: nothing happens.
    library->selectPreset (0, true);
    library->saveUserPreset (host->tree->copyState(), extrasNow);
    EXPECT_EQ (presetsFolder().getNumberOfChildFiles (juce::File::findFiles), 1);
}

TEST_F (PresetsLibraryTest, DeleteRemovesExactlyThePresetsOwnFileAndMovesToItsPredecessor)
{
    start ({ { "a.preset", "{}" }, { "b-file.preset", R"({"presetName": "b"})" }, { "c.preset", "{}" } });
    // Three files took 101 to 103, so this one is 104.
    const int weird = addCurrentSound ("we:ird/name");
    ASSERT_TRUE (presetsFolder().getChildFile ("weirdname.preset").existsAsFile());

    struct Step
    {
        int select;
        const char* goneFile;
        int currentAfter;
    };
    // The current id moves to the entry before the deleted one: 104 to 103, then 102 to 101. With
    // 101 gone no user preset comes before it, so the default entry 0 follows.
    for (const auto& step : { Step { weird, "weirdname.preset", 103 }, Step { 102, "b-file.preset", 101 },
                              Step { 101, "a.preset", 0 } })
    {
        library->selectPreset (step.select, false);
        // Reset after the selection, so that only a call made by the deletion itself would count.
        changes = 0;
        EXPECT_TRUE (library->deleteUserPreset());
        EXPECT_FALSE (presetsFolder().getChildFile (step.goneFile).exists()) << step.goneFile;
        EXPECT_EQ (library->getCurrentId(), step.currentAfter);
        EXPECT_EQ (changes, 0);
    }
    // The remaining entry keeps its id 103 although it is now the first in the list.
    EXPECT_EQ (userNames(), (std::vector<std::string> { "103:c" }));
    EXPECT_TRUE (presetsFolder().getChildFile ("c.preset").existsAsFile());

    // The default entry has no file and can't be deleted.
    library->selectPreset (0, false);
    EXPECT_FALSE (library->deleteUserPreset());
}

TEST_F (PresetsLibraryTest, DeleteThatCannotRemoveTheFileChangesNothing)
{
    start ({ { "a.preset", "{}" }, { "b.preset", "{}" } });
    library->selectPreset (102, false);

    // The preset's file turns into a folder with content: it can't be deleted, even as root.
    const auto file = presetsFolder().getChildFile ("b.preset");
    ASSERT_TRUE (file.deleteFile());
    ASSERT_TRUE (file.createDirectory().wasOk());
    ASSERT_TRUE (file.getChildFile ("inside").replaceWithText ("x"));

    // The entry must stay listed and current when its file can't be removed; otherwise it would
    // vanish now and the leftover would still stand in the folder.
    EXPECT_FALSE (library->deleteUserPreset());
    EXPECT_EQ (library->getCurrentId(), 102);
    EXPECT_EQ (library->getUserPresetList().size(), 2u);
    EXPECT_TRUE (file.getChildFile ("inside").existsAsFile());
}

TEST_F (PresetsLibraryTest, FailedWritesKeepStoredPresetsAndTheEntryInMemory)
{
    start ({ { "Crunch.preset", crunch } });
    // Kept as the reference for the failed writes below: the stored text has to survive them
    // unchanged.
    const auto stored = presetsFolder().getChildFile ("Crunch.preset").loadFileAsString();
    library->selectPreset (101, true);
    turn ("input", 9.0f);
    ASSERT_TRUE (library->isModified());

    // A full device: writes past a small size limit fail, even as root.
    {
        // The preset's JSON is far longer than 16 bytes, so the write can't finish. The braces end
        // the limit before the later steps, which write files of their own.
        const vandrel::test::ScopedFileSizeLimit limit (16);
        ASSERT_TRUE (limit.isActive());
        EXPECT_FALSE (library->saveUserPreset (host->tree->copyState(), extrasNow)) << "the caller is told";
    }
    EXPECT_TRUE (library->getLastWriteError().contains ("Crunch")) << library->getLastWriteError();

    EXPECT_EQ (presetsFolder().getChildFile ("Crunch.preset").loadFileAsString(), stored);
    EXPECT_EQ (presetsFolder().getNumberOfChildFiles (juce::File::findFiles, "*"), 1) << "no temporary file left";
    // The flag is cleared although the write failed, because the entry in memory took the new
    // sound. Callers learn of the failure from the return value and the error text.
    EXPECT_FALSE (library->isModified());
    EXPECT_DOUBLE_EQ (static_cast<double> (library->getCurrentPreset().state.getChild (0).getProperty ("value")), 9.0);

    // A replacement that can't be renamed into place: a folder stands at the target.
    const auto blocked = presetsFolder().getChildFile ("Blocked.preset");
    ASSERT_TRUE (blocked.createDirectory().wasOk());
    ASSERT_TRUE (blocked.getChildFile ("inside").replaceWithText ("keep"));
    const int id = addCurrentSound ("Blocked");
    // The add still returns a user id when its file can't be written, so the entry can be used
    // from memory.
    EXPECT_GT (id, 100);
    EXPECT_TRUE (library->getLastWriteError().contains ("Blocked")) << "the preset lasts only until the program closes";
    EXPECT_EQ (blocked.getChildFile ("inside").loadFileAsString(), "keep");
    EXPECT_EQ (presetsFolder().getChildFile ("Crunch.preset").loadFileAsString(), stored);

    // A write that succeeds clears the report.
    library->selectPreset (101, true);
    EXPECT_TRUE (library->saveUserPreset (host->tree->copyState(), extrasNow));
    EXPECT_TRUE (library->getLastWriteError().isEmpty());
}

TEST_F (PresetsLibraryTest, FileStandingWhereThePresetsFolderShouldBeLosesNothingInMemory)
{
    ASSERT_TRUE (dataFolder().createDirectory().wasOk());
    ASSERT_TRUE (presetsFolder().replaceWithText ("in the way"));
    start();
    EXPECT_TRUE (library->getUserPresetList().empty());

    const int id = addCurrentSound ("Lost file");
    // Nothing could be written, yet the entry exists in memory and can be selected and loaded.
    EXPECT_EQ (id, 101);
    library->selectPreset (id, true);
    EXPECT_EQ (library->getCurrentPreset().name, "Lost file");
    EXPECT_EQ (presetsFolder().loadFileAsString(), "in the way");
}

TEST_F (PresetsLibraryTest, AbSlotsSwitchAndCopy)
{
    start();
    turn ("input", 3.0f);

    // The first switch to B keeps the sound and makes B current.
    extrasNow = { "modelFile", "/a.nam" };
    library->switchAbSlot (1);
    EXPECT_EQ (library->getCurrentAbSlot(), 1);
    EXPECT_FLOAT_EQ (host->get ("input"), 3.0f);
    // Slot B was still empty, so there was nothing to load and no extras were applied.
    EXPECT_TRUE (applied.isEmpty());

    turn ("input", -4.0f);
    extrasNow = { "modelFile", "/b.nam" };
    library->switchAbSlot (0);
    // Leaving B stored -4 with b.nam, and A brings back its 3 with a.nam.
    EXPECT_FLOAT_EQ (host->get ("input"), 3.0f);
    EXPECT_EQ (applied, juce::StringArray ({ "modelFile|/a.nam" }));

    library->switchAbSlot (1);
    EXPECT_FLOAT_EQ (host->get ("input"), -4.0f);
    EXPECT_EQ (applied[1], "modelFile|/b.nam");

    library->switchAbSlot (1); // already current: nothing
    EXPECT_EQ (applied.size(), 2);

    // Copy B into A, then switching shows the same sound.
    library->copyAbSlot();
    EXPECT_EQ (library->getCurrentAbSlot(), 1);
    library->switchAbSlot (0);
    EXPECT_FLOAT_EQ (host->get ("input"), -4.0f);
    EXPECT_EQ (library->getCurrentId(), 0);
}

TEST_F (PresetsLibraryTest, AbSwitchKeepsThePresetAndItsModifiedFlag)
{
    start ({ { "Crunch.preset", crunch } });
    library->selectPreset (101, true);
    settle();
    library->switchAbSlot (1);
    settle();
    EXPECT_FALSE (library->isModified()) << "the sound did not change";

    turn ("input", 1.0f);
    EXPECT_TRUE (library->isModified());
    library->switchAbSlot (0);
    settle();
    EXPECT_EQ (library->getCurrentId(), 101);
    EXPECT_TRUE (library->isModified()) << "switching never clears the flag";
    // Slot A returns the preset's own 5.5 in place of B's 1.0. The sound matches the file again,
    // but the flag stays set.
    EXPECT_FLOAT_EQ (host->get ("input"), 5.5f);
}

TEST_F (PresetsLibraryTest, FactoryPresetsFollowTheDefaultEntry)
{
    start();
    // Builds a state by hand in the shape the tree uses: a root with one child per parameter,
    // holding "id" and "value". Factory presets are passed as this tree's binary form.
    juce::ValueTree state ("STATE");
    juce::ValueTree param ("PARAM");
    param.setProperty ("id", "input", nullptr).setProperty ("value", 4.0, nullptr);
    state.appendChild (param, nullptr);
    juce::MemoryOutputStream data;
    state.writeToStream (data);

    // The entry points into the stream's memory, so `data` must live through this call and must
    // not be written to in between.
    library->addFactoryPresets ({ FactoryPresetData { "Factory one", data.getData(), static_cast<int> (data.getDataSize()) } });
    ASSERT_EQ (library->getFactoryPresetList().size(), 2u);
    // Factory ids continue from the default entry's 0, well below the user ids from 101.
    EXPECT_EQ (library->getFactoryPresetList()[1].id, 1);
    library->selectPreset (1, true);
    settle();
    EXPECT_FLOAT_EQ (host->get ("input"), 4.0f);
    EXPECT_FALSE (library->isUserPreset());
}
