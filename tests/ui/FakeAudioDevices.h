/*
 * Provides an audio driver family without hardware, so that a juce::AudioDeviceManager can be
 * opened in a test. makeFakeManager hands the device types to a manager and initialises it; the
 * manager then asks a type for names and for a device, and that device gets a copy of the type's
 * spec. Opening just records the requested channels, rate and buffer size, and the getters report
 * them back.
 */
#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <memory>

namespace vandrel::test
{
/** What a fake device offers. */
struct FakeDeviceSpec
{
    juce::StringArray inputs { "In 1", "In 2" };
    juce::StringArray outputs { "Out 1", "Out 2" };
    juce::Array<double> rates { 44100.0, 48000.0 };
    juce::Array<int> bufferSizes { 64, 128, 256, 512 };
    // Zero counts as set, so a spec can make the device claim 0 Hz; the value is reported whatever
    // open() stored.
    double reportedRate = -1.0; // below 0: the rate it was opened with
    // Compared exactly with the requested rate, so it must be the same double as an entry in
    // rates; the default of 0.0 matches none of the default rates.
    double failingRate = 0.0; // opening at this rate fails
};

/** A device that opens at once and never calls back: the settings panels
    only look at what it offers and what the manager chose. */
class FakeAudioDevice : public juce::AudioIODevice
{
public:
    FakeAudioDevice (const juce::String& name, const juce::String& typeName, FakeDeviceSpec specToUse)
        : juce::AudioIODevice (name, typeName), spec (std::move (specToUse)) {}

    juce::StringArray getOutputChannelNames() override { return spec.outputs; }
    juce::StringArray getInputChannelNames() override { return spec.inputs; }
    juce::Array<double> getAvailableSampleRates() override { return spec.rates; }
    juce::Array<int> getAvailableBufferSizes() override { return spec.bufferSizes; }
    int getDefaultBufferSize() override { return 512; }

    juce::String open (const juce::BigInteger& inputs, const juce::BigInteger& outputs, double rate, int buffer) override
    {
        // A refusal returns before a member changes. The non-empty string is what tells JUCE that
        // opening failed.
        if (rate == spec.failingRate)
            return "the device refuses " + juce::String (rate) + " Hz";
        activeInputs = inputs;
        activeOutputs = outputs;
        // Clears 256 bits from the first channel that the spec doesn't offer, so the active set
        // can't name a missing one: with two inputs a request for bits 0 to 3 leaves bits 0 and 1.
        activeInputs.setRange (spec.inputs.size(), 256, false);
        activeOutputs.setRange (spec.outputs.size(), 256, false);
        sampleRate = rate > 0.0 ? rate : 48000.0;
        bufferSize = buffer > 0 ? buffer : 512;
        opened = true;
        return {};
    }

    void close() override { opened = false; }
    bool isOpen() override { return opened; }
    void start (juce::AudioIODeviceCallback* callback) override
    {
        // The callback gets the device itself and may ask it for rate and buffer size, so open()
        // must have stored them by now.
        if (callback != nullptr)
            callback->audioDeviceAboutToStart (this);
        playing = true;
    }
    void stop() override { playing = false; }
    bool isPlaying() override { return playing; }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return bufferSize; }
    double getCurrentSampleRate() override { return spec.reportedRate >= 0.0 ? spec.reportedRate : sampleRate; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return activeOutputs; }
    juce::BigInteger getActiveInputChannels() const override { return activeInputs; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

private:
    FakeDeviceSpec spec;
    juce::BigInteger activeInputs, activeOutputs;
    double sampleRate = 48000.0;
    int bufferSize = 512;
    bool opened = false, playing = false;
};

/** A driver family with two devices, "Alpha" and "Beta". */
class FakeAudioDeviceType : public juce::AudioIODeviceType
{
public:
    FakeAudioDeviceType (const juce::String& name, bool separateInputsAndOutputs, FakeDeviceSpec specToUse = {})
        : juce::AudioIODeviceType (name), separate (separateInputsAndOutputs), spec (std::move (specToUse)) {}

    void scanForDevices() override {}
    juce::StringArray getDeviceNames (bool) const override { return { "Alpha", "Beta" }; }
    int getDefaultDeviceIndex (bool) const override { return 0; }
    int getIndexOfDevice (juce::AudioIODevice* device, bool) const override
    {
        // indexOf also gives -1 for a device whose name isn't in the list.
        return device == nullptr ? -1 : getDeviceNames (false).indexOf (device->getName());
    }
    bool hasSeparateInputsAndOutputs() const override { return separate; }

    juce::AudioIODevice* createDevice (const juce::String& outputName, const juce::String& inputName) override
    {
        // One device serves both directions: when the two names differ, the output name wins.
        const auto name = outputName.isNotEmpty() ? outputName : inputName;
        if (! getDeviceNames (false).contains (name))
            return nullptr;
        // The caller takes ownership of the raw pointer.
        return new FakeAudioDevice (name, getTypeName(), spec);
    }

private:
    bool separate;
    FakeDeviceSpec spec;
};

/** A manager whose only device types are fakes, opened on "Alpha". */
inline std::unique_ptr<juce::AudioDeviceManager> makeFakeManager (int inputs, int outputs,
                                                                  std::vector<std::unique_ptr<juce::AudioIODeviceType>> types)
{
    // Types must be added before initialise(), because a manager with an empty type list creates
    // the platform's own. The error text is dropped, so a manager comes back even when opening
    // failed.
    auto manager = std::make_unique<juce::AudioDeviceManager>();
    for (auto& type : types)
        manager->addAudioDeviceType (std::move (type));
    manager->initialise (inputs, outputs, nullptr, true);
    return manager;
}
} // namespace vandrel::test
