#include "processor/ImpulseResponseReader.h"

#include "dsp/IRConvolver.h"
#include "processor/AudioFileImage.h"

#include <cmath>

std::optional<ImpulseResponseReader::Result> ImpulseResponseReader::read (const juce::File& file)
{
    if (! file.existsAsFile())
        return std::nullopt;

    juce::FileInputStream in (file);
    if (! in.openedOk())
        return std::nullopt;
    return read (in);
}

std::optional<ImpulseResponseReader::Result> ImpulseResponseReader::read (juce::InputStream& in)
{
    // Never more than the convolver could use at any rate, whatever the
    // header claims.
    auto reader = AudioFileImage::open (in, [] (double rate) { return static_cast<juce::int64> (IRConvolver::maxRawSamplesFor (rate)); });
    if (reader == nullptr)
        return std::nullopt;

    const double rate = reader->sampleRate;
    const unsigned int numChannels = reader->numChannels;
    if (! IRConvolver::isSupportedFileSampleRate (rate) || numChannels < 1 || numChannels > maximumChannels)
        return std::nullopt;

    const auto count = static_cast<int> (reader->lengthInSamples);
    if (count <= 0)
        return std::nullopt;

    juce::AudioBuffer<float> buffer (static_cast<int> (numChannels), count);
    if (! reader->read (&buffer, 0, count, 0, true, true))
        return std::nullopt;

    // A response with a NaN or an infinity in it turns every later sample of
    // the chain into one: such a file is as unreadable as a damaged one.
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < count; ++i)
            if (! std::isfinite (buffer.getSample (ch, i)))
                return std::nullopt;

    return Result { IRConvolver::mixToMono (buffer.getArrayOfReadPointers(), static_cast<int> (numChannels), count), rate };
}
