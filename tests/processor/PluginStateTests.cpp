#include "tests/processor/FreshUserFolders.h"
#include "tests/processor/ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <random>

using namespace vandrel::test;

namespace
{
// The order matters, because the restore test pairs this list by index with its own table of
// values.
const char* const parameterIds[] = { "input", "output", "threshold", "noiseGateActive", "eqActive",
                                     "irActive", "bass", "middle", "treble" };

// Text that doesn't parse gives a void var, so a caller that needs an object has to check for one.
juce::var stateOf (juce::AudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return juce::JSON::parse (block.toString());
}

// JUCE keeps properties in the order they were added, so comparing the joined keys checks their
// order as well as their names. Anything but an object gives an empty list.
juce::StringArray keysOf (const juce::var& object)
{
    juce::StringArray keys;
    if (auto* o = object.getDynamicObject())
        for (const auto& p : o->getProperties())
            keys.add (p.name.toString());
    return keys;
}

// The size leaves out the terminating zero, so the processor gets the bare text just as a host
// would hand it over.
void restore (juce::AudioProcessor& processor, const juce::String& text)
{
    processor.setStateInformation (text.toRawUTF8(), static_cast<int> (text.getNumBytesAsUTF8()));
}

// Reads the parameter in its own units and not as 0 to 1, with a switch as 0 or 1. The ID must
// exist, since the pointer isn't checked.
float plainValue (OrbekNAMAudioProcessor& processor, const char* id)
{
    return processor.getValueTreeState().getRawParameterValue (id)->load();
}

class PluginStateTest : public FreshUserFolders
{
protected:
    void SetUp() override
    {
        // The base class goes first, because both files are written below its root folder.
        FreshUserFolders::SetUp();
        modelFile = writeGainModel (root.getChildFile ("amp.nam"), 0.5f);
        irFile = writeWav (root.getChildFile ("cab.wav"), { { 1.0f, 0.5f, 0.25f } }, 48000.0);
    }

    /** A processor playing the model and impulse response, as after a block. */
    std::unique_ptr<OrbekNAMAudioProcessor> playingProcessor()
    {
        auto processor = makeProcessor (2, 2);
        processor->setModelFile (modelFile);
        EXPECT_TRUE (waitForLoads (*processor));
        processor->setImpulseResponseFile (irFile);
        EXPECT_TRUE (waitForLoads (*processor));
        auto buffer = constantBuffer (2, 512, 0.1f);
        process (*processor, buffer);
        EXPECT_EQ (processor->getAssetStatus (OrbekNAMAudioProcessor::AssetKind::model).loaded, modelFile);
        EXPECT_EQ (processor->getAssetStatus (OrbekNAMAudioProcessor::AssetKind::impulseResponse).loaded, irFile);
        return processor;
    }

    juce::File modelFile, irFile;
};
} // namespace

TEST_F (PluginStateTest, FreshProcessorWritesTheDefaultShape)
{
    OrbekNAMAudioProcessor processor;
    const auto state = stateOf (processor);
    ASSERT_TRUE (state.isObject());

    // Six fixed keys come first, then one for each parameter in the order of the tree.
    juce::StringArray expected { "presetName", "userPreset", "modifiedPreset", "modelFile", "irFile", "tunerMute" };
    for (const auto& child : processor.getValueTreeState().copyState())
        expected.add (child.getProperty ("id").toString());
    EXPECT_EQ (keysOf (state).joinIntoString (","), expected.joinIntoString (","));
    // The list above grows with the tree, so it would accept a new parameter unnoticed. The fixed
    // count of 6 + 9 fails then, as a reminder to extend parameterIds.
    EXPECT_EQ (keysOf (state).size(), 15);

    EXPECT_EQ (state["presetName"], juce::var ("default"));
    EXPECT_EQ (state["userPreset"], juce::var (false));
    EXPECT_EQ (state["modifiedPreset"], juce::var (false));
    EXPECT_EQ (state["modelFile"], juce::var (""));
    EXPECT_EQ (state["irFile"], juce::var (""));
    EXPECT_EQ (state["tunerMute"], juce::var (false));
    EXPECT_FALSE (state.getDynamicObject()->hasProperty ("tuner"));

    for (const auto* id : parameterIds)
    {
        auto* p = processor.getValueTreeState().getParameter (id);
        ASSERT_TRUE (state.getDynamicObject()->hasProperty (id)) << id;
        // The default is stored as 0 to 1, so it is converted to the parameter's own units, which
        // are what the state holds.
        EXPECT_DOUBLE_EQ (static_cast<double> (state[id]), p->convertFrom0to1 (p->getDefaultValue())) << id;
    }
}

