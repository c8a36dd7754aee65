#pragma once

#include "processor/loading/AudioFileImage.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <optional>
#include <vector>

/** Reads an impulse-response file into mono samples at the file's own rate,
    through JUCE's WAV and AIFF readers only, from an image of the file's
    format and samples alone (see AudioFileImage). It never reads more than
    the convolver can use, however long or odd the file claims to be. Loader
    thread (any thread but the audio one). */
class ImpulseResponseReader
{
public:
    struct Result
    {
        std::vector<float> samples;
        double sampleRate = 0.0;
    };

    enum class Problem
    {
        none,
        notAudioFile,
        unsupportedFormat,
        damaged,         // chunks, channel counts, or no samples at all
        unsupportedRate, // outside 8 to 768 kHz
        notFinite,       // a NaN or an infinity
        outOfRange       // a sample beyond maxSampleMagnitude
    };

    /** More channels than this is a damaged header, not a cabinet. */
    static constexpr unsigned int maximumChannels = AudioFileImage::maxChannels;

    /** Real cabinet responses peak near full scale, the loudest a few dB
        over it; 16 (+24 dB) leaves ample room for those, and it keeps the
        8192-tap sum of a full-scale input finite and far from the float
        limit, where a sample of 1e6 or 3e38 would pin the output at the clip
        or make it overflow. */
    static constexpr float maxSampleMagnitude = 16.0f;

    /** The mono samples averaged over the channels, from the bytes of such a
        file, or nothing for one that can't be read; *problem (when given)
        says why. */
    static std::optional<Result> read (juce::InputStream& in, Problem* problem = nullptr);
};
