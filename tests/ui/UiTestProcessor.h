/*
 * Supplies the UI tests with a processor that has parameters and presets but no sound or editor of
 * its own. The constructor serialises one parameter state per factory preset, then hands the tree
 * to the base and finishes its setup; getFactoryPresets later lends out those stored bytes.
 * setGain and getGain are the tests' way to change the sound and to recognise it.
 */
#pragma once

#include "processor/BaseAudioProcessor.h"
#include "tests/support/MessagePump.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

namespace vandrel::test
{
/** A do-nothing processor on the real processor base: a parameter tree of
    two parameters, two factory presets and the real presets library,
    settings file and registry. */
class UiTestProcessor : public BaseAudioProcessor
{
public:
    UiTestProcessor()
        : BaseAudioProcessor (BusesProperties()
                                  .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                  .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
          tree (*this, nullptr, "STATE", createLayout())
    {
        for (const auto& [name, gain] : { std::pair<const char*, float> { "Clean", -6.0f }, { "Crunch", 6.0f } })
        {
            auto state = tree.copyState();
            // A ValueTree copy shares its data, so changing the child in this loop changes the
            // state that is written below.
            for (auto child : state)
                if (child.getProperty ("id").toString() == "gain")
                    child.setProperty ("value", gain, nullptr);
            // The stream lives for one iteration. Its destructor trims the block to the bytes
            // written, and that size is what getFactoryPresets reports.
            juce::MemoryOutputStream out (factoryData.emplace_back(), false);
            state.writeToStream (out);
            factoryNames.push_back (name);
        }
        // The tree is a member, so it does not exist yet while the base is constructed and is
        // handed over here. Both vectors are filled by now, so the presets are ready for
        // postConstructor.
        setValueTreeState (&tree);
        postConstructor();
    }

    const juce::String getName() const override { return "UiTest"; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    double getTailLengthSeconds() const override { return 0.0; }
    bool hasEditor() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }

    std::vector<FactoryPresetData> getFactoryPresets() override
    {
        std::vector<FactoryPresetData> presets;
        // The entries point into factoryData and copy nothing, so they are valid as long as this
        // processor lives and its vectors stay unchanged.
        for (size_t i = 0; i < factoryData.size(); ++i)
            presets.push_back ({ factoryNames[i], factoryData[i].getData(), (int) factoryData[i].getSize() });
        return presets;
    }

    /** Sets the gain as a host would and waits until the parameter tree's
        state (which the framework updates from a timer) has it. */
    void setGain (float decibels)
    {
        auto* parameter = tree.getParameter ("gain");
        // Hosts work with 0 to 1, so the decibels are converted: 12 in the range -24 to 24 becomes
        // 36 / 48 = 0.75.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (decibels));
        vandrel::test::pumpMessagesUntil ([this, decibels]
        {
            return (float) tree.state.getChildWithProperty ("id", "gain")["value"] == decibels;
        });
    }

    // Reads the live parameter value, which changes at once and does not wait for the tree's
    // state.
    float getGain() const { return tree.getRawParameterValue ("gain")->load(); }

private:
    static juce::AudioProcessorValueTreeState::ParameterLayout createLayout()
    {
        juce::AudioProcessorValueTreeState::ParameterLayout layout;
        layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "gain", 1 }, "Gain",
                                                                 juce::NormalisableRange<float> (-24.0f, 24.0f), 0.0f));
        layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "active", 1 }, "Active", true));
        return layout;
    }

    juce::AudioProcessorValueTreeState tree;
    std::vector<juce::MemoryBlock> factoryData;
    std::vector<const char*> factoryNames;
};

} // namespace vandrel::test
