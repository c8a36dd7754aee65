/*
 * Saves and restores the state of the built plug-in through JUCE's VST3 hosting. One test carries
 * a full state from one instance to another and compares parameters and JSON; the other feeds
 * damaged JSON to an instance and expects its state to stay as it was. Both use HostStateBlock to
 * reach the JSON inside the host's XML, and leave the wrapper's trailer intact when they replace
 * that JSON.
 */
#include "tests/processor/FreshUserFolders.h"
#include "tests/processor/ProcessorTestSupport.h"
#include "tests/processor/Vst3TestHost.h"

#include <gtest/gtest.h>

using namespace vandrel::test;

namespace
{
void playOneBlock (juce::AudioPluginInstance& plugin)
{
    // Silent stereo input of 256 frames, the block size the instances here are loaded with.
    juce::AudioBuffer<float> buffer (2, 256);
    buffer.clear();
    juce::MidiBuffer midi;
    plugin.processBlock (buffer, midi);
}

class Vst3StateTest : public FreshUserFolders
{
};
} // namespace

TEST_F (Vst3StateTest, StateOutOfOnePluginIntoASecondReadsBackTheSame)
{
    const auto modelFile = writeGainModel (root.getChildFile ("amp.nam"), 0.5f);
    const auto irFile = writeWav (root.getChildFile ("cab.wav"), { { 1.0f, 0.25f } }, 48000.0);

    auto source = loadBuiltPlugin (48000.0, 256);
    ASSERT_NE (source, nullptr);
    source->prepareToPlay (48000.0, 256);

    const HostStateBlock fresh (stateOf (*source));
    ASSERT_TRUE (fresh.parsed().isObject()) << "the component state is the plug-in's JSON";
    EXPECT_EQ (fresh.parsed()["presetName"], juce::var ("default"));

    // Hand the plug-in its files and the tuner mute through a state, as a
    // project would, then move every parameter as a host would.
    auto wanted = fresh.parsed();
    // parsed() builds a new object on each call, so these edits leave fresh as it was.
    wanted.getDynamicObject()->setProperty ("modelFile", modelFile.getFullPathName());
    wanted.getDynamicObject()->setProperty ("irFile", irFile.getFullPathName());
    wanted.getDynamicObject()->setProperty ("tunerMute", true);
    const auto withFiles = fresh.withJson (wanted);
    source->setStateInformation (withFiles.getData(), static_cast<int> (withFiles.getSize()));
    playOneBlock (*source);

    const float normalised[] = { 0.6f, 0.3f, 0.25f, 0.0f, 1.0f, 0.0f, 0.7f, 0.45f, 0.9f };
    const auto& params = source->getParameters();
    // The table covers the first nine parameters; the host's list may hold more.
    ASSERT_GE (params.size(), 9);
    for (int i = 0; i < 9; ++i)
        params[i]->setValueNotifyingHost (normalised[i]);

    // Kept whole because target gets these exact bytes; saved only takes them apart for reading.
    const auto block = stateOf (*source);
    const HostStateBlock saved (block);
    const auto savedJson = saved.parsed();
    ASSERT_TRUE (savedJson.isObject());
    EXPECT_EQ (savedJson["modelFile"], juce::var (modelFile.getFullPathName()));
    EXPECT_EQ (savedJson["irFile"], juce::var (irFile.getFullPathName()));
    EXPECT_EQ (savedJson["tunerMute"], juce::var (true));
    EXPECT_EQ (savedJson["modifiedPreset"], juce::var (true));

    auto target = loadBuiltPlugin (48000.0, 256);
    ASSERT_NE (target, nullptr);
    target->prepareToPlay (48000.0, 256);
    target->setStateInformation (block.getData(), static_cast<int> (block.getSize()));
    playOneBlock (*target);

    // Compared with what source reports, not with the table, so a parameter that snaps to steps
    // still matches.
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR (target->getParameters()[i]->getValue(), params[i]->getValue(), 1.0e-6) << params[i]->getName (100);

    const HostStateBlock readBack (stateOf (*target));
    // Compared as text because two juce::var objects are equal only when they share the same
    // instance. Key order and number formatting must therefore match too.
    EXPECT_EQ (juce::JSON::toString (readBack.parsed()), juce::JSON::toString (savedJson));

    source->releaseResources();
    target->releaseResources();
}

TEST_F (Vst3StateTest, DamagedComponentStateChangesNothing)
{
    auto plugin = loadBuiltPlugin (48000.0, 256);
    ASSERT_NE (plugin, nullptr);
    plugin->getParameters()[0]->setValueNotifyingHost (0.8f);

    const auto before = stateOf (*plugin);
    const HostStateBlock parts (before);
    ASSERT_TRUE (parts.parsed().isObject());

    // In turn: valid JSON that isn't an object, an object cut short, and text that isn't JSON.
    for (const auto* garbage : { "[]", "{\"input\": ", "no json" })
    {
        // Built by hand because withJson serialises a juce::var and so can't write broken text.
        juce::MemoryOutputStream component;
        component << garbage;
        component.write (parts.trailer.getData(), parts.trailer.getSize());

        // A copy, as parts.xml is the template for the next pass too.
        juce::XmlElement copy (*parts.xml);
        auto* element = copy.getChildByName ("IComponent");
        element->deleteAllTextElements();
        element->addTextElement (component.getMemoryBlock().toBase64Encoding());
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (copy, block);

        plugin->setStateInformation (block.getData(), static_cast<int> (block.getSize()));
        EXPECT_NEAR (plugin->getParameters()[0]->getValue(), 0.8f, 1.0e-6) << garbage;
        // The plug-in is reused across passes but compared with the first snapshot, so a change
        // made by any of them shows.
        EXPECT_EQ (HostStateBlock (stateOf (*plugin)).json, parts.json) << garbage;
    }
}