TEST_F (PluginStateTest, StateOfOneProcessorRestoresIntoAnother)
{
    auto source = playingProcessor();
    auto& library = source->getPresetsLibrary();
    const int lead = library.addUserPreset ("Lead", source->getValueTreeState().copyState(), source->getExtraPresetData());
    library.selectPreset (lead, true);

    const float values[] = { 3.5f, -2.0f, -42.5f, 0.0f, 1.0f, 0.0f, 6.0f, -7.5f, 12.0f };
    for (size_t i = 0; i < std::size (parameterIds); ++i)
        setPlainValue (*source, parameterIds[i], values[i]);
    source->tunerMute = true;

    juce::MemoryBlock block;
    source->getStateInformation (block);
    EXPECT_TRUE (library.isModified()) << "moving knobs after loading the preset";

    // The second processor shares the presets folder, so it knows "Lead" too.
    auto target = makeProcessor (2, 2);
    int filesChanged = 0;
    target->setFilesChangedCallback ([&] { ++filesChanged; });
    target->setStateInformation (block.getData(), static_cast<int> (block.getSize()));

    EXPECT_EQ (target->getPresetsLibrary().getCurrentPreset().name, "Lead");
    EXPECT_EQ (target->getPresetsLibrary().getCurrentId(), lead);
    EXPECT_TRUE (target->getPresetsLibrary().isModified());
    EXPECT_TRUE (target->tunerMute.load());
    EXPECT_EQ (target->getAssetStatus (OrbekNAMAudioProcessor::AssetKind::model).requested, modelFile);
    EXPECT_EQ (target->getAssetStatus (OrbekNAMAudioProcessor::AssetKind::impulseResponse).requested, irFile);
    EXPECT_EQ (filesChanged, 1);
    for (size_t i = 0; i < std::size (parameterIds); ++i)
        EXPECT_FLOAT_EQ (plainValue (*target, parameterIds[i]), values[i]) << parameterIds[i];

    // Once it plays the files, it writes the same state back.
    auto buffer = constantBuffer (2, 512, 0.1f);
    process (*target, buffer);
    EXPECT_EQ (juce::JSON::toString (stateOf (*target)), juce::JSON::toString (juce::JSON::parse (block.toString())));
}

TEST_F (PluginStateTest, MissingFilesAndUnknownPresetsKeepWhatIsCurrent)
{
    auto processor = playingProcessor();
    auto& library = processor->getPresetsLibrary();
    const int lead = library.addUserPreset ("Lead", processor->getValueTreeState().copyState(), {});
    const int rhythm = library.addUserPreset ("Rhythm", processor->getValueTreeState().copyState(), {});
    // A user preset that shares its name with the factory's default entry.
    const int userDefault = library.addUserPreset ("default", processor->getValueTreeState().copyState(), {});
    ASSERT_EQ (library.getFactoryPresetList().front().name, "default");
    library.selectPreset (lead, true);

    struct Case
    {
        const char* state;
        int expectedId;
    };
    for (const auto& c : { Case { R"({"presetName": "default", "userPreset": false})", lead },
                           Case { R"({"presetName": "Nowhere", "userPreset": true})", lead },
                           Case { R"({"presetName": "Lead", "userPreset": false})", lead },
                           Case { R"({"presetName": "Rhythm", "userPreset": true})", rhythm },
                           Case { R"({"presetName": "Rhythm", "userPreset": false})", lead },
                           Case { R"({"presetName": "Rhythm"})", lead },
                           Case { R"({"presetName": "default", "userPreset": true})", userDefault },
                           Case { R"({"presetName": "Rhythm", "userPreset": "yes"})", rhythm },
                           Case { R"({"presetName": "Rhythm", "userPreset": 0})", lead } })
    {
        library.selectPreset (lead, false);
        restore (*processor, juce::String (c.state).replace ("}", ", \"modelFile\": \"/gone.nam\", \"irFile\": \"\"}"));
        EXPECT_EQ (library.getCurrentId(), c.expectedId) << c.state;
        const auto model = processor->getAssetStatus (OrbekNAMAudioProcessor::AssetKind::model);
        EXPECT_EQ (model.loaded, modelFile) << "a missing file keeps the current one playing";
        EXPECT_EQ (model.saved, juce::File ("/gone.nam")) << "and is still the choice a save keeps";
        EXPECT_EQ (processor->getAssetStatus (OrbekNAMAudioProcessor::AssetKind::impulseResponse).loaded, irFile);
    }
}

