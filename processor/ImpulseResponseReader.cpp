#include "processor/ImpulseResponseReader.h"

#include "dsp/IRConvolver.h"

#include <cmath>

std::optional<ImpulseResponseReader::Result> ImpulseResponseReader::read (const juce::File& file)
{
    if (! file.existsAsFile())
        return std::nullopt;

    juce::AudioFormatManager formats;
    formats.registerFormat (new juce::WavAudioFormat(), true);
    formats.registerFormat (new juce::AiffAudioFormat(), false);

    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    if (reader == nullptr)
        return std::nullopt;

    const double rate = reader->sampleRate;
    const unsigned int numChannels = reader->numChannels;
    if (! IRConvolver::isSupportedFileSampleRate (rate) || numChannels < 1 || numChannels > maximumChannels)
        return std::nullopt;

    // The header's length is only a claim: never read past what the file could
    // hold, nor more than the convolver could ever use at any rate.
    const auto length = static_cast<juce::int64> (static_cast<juce::int32> (reader->lengthInSamples));
    const auto bytesPerFrame = static_cast<juce::int64> (numChannels) * juce::jmax (1U, reader->bitsPerSample / 8);
    const auto framesInFile = file.getSize() / bytesPerFrame;
    const auto useful = static_cast<juce::int64> (IRConvolver::maxRawSamplesFor (rate));
    const auto count = static_cast<int> (juce::jmin (length, framesInFile, useful));
    if (count <= 0)
        return std::nullopt;

    juce::AudioBuffer<float> buffer (static_cast<int> (numChannels), count);
    if (! reader->read (&buffer, 0, count, 0, true, true))
        return std::nullopt;

    return Result { IRConvolver::mixToMono (buffer.getArrayOfReadPointers(), static_cast<int> (numChannels), count), rate };
}
