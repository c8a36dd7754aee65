#pragma once

// The only kit block that needs more than juce_core: its storage is a JUCE
// audio buffer, so blocks can be copied in and out with the buffer's own
// clear-flag handling.
#include <juce_audio_basics/juce_audio_basics.h>

namespace OrbekDSP
{
/** Multichannel ring buffer for delay lines, with 100 ms of headroom beyond
    the longest delay it was prepared for. One thread per instance. */
class CircularBuffer
{
public:
    /** Allocates and clears the storage. Not on the audio thread. */
    void prepare (int numChannels, int sampleRate, int newMaxDelayMs);

    int getSize() const noexcept { return bufferSize; }
    int getMaxDelayMs() const noexcept { return maxDelayMs; }
    int getWritePosition() const noexcept { return writePosition; }
    /** Where the block of the last write began. */
    int getLastWritePosition() const noexcept { return lastWritePosition; }
    int getNumChannels() const noexcept { return buffer.getNumChannels(); }

    /** Throws std::runtime_error for a channel the buffer does not have. */
    const float* getReadPointer (int channel) const;
    /** Flags the buffer as holding data. Throws std::runtime_error for a
        channel the buffer does not have. */
    float* getWritePointer (int channel);

    /** One wrap into [0, size): a value further out than one buffer length
        stays out of range, so a caller's arithmetic fault shows instead of
        being folded silently. */
    void wrapPosition (int& position) const noexcept;
    void wrapPosition (float& position) const noexcept;
    static int wrap (int value, int size) noexcept;

    /** Appends the first numSamples of every source channel at the write
        position, wrapping at the end. Throws std::runtime_error when the block
        is longer than the ring or the source, or has more channels than the
        ring. Audio thread. */
    void write (const juce::AudioBuffer<float>& source, int numSamples);

    /** Limits the samples of the last written block to [low, high] in every
        channel. Throws std::runtime_error when numSamples exceeds the ring.
        Audio thread. */
    void clipLastBlock (int numSamples, float low, float high);

private:
    void checkChannel (int channel) const;
    void checkBlockLength (int numSamples) const;

    juce::AudioBuffer<float> buffer;
    int maxDelayMs = 0;
    int bufferSize = 0;
    int writePosition = 0;
    int lastWritePosition = 0;
};
} // namespace OrbekDSP