TEST_F (PluginStateTest, PartialStatesLoadAndUnknownKeysAreKept)
{
    OrbekNAMAudioProcessor processor;
    // Moved away from its default so that the reset shows: a parameter the state leaves out goes
    // back to its default, while an absent tunerMute keeps its value.
    setPlainValue (processor, "bass", 5.0f);
    processor.tunerMute = true;

    restore (processor, R"({"input": 4.5, "eqActive": true, "someFutureKey": 7})");

    EXPECT_FLOAT_EQ (plainValue (processor, "input"), 4.5f);
    EXPECT_FLOAT_EQ (plainValue (processor, "eqActive"), 1.0f);
    EXPECT_FLOAT_EQ (plainValue (processor, "bass"), 0.0f) << "parameters absent from the state take their defaults";
    EXPECT_FLOAT_EQ (plainValue (processor, "threshold"), -80.0f);
    EXPECT_TRUE (processor.tunerMute.load()) << "an absent tunerMute leaves it";
    // With no presetName in the state, the selection stays on the entry a new processor starts
    // with.
    EXPECT_EQ (processor.getPresetsLibrary().getCurrentId(), 0);

    const auto state = stateOf (processor);
    // A key the processor doesn't know is carried through to the next save, so loading and saving
    // doesn't drop it.
    EXPECT_EQ (state["someFutureKey"], juce::var (7));
    for (const auto* id : parameterIds)
    {
        // eqActive came in as true but must go out as a number like the other parameters.
        ASSERT_TRUE (state[id].isDouble() || state[id].isInt()) << id << " written as " << juce::JSON::toString (state[id]).toStdString();
        EXPECT_FLOAT_EQ (static_cast<float> (state[id]), plainValue (processor, id)) << id;
    }

    // Written back and read again, the partial state means the same.
    OrbekNAMAudioProcessor second;
    restore (second, juce::JSON::toString (state));
    for (const auto* id : parameterIds)
        EXPECT_FLOAT_EQ (plainValue (second, id), plainValue (processor, id)) << id;

    // A value that is no number is the parameter's default.
    setPlainValue (second, "threshold", -30.0f);
    setPlainValue (second, "output", 5.0f);
    setPlainValue (second, "middle", 5.0f);
    setPlainValue (second, "noiseGateActive", 0.0f);
    restore (second, R"({"threshold": null, "output": "loud", "middle": [3], "noiseGateActive": {}, "input": 2})");
    EXPECT_FLOAT_EQ (plainValue (second, "threshold"), -80.0f);
    EXPECT_FLOAT_EQ (plainValue (second, "output"), 0.0f);
    EXPECT_FLOAT_EQ (plainValue (second, "middle"), 0.0f);
    EXPECT_FLOAT_EQ (plainValue (second, "noiseGateActive"), 1.0f);
    EXPECT_FLOAT_EQ (plainValue (second, "input"), 2.0f);
    // The default is written back as a number, so the null doesn't survive a save.
    EXPECT_EQ (stateOf (second)["threshold"], juce::var (-80.0));
}

