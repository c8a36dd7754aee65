/*
 * Supplies the parts of a loaded model that do not depend on its architecture: getters that throw
 * when their optional value is empty, and the steps around a reset. noteReset fixes the block size
 * and sizes the pointer arrays, so that inChunks can fill them later without allocating. prewarm
 * then uses that block size to feed silence through the virtual process.
 */
#include "nam/dsp.h"

#include <algorithm>
#include <stdexcept>

namespace nam
{
namespace
{
double known (const std::optional<double>& value, const char* what)
{
    if (! value)
        throw std::logic_error (std::string ("the model file gives no ") + what);
    return *value;
}
} // namespace

double DSP::GetLoudness() const { return known (loudness, "loudness"); }
double DSP::GetInputLevel() const { return known (inputLevel, "input level"); }
double DSP::GetOutputLevel() const { return known (outputLevel, "output level"); }

void DSP::noteReset (double newSampleRate, int newMaxBlockSize)
{
    // Some hosts prepare before they know their block size; size for a
    // generous block then (longer ones are still played, in pieces).
    sampleRate = newSampleRate;
    maxBlockSize = newMaxBlockSize >= 1 ? newMaxBlockSize : 4096;
    chunkInput.assign (static_cast<std::size_t> (numInputChannels), nullptr);
    chunkOutput.assign (static_cast<std::size_t> (numOutputChannels), nullptr);
    memoryRegions.clear();
}

void DSP::prewarm()
{
    const int total = GetPrewarmSamples();
    if (total <= 0)
        return;
    const int block = maxBlockSize > 0 ? maxBlockSize : 4096;
    const auto channels = static_cast<std::size_t> (std::max (NumInputChannels(), NumOutputChannels()));
    // Inputs take the first half and outputs the second: with one channel and a block of 512,
    // in[0] starts at 0 and out[0] at 512.
    prewarmBuffer.assign (static_cast<std::size_t> (block) * channels * 2, 0.0f);
    std::vector<float*> in (channels), out (channels);
    for (std::size_t c = 0; c < channels; ++c)
    {
        in[c] = prewarmBuffer.data() + c * static_cast<std::size_t> (block);
        out[c] = prewarmBuffer.data() + (channels + c) * static_cast<std::size_t> (block);
    }
    // Passes are always whole blocks: a total of 1000 with blocks of 512 runs 1024 frames.
    for (int done = 0; done < total; done += block)
    {
        // process gets writable input pointers, so the silence is written again before each pass.
        std::fill (prewarmBuffer.begin(), prewarmBuffer.begin() + static_cast<std::ptrdiff_t> (channels * static_cast<std::size_t> (block)), 0.0f);
        process (in.data(), out.data(), block);
    }
    prewarmBuffer.clear();
    prewarmBuffer.shrink_to_fit();
}
} // namespace nam
