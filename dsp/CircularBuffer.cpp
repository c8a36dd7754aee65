/*
 * Keeps the latest samples of several channels in a ring whose storage prepare() sets up. write()
 * copies a block in at a position common to all channels, in two parts if it crosses the end, and
 * remembers where it began. clipLastBlock() uses that start to limit the block in place, so it
 * belongs after write() with the same length and before the next one. Unfit arguments throw before
 * any sample or position changes.
 */
#include "dsp/CircularBuffer.h"

#include <stdexcept>
#include <string>

namespace OrbekDSP
{
void CircularBuffer::prepare (int numChannels, int sampleRate, int newMaxDelayMs)
{
    if (numChannels < 0 || sampleRate < 0 || newMaxDelayMs < 0)
        throw std::runtime_error ("CircularBuffer: negative channel count, rate or delay");

    maxDelayMs = newMaxDelayMs;
    // For example, a 1000 ms delay at 48000 Hz gives 1100 x 48 = 52800 samples.
    bufferSize = juce::roundToInt (static_cast<float> (maxDelayMs + 100) * static_cast<float> (sampleRate) * 0.001f);
    buffer.setSize (numChannels, bufferSize, false, true, false);
    buffer.clear();
    writePosition = 0;
    lastWritePosition = 0;
}

void CircularBuffer::checkChannel (int channel) const
{
    if (channel < 0 || channel >= buffer.getNumChannels())
        throw std::runtime_error ("CircularBuffer: channel " + std::to_string (channel) + " out of range");
}

void CircularBuffer::checkBlockLength (int numSamples) const
{
    // A longer block would overwrite its own beginning.
    if (numSamples < 0 || numSamples > bufferSize)
        throw std::runtime_error ("CircularBuffer: block of " + std::to_string (numSamples)
                                  + " samples does not fit a ring of " + std::to_string (bufferSize));
}

const float* CircularBuffer::getReadPointer (int channel) const
{
    checkChannel (channel);
    return buffer.getReadPointer (channel);
}

float* CircularBuffer::getWritePointer (int channel)
{
    checkChannel (channel);
    return buffer.getWritePointer (channel);
}

int CircularBuffer::wrap (int value, int size) noexcept
{
    // With size 100, -5 becomes 95 and 104 becomes 4, but 250 becomes 150, still outside.
    if (value < 0)
        return value + size;
    if (value >= size)
        return value - size;
    return value;
}

void CircularBuffer::wrapPosition (int& position) const noexcept
{
    position = wrap (position, bufferSize);
}

void CircularBuffer::wrapPosition (float& position) const noexcept
{
    const auto size = static_cast<float> (bufferSize);

    if (position < 0.0f)
        position += size;
    else if (position >= size)
        position -= size;
}

void CircularBuffer::write (const juce::AudioBuffer<float>& source, int numSamples)
{
    checkBlockLength (numSamples);

    if (numSamples > source.getNumSamples())
        throw std::runtime_error ("CircularBuffer: the source holds fewer samples than asked to write");
    if (source.getNumChannels() > buffer.getNumChannels())
        throw std::runtime_error ("CircularBuffer: the source has more channels than the ring");

    // Saved before the position moves, for clipLastBlock().
    lastWritePosition = writePosition;

    if (writePosition + numSamples < bufferSize)
    {
        // Ring channels beyond the source's count keep their old samples, though the write
        // position moves on for them too.
        for (int channel = 0; channel < source.getNumChannels(); ++channel)
            buffer.copyFrom (channel, writePosition, source, channel, 0, numSamples);
    }
    else
    {
        // With size 100 and position 90, 20 samples split into 10 at the end and 10 at the start.
        // A block ending exactly at the end also comes here, with second at 0.
        const int first = bufferSize - writePosition;
        const int second = numSamples - first;

        for (int channel = 0; channel < source.getNumChannels(); ++channel)
        {
            buffer.copyFrom (channel, writePosition, source, channel, 0, first);

            if (second > 0)
                buffer.copyFrom (channel, 0, source, channel, first, second);
        }
    }

    writePosition += numSamples;
    // The length check keeps the sum below twice the size, so one wrap is enough.
    wrapPosition (writePosition);
}

void CircularBuffer::clipLastBlock (int numSamples, float low, float high)
{
    checkBlockLength (numSamples);

    // Splits the block just as write() did.
    const int first = juce::jmin (numSamples, bufferSize - lastWritePosition);
    const int second = numSamples - first;

    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        float* samples = buffer.getWritePointer (channel);
        juce::FloatVectorOperations::clip (samples + lastWritePosition, samples + lastWritePosition, low, high, first);

        if (second > 0)
            juce::FloatVectorOperations::clip (samples, samples, low, high, second);
    }
}
} // namespace OrbekDSP