TEST_F (PluginStateTest, StateSavedBeforeAnyAudioKeepsTheFiles)
{
    juce::MemoryBlock block;
    playingProcessor()->getStateInformation (block);

    // A host that restores a project and saves it again before processing.
    auto target = makeProcessor (2, 2);
    target->setStateInformation (block.getData(), static_cast<int> (block.getSize()));
    const auto files = juce::StringArray { "modelFile", modelFile.getFullPathName(), "irFile", irFile.getFullPathName() };
    EXPECT_EQ (stateOf (*target)["modelFile"], juce::var (modelFile.getFullPathName()));
    EXPECT_EQ (stateOf (*target)["irFile"], juce::var (irFile.getFullPathName()));
    EXPECT_EQ (target->getExtraPresetData(), files);
    EXPECT_TRUE (waitForLoads (*target));

    auto buffer = constantBuffer (2, 512, 0.1f);
    process (*target, buffer);
    EXPECT_EQ (target->getExtraPresetData(), files);

    // A request that fails once tried is never saved: the playing file is.
    const auto broken = root.getChildFile ("broken.nam");
    ASSERT_TRUE (broken.replaceWithText ("{ \"version\": "));
    const auto badIr = root.getChildFile ("broken.wav");
    ASSERT_TRUE (badIr.replaceWithText ("RIFF"));
    target->setModelFile (broken);
    EXPECT_TRUE (waitForLoads (*target));
    target->setImpulseResponseFile (badIr);
    EXPECT_TRUE (waitForLoads (*target));
    process (*target, buffer);
    EXPECT_EQ (target->getAssetStatus (OrbekNAMAudioProcessor::AssetKind::model).loaded, modelFile);
    EXPECT_EQ (stateOf (*target)["modelFile"], juce::var (modelFile.getFullPathName()));
    EXPECT_EQ (stateOf (*target)["irFile"], juce::var (irFile.getFullPathName()));
    EXPECT_EQ (target->getExtraPresetData(), files);
}

TEST_F (PluginStateTest, GarbageAndTruncatedStatesChangeNothing)
{
    auto processor = playingProcessor();
    setPlainValue (*processor, "middle", -3.0f);
    processor->tunerMute = true;
    int changes = 0;
    processor->getPresetsLibrary().setChangeCallback ([&] { ++changes; });

    juce::MemoryBlock good;
    processor->getStateInformation (good);
    const auto before = good.toString();
    changes = 0;

    std::vector<juce::MemoryBlock> blocks;
    for (const auto* text : { "", "[]", "null", "42", "\"text\"", "{", "{\"input\": ", "not json at all" })
        blocks.emplace_back (text, std::strlen (text));
    blocks.emplace_back (good.getData(), good.getSize() / 2);
    blocks.emplace_back (good.getData(), good.getSize() - 2);
    std::mt19937 random (7);
    juce::MemoryBlock noise (4096);
    for (size_t i = 0; i < noise.getSize(); ++i)
        noise[i] = static_cast<char> (random());
    blocks.push_back (noise);
    juce::String deep = juce::String::repeatedString ("[", 200000) + juce::String::repeatedString ("]", 200000);
    blocks.emplace_back (deep.toRawUTF8(), deep.getNumBytesAsUTF8());
    juce::String deepObject = "{\"a\":" + juce::String::repeatedString ("{\"a\":", 100000);
    blocks.emplace_back (deepObject.toRawUTF8(), deepObject.getNumBytesAsUTF8());

    for (const auto& block : blocks)
    {
        processor->setStateInformation (block.getData(), static_cast<int> (block.getSize()));
        juce::MemoryBlock after;
        processor->getStateInformation (after);
        EXPECT_EQ (after.toString(), before) << "block of " << block.getSize() << " bytes";
    }
    processor->setStateInformation (nullptr, 10);
    EXPECT_EQ (changes, 0);
    EXPECT_EQ (processor->getAssetStatus (OrbekNAMAudioProcessor::AssetKind::model).requested, modelFile);
}

