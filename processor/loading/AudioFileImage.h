#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <functional>
#include <memory>

/**
    A WAV or AIFF file rebuilt in memory from nothing but its format and its
    sample data, both checked against the file's real size, before the
    framework's readers see it. Their readers trust the sizes and counts of
    every chunk they know (a loop count can make them allocate gigabytes, a
    channel count beyond their tables loads values that don't exist), so the
    metadata chunks are never handed over, the format chunk is written afresh
    in its plain form, and only as many frames of audio are copied as the
    caller can use.

    Accepted: WAV (RIFF) with integer samples of 8, 16, 24 or 32 bits or 32-bit
    floats, plainly or as WAVE_FORMAT_EXTENSIBLE; AIFF and AIFF-C with integer
    samples of 8 to 32 bits ("NONE", "twos", "sowt") or 32-bit floats ("fl32");
    1 to maxChannels channels. Any thread; allocates.
*/
class AudioFileImage
{
public:
    static constexpr int maxChannels = 64;

    /** Why a stream could not be opened. */
    enum class Problem
    {
        none,
        notAudioFile,      // neither RIFF/WAVE nor FORM/AIFF(C)
        unsupportedFormat, // compressed, A-law, 64-bit float, odd bit depths
        damaged            // chunks, channel counts or sizes that don't add up
    };

    /** frameLimit gives, for the file's sample rate, the most frames the
        caller could use. Null when the stream is not such a file; then
        *problem (when given) says why. */
    static std::unique_ptr<juce::AudioFormatReader> open (juce::InputStream& in,
                                                          const std::function<juce::int64 (double)>& frameLimit,
                                                          Problem* problem = nullptr);
};
