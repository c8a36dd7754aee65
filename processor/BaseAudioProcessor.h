#pragma once

#include "processor/state/FactoryPresetData.h"
#include "processor/settings/InstanceRegistry.h"
#include "processor/state/PresetsLibrary.h"
#include "processor/ProcessLoadMeter.h"
#include "processor/settings/SettingsFile.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

/** The maker's processor base: everything a product processor needs besides
    its signal chain: the CPU-load record, the parameter tree, the presets
    library with its A/B slots, the cross-instance registry, the settings file,
    the program list and the JSON plug-in state. */
class BaseAudioProcessor : public juce::AudioProcessor
{
public:
    explicit BaseAudioProcessor (const BusesProperties& buses);
    ~BaseAudioProcessor() override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    /** The program list is the factory list (its first entry is the default). */
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    /** The state block is JSON text: the current preset's name and flags, the
        product's own keys and every parameter's plain value. Message thread. */
    void getStateInformation (juce::MemoryBlock& destData) override;
    /** A block that is no JSON object changes nothing. Message thread. */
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
    PresetsLibrary& getPresetsLibrary() noexcept { return presetsLibrary; }
    InstanceRegistry& getInstanceRegistry() noexcept { return instanceRegistry; }
    /** Never null after construction. */
    OrbekSystem::SettingsFile* getSettingsFile() const noexcept { return settingsFile.get(); }
    ProcessLoadMeter& getLoadMeter() noexcept { return loadMeter; }

protected:
    /** The derived constructor hands over its parameter tree (it keeps
        ownership) and then calls postConstructor as its very last step. */
    void setValueTreeState (juce::AudioProcessorValueTreeState* tree) noexcept { parameterTree = tree; }
    void postConstructor();

private:
    ProcessLoadMeter loadMeter;
    juce::AudioProcessorValueTreeState* parameterTree = nullptr;
    PresetsLibrary presetsLibrary;
    InstanceRegistry instanceRegistry;
    std::unique_ptr<OrbekSystem::SettingsFile> settingsFile;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BaseAudioProcessor)
};