TEST_F (PluginStateTest, HugeStatesAreHandled)
{
    OrbekNAMAudioProcessor processor;

    juce::MemoryOutputStream out;
    // The name is 1048576 characters long, and the path below, "/x" repeated 524288 times, has the
    // same length. Together with the 5000 keys they pass the 2097152 bytes asserted below.
    out << "{\"presetName\": \"" << juce::String::repeatedString ("n", 1 << 20) << "\", \"input\": 2.5";
    for (int i = 0; i < 5000; ++i)
        out << ", \"key" << i << "\": " << i;
    out << ", \"modelFile\": \"" << juce::String::repeatedString ("/x", 1 << 19) << "\"}";
    const auto text = out.toString();
    ASSERT_GT (text.getNumBytesAsUTF8(), 2u << 20);

    restore (processor, text);
    EXPECT_FLOAT_EQ (plainValue (processor, "input"), 2.5f);
    // No preset has that name, so the selection stays where it was, while the input value beside
    // it is still applied.
    EXPECT_EQ (processor.getPresetsLibrary().getCurrentId(), 0);

    const auto state = stateOf (processor);
    // The six fixed keys, the nine parameters and all 5000 unknown keys make 5015, so none is lost
    // to the size of the state.
    EXPECT_EQ (keysOf (state).size(), 6 + 9 + 5000);
    EXPECT_EQ (state["key4999"], juce::var (4999));
}

TEST_F (PluginStateTest, ProgramListIsTheFactoryList)
{
    auto processor = makeProcessor (2, 2);
    auto& library = processor->getPresetsLibrary();
    EXPECT_EQ (processor->getNumPrograms(), 1);
    EXPECT_EQ (processor->getProgramName (0), "default");
    EXPECT_EQ (processor->getProgramName (1), "");
    EXPECT_EQ (processor->getProgramName (-1), "");

    const int lead = library.addUserPreset ("Lead", processor->getValueTreeState().copyState(), {});
    // Set after the preset was saved, so the checks below can tell whether a program change
    // reloaded anything.
    setPlainValue (*processor, "input", 6.0f);
    library.selectPreset (lead, false);
    EXPECT_EQ (processor->getCurrentProgram(), 0) << "user presets are not programs";

    // Program 0 is what getCurrentProgram has just reported. Choosing it again must not load the
    // factory entry over the user preset, so "Lead" and the input of 6 both stay.
    processor->setCurrentProgram (0);
    EXPECT_EQ (library.getCurrentId(), lead);
    EXPECT_FLOAT_EQ (plainValue (*processor, "input"), 6.0f);

    processor->setCurrentProgram (7); // names nothing: the default entry is loaded
    EXPECT_EQ (library.getCurrentId(), 0);
    EXPECT_FLOAT_EQ (plainValue (*processor, "input"), 0.0f);
    // Renaming has no effect, since the program names are those of the factory list.
    processor->changeProgramName (0, "renamed");
    EXPECT_EQ (processor->getProgramName (0), "default");
}

TEST_F (PluginStateTest, ProcessorRegistersReadsServiceUrlAndSavesSettingsOnDestruction)
{
    ASSERT_TRUE (dataFolder().createDirectory().wasOk());
    ASSERT_TRUE (dataFolder().getChildFile ("Vandrel.cfg").replaceWithText (R"({"ServiceURL": "http://127.0.0.1:9"})"));
    {
        OrbekNAMAudioProcessor first, second;
        EXPECT_EQ (second.getSettingsFile()->getValue ("ServiceURL"), "http://127.0.0.1:9");
        EXPECT_EQ (first.getInstanceRegistry().getOwnSlot(), 1);
        EXPECT_EQ (second.getInstanceRegistry().getOwnSlot(), 2);
        ASSERT_NE (first.getSettingsFile(), nullptr);
        EXPECT_EQ (first.getSettingsFile()->getFile(), dataFolder().getChildFile ("Vandrel.cfg"));
        first.getSettingsFile()->setValue ("Scale", "1.25");
        EXPECT_TRUE (presetsFolder().isDirectory());
    }
    const auto saved = juce::JSON::parse (dataFolder().getChildFile ("Vandrel.cfg").loadFileAsString());
    EXPECT_EQ (saved["Scale"], juce::var ("1.25"));
    EXPECT_EQ (saved["ServiceURL"], juce::var ("http://127.0.0.1:9"));
    EXPECT_FALSE (InstanceRegistry::getRegistryFile().exists()) << "the last instance removed the registry";

    OrbekNAMAudioProcessor withoutOverride;
    dataFolder().getChildFile ("Vandrel.cfg").deleteFile();
    OrbekNAMAudioProcessor fresh;
    EXPECT_EQ (fresh.getSettingsFile()->getValue ("ServiceURL"), "");
}
