#pragma once

#include "processor/AudioFileImage.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <optional>
#include <vector>

/** Reads an impulse-response file into mono samples at the file's own rate,
    through JUCE's WAV and AIFF readers only, from an image of the file's
    format and samples alone (see AudioFileImage). Runs on the audio thread when a
    new response is requested, so it never reads more than the convolver can
    use, however long or odd the file claims to be. */
class ImpulseResponseReader
{
public:
    struct Result
    {
        std::vector<float> samples;
        double sampleRate = 0.0;
    };

    /** More channels than this is a damaged header, not a cabinet. */
    static constexpr unsigned int maximumChannels = AudioFileImage::maxChannels;

    /** The mono samples averaged over the channels, or nothing for a file that
        can't be read (missing, not audio, empty, no channels, absurd rate,
        damaged chunks, a sample that is not a finite number). */
    static std::optional<Result> read (const juce::File& file);
    /** The same from the bytes of such a file. */
    static std::optional<Result> read (juce::InputStream& in);
};
