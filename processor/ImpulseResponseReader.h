#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <optional>
#include <vector>

/** Reads an impulse-response file into mono samples at the file's own rate,
    through JUCE's WAV and AIFF readers only. Runs on the audio thread when a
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
    static constexpr unsigned int maximumChannels = 64;

    /** The mono samples averaged over the channels, or nothing for a file that
        can't be read (missing, not audio, empty, no channels, absurd rate). */
    static std::optional<Result> read (const juce::File& file);
};
