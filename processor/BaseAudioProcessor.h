#pragma once

#include "processor/ProcessLoadMeter.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

/** One factory preset a product ships: a name and a parameter tree in the
    framework's binary tree format. */
struct FactoryPresetData
{
    const char* name = nullptr;
    const void* data = nullptr;
    int size = 0;
};

/** The maker's processor base: everything a product processor needs besides
    its signal chain (CPU-load record, parameter tree access, program list and
    plug-in state). */
class BaseAudioProcessor : public juce::AudioProcessor
{
public:
    explicit BaseAudioProcessor (const BusesProperties& buses);
    ~BaseAudioProcessor() override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    /** Key/value pairs a preset stores besides its parameters. Message thread. */
    virtual juce::StringArray getExtraPresetData();
    /** Message thread. */
    virtual void applyExtraPresetData (const juce::StringArray& data);
    virtual std::vector<FactoryPresetData> getFactoryPresets() = 0;
    /** Adds the product's own keys to the plug-in state. */
    virtual void saveExtraState (juce::DynamicObject* state);
    /** Reads and removes the product's own keys from a state being restored. */
    virtual void loadExtraState (juce::DynamicObject* state);

    juce::AudioProcessorValueTreeState& getValueTreeState() const;
    ProcessLoadMeter& getLoadMeter() noexcept { return loadMeter; }

protected:
    /** The derived constructor hands over its parameter tree (it keeps
        ownership) and then calls postConstructor as its very last step. */
    void setValueTreeState (juce::AudioProcessorValueTreeState* tree) noexcept { parameterTree = tree; }
    void postConstructor();

private:
    ProcessLoadMeter loadMeter;
    juce::AudioProcessorValueTreeState* parameterTree = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BaseAudioProcessor)
};
