#pragma once

#include "processor/OrbekNAMAudioProcessor.h"

#include <gtest/gtest.h>

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

namespace vandrel::test
{
/** A folder of its own for one test, removed afterwards. */
struct TemporaryFolder
{
    TemporaryFolder()
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getNonexistentChildFile ("vandrel-test", "", false))
    {
        folder.createDirectory();
    }
    // Declare the folder before whatever uses its files, so that it is destroyed last.
    ~TemporaryFolder() { folder.deleteRecursively(); }

    // Only builds the path; nothing is created on disk.
    juce::File file (const juce::String& name) const { return folder.getChildFile (name); }

    juce::File folder;
};

/** A Linear model of one tap: every sample is multiplied by `gain`. Its
    output can be checked by hand. */
inline juce::File writeGainModel (const juce::File& file, float gain, int inChannels = 1, int outChannels = 1)
{
    // With a receptive field of 1, no bias and a single weight, the output is gain * x: a gain of
    // 0.5 turns 0.1 into 0.05.
    juce::String json;
    json << "{\"version\":\"0.5.4\",\"architecture\":\"Linear\",\"config\":{\"receptive_field\":1,\"bias\":false,"
         << "\"in_channels\":" << inChannels << ",\"out_channels\":" << outChannels << "},"
         << "\"weights\":[" << juce::String (gain, 8) << "],\"sample_rate\":48000}";
    file.replaceWithText (json);
    return file;
}

/** A mono 32-bit float WAV file. */
inline juce::File writeWav (const juce::File& file, const std::vector<std::vector<float>>& channels, double sampleRate)
{
    // JUCE opens an existing file for appending, so an older version has to go first or its bytes
    // would stay at the front.
    file.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::OutputStream> stream (file.createOutputStream().release());
    // Each inner vector is one channel, so two of them give a stereo file.
    const int numChannels = static_cast<int> (channels.size());
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (stream.get(), sampleRate, static_cast<unsigned int> (numChannels), 32, {}, 0));
    if (writer == nullptr)
        return file;
    // Once created, the writer owns the stream. Without the release both pointers would delete it;
    // when creation fails, the stream is still ours and is freed on the early return.
    stream.release();
    // The first channel sets the length, so there must be at least one channel and the others must
    // be no shorter.
    const int length = static_cast<int> (channels[0].size());
    juce::AudioBuffer<float> buffer (numChannels, length);
    for (int ch = 0; ch < numChannels; ++ch)
        buffer.copyFrom (ch, 0, channels[static_cast<size_t> (ch)].data(), length);
    writer->writeFromAudioSampleBuffer (buffer, 0, length);
    return file;
}

/** Sets a parameter by its plain value, as a host would. */
inline void setPlainValue (juce::AudioProcessor& processor, const juce::String& id, float plainValue)
{
    // Searches the processor's own list instead of the value tree, so parameters kept outside the
    // tree, such as the tuner switch, are found too.
    for (auto* p : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p); ranged != nullptr && ranged->getParameterID() == id)
        {
            // Hosts pass values from 0 to 1. A bass of 12 dB on -20 to 20 is sent as 0.8.
            ranged->setValueNotifyingHost (ranged->convertTo0to1 (plainValue));
            return;
        }
    ADD_FAILURE() << "no parameter " << id;
}

// Takes the 0 to 1 value as it is, which suits switches: 0 is off and 1 is on. An unknown id
// records a failure, but the test goes on.
inline void setNormalisedValue (juce::AudioProcessor& processor, const juce::String& id, float value)
{
    for (auto* p : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p); ranged != nullptr && ranged->getParameterID() == id)
        {
            ranged->setValueNotifyingHost (value);
            return;
        }
    ADD_FAILURE() << "no parameter " << id;
}

/** A processor prepared with the given layout, rate and block size. */
inline std::unique_ptr<OrbekNAMAudioProcessor> makeProcessor (int inputs, int outputs, double rate = 48000.0, int block = 512)
{
    auto processor = std::make_unique<OrbekNAMAudioProcessor>();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::canonicalChannelSet (inputs));
    layout.outputBuses.add (juce::AudioChannelSet::canonicalChannelSet (outputs));
    // The layout is set before the prepare, so that buffers are sized for the right channels.
    EXPECT_TRUE (processor->setBusesLayout (layout));
    // prepareToPlay does not store the rate and block size in the JUCE base class; this call does,
    // as a host would.
    processor->setRateAndBufferSizeDetails (rate, block);
    processor->prepareToPlay (rate, block);
    return processor;
}

/** A buffer of `numChannels` holding `value` (or a ramp when value is NaN). */
inline juce::AudioBuffer<float> constantBuffer (int numChannels, int numSamples, float value)
{
    // The samples of a new AudioBuffer are not initialised, so each one is written.
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (ch, i, value);
    return buffer;
}

/** Waits (generously) until the requested files have loaded or failed; the
    next block plays what loaded (a model replacing another, live, a few
    blocks later). */
inline bool waitForLoads (const OrbekNAMAudioProcessor& processor)
{
    const auto deadline = juce::Time::getMillisecondCounter() + 30000;
    while (processor.getAssetStatus (OrbekNAMAudioProcessor::AssetKind::model).loading || processor.getAssetStatus (OrbekNAMAudioProcessor::AssetKind::impulseResponse).loading)
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return false;
        juce::Thread::sleep (1);
    }
    return true;
}

// Works in place: the output replaces the input. The buffer therefore needs enough channels for
// the larger of the two sides, two for a processor with mono input and stereo output.
inline void process (juce::AudioProcessor& processor, juce::AudioBuffer<float>& buffer)
{
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
}
} // namespace vandrel::test
