/*
 * Plays the part of an audio device at a fixed 48 kHz, so a test can pass it to
 * audioDeviceAboutToStart and then make the block callbacks on its own thread. Its answers come
 * from the three constructor numbers or from constants, and nothing changes after construction.
 * Because start drops the callback it is given, a block arrives only when the test sends one.
 */
#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

namespace vandrel::test
{
/** A clocked device that never runs: the tests call the holder as its driver would. */
class FakeDevice : public juce::AudioIODevice
{
public:
    FakeDevice (int inputs, int outputs, int blockSize)
        : juce::AudioIODevice ("fake", "Fake"), numInputs (inputs), numOutputs (outputs), bufferSize (blockSize) {}

    juce::StringArray getOutputChannelNames() override { return names (numOutputs); }
    juce::StringArray getInputChannelNames() override { return names (numInputs); }
    juce::Array<double> getAvailableSampleRates() override { return { 48000.0 }; }
    juce::Array<int> getAvailableBufferSizes() override { return { bufferSize }; }
    int getDefaultBufferSize() override { return bufferSize; }
    // An empty string is how JUCE reports success, so opening works for whatever channels, rate or
    // size are asked for.
    juce::String open (const juce::BigInteger&, const juce::BigInteger&, double, int) override { return {}; }
    void close() override {}
    bool isOpen() override { return true; }
    void start (juce::AudioIODeviceCallback*) override {}
    void stop() override {}
    bool isPlaying() override { return true; }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return bufferSize; }
    double getCurrentSampleRate() override { return 48000.0; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return bits (numOutputs); }
    juce::BigInteger getActiveInputChannels() const override { return bits (numInputs); }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

private:
    static juce::StringArray names (int count)
    {
        juce::StringArray result;
        for (int i = 0; i < count; ++i)
            result.add ("ch " + juce::String (i + 1));
        return result;
    }

    // Sets the lowest bits, one for each active channel: a count of 2 sets bits 0 and 1, and a
    // count of 0 leaves the set empty.
    static juce::BigInteger bits (int count)
    {
        juce::BigInteger result;
        result.setRange (0, count, true);
        return result;
    }

    int numInputs, numOutputs, bufferSize;
};
} // namespace vandrel::test
