#include "processor/loading/ImpulseResponseReader.h"

#include "dsp/IRConvolver.h"
#include "processor/loading/AudioFileImage.h"

#include <cmath>

namespace
{
ImpulseResponseReader::Problem fromImage (AudioFileImage::Problem p)
{
    using P = ImpulseResponseReader::Problem;
    switch (p)
    {
        case AudioFileImage::Problem::notAudioFile: return P::notAudioFile;
        case AudioFileImage::Problem::unsupportedFormat: return P::unsupportedFormat;
        case AudioFileImage::Problem::damaged:
        case AudioFileImage::Problem::none: break;
    }
    return P::damaged;
}
} // namespace

std::optional<ImpulseResponseReader::Result> ImpulseResponseReader::read (juce::InputStream& in, Problem* problem)
{
    Problem ignored = Problem::none;
    Problem& why = problem != nullptr ? *problem : ignored;
    why = Problem::damaged;

    // Never more than the convolver could use at any rate, whatever the
    // header claims.
    AudioFileImage::Problem imageProblem = AudioFileImage::Problem::none;
    double headerRate = 0.0;
    auto reader = AudioFileImage::open (
        in,
        [&headerRate] (double rate)
        {
            headerRate = rate;
            return static_cast<juce::int64> (IRConvolver::maxRawSamplesFor (rate));
        },
        &imageProblem);
    if (reader == nullptr)
    {
        // A rate outside the convolver's range leaves no frames to read.
        why = headerRate > 0.0 && ! IRConvolver::isSupportedFileSampleRate (headerRate) ? Problem::unsupportedRate
                                                                                        : fromImage (imageProblem);
        return std::nullopt;
    }

    const double rate = reader->sampleRate;
    const unsigned int numChannels = reader->numChannels;
    if (! IRConvolver::isSupportedFileSampleRate (rate))
    {
        why = Problem::unsupportedRate;
        return std::nullopt;
    }
    if (numChannels < 1 || numChannels > maximumChannels)
        return std::nullopt;

    const auto count = static_cast<int> (reader->lengthInSamples);
    if (count <= 0)
        return std::nullopt;

    juce::AudioBuffer<float> buffer (static_cast<int> (numChannels), count);
    if (! reader->read (&buffer, 0, count, 0, true, true))
        return std::nullopt;

    // A response with a NaN or an infinity in it turns every later sample of
    // the chain into one: such a file is as unreadable as a damaged one, and
    // so is one whose samples are far beyond any cabinet's.
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < count; ++i)
        {
            const float s = buffer.getSample (ch, i);
            if (! std::isfinite (s))
            {
                why = Problem::notFinite;
                return std::nullopt;
            }
            if (std::fabs (s) > maxSampleMagnitude)
            {
                why = Problem::outOfRange;
                return std::nullopt;
            }
        }

    why = Problem::none;
    return Result { IRConvolver::mixToMono (buffer.getArrayOfReadPointers(), static_cast<int> (numChannels), count), rate };
}
