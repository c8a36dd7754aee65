#include "dsp/IRConvolver.h"

#include "dsp/IRConvolverResampler.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <stdexcept>

namespace
{
// 10^(-18/20) x 48000: -18 dB at 48 kHz, less in proportion at higher rates.
constexpr double tapGainAtOneHertz = 6042.841976612003;

// The cubic interpolator reads two samples past the one it stands on; the
// constructor also pads one zero in front.
constexpr std::size_t interpolatorMargin = 4;

constexpr std::size_t alignment = FirKernel::historyAlignment;

// Beyond the part of the history the cursor moves through, the vector loops
// read up to one rounded-up tile, one tap span step and one tile further.
constexpr std::size_t historyTail = 4 * FirKernel::tileFrames;

std::size_t roundUp (std::size_t value, std::size_t step) { return (value + step - 1) / step * step; }
} // namespace

void IRConvolver::AlignedDeleter::operator() (float* p) const noexcept
{
    ::operator delete (p, std::align_val_t { alignment * sizeof (float) });
}

IRConvolver::AlignedFloats IRConvolver::allocateAligned (std::size_t count)
{
    auto* p = static_cast<float*> (::operator new (count * sizeof (float), std::align_val_t { alignment * sizeof (float) }));
    std::fill (p, p + count, 0.0f);
    return AlignedFloats (p);
}

bool IRConvolver::isSupportedFileSampleRate (double fileSampleRate) noexcept
{
    return fileSampleRate >= minFileSampleRate && fileSampleRate <= maxFileSampleRate;
}

std::size_t IRConvolver::maxRawSamplesFor (double fileSampleRate) noexcept
{
    if (! isSupportedFileSampleRate (fileSampleRate))
        return 0;
    const auto needed = std::ceil (static_cast<double> (maxTaps) * fileSampleRate / minProcessorSampleRate);
    return static_cast<std::size_t> (needed) + interpolatorMargin;
}

std::vector<float> IRConvolver::mixToMono (const float* const* channels, int numChannels, int numSamples)
{
    std::vector<float> mono (static_cast<std::size_t> (std::max (numSamples, 0)), 0.0f);
    if (numChannels <= 0)
        return mono;
    const float scale = 1.0f / static_cast<float> (numChannels);
    for (int c = 0; c < numChannels; ++c)
        for (std::size_t j = 0; j < mono.size(); ++j)
            mono[j] += channels[c][j] * scale;
    return mono;
}

IRConvolver::IRConvolver (std::vector<float> monoSamples, double fileSampleRate, double processorSampleRate)
    : rawSamples (std::move (monoSamples)), rawSampleRate (fileSampleRate), sampleRate (processorSampleRate)
{
    if (! isSupportedFileSampleRate (rawSampleRate))
        throw std::invalid_argument ("Impulse-response sample rate out of range");
    if (! (sampleRate > 0.0) || ! std::isfinite (sampleRate))
        throw std::invalid_argument ("Processor sample rate must be positive");

    // Samples beyond this can never reach a tap.
    const auto keep = maxRawSamplesFor (rawSampleRate);
    if (rawSamples.size() > keep)
    {
        rawSamples.resize (keep);
        rawSamples.shrink_to_fit();
    }
    setup();
}

IRConvolver::IRConvolver (const IRConvolver& source, double processorSampleRate)
    : IRConvolver (source.rawSamples, source.rawSampleRate, processorSampleRate)
{
}

void IRConvolver::setup()
{
    std::vector<float> resampled;
    if (rawSampleRate != sampleRate)
    {
        // A zero on either side makes the first output the first raw sample and
        // lets the response end before the trailing pad.
        std::vector<float> padded;
        padded.reserve (rawSamples.size() + 2);
        padded.push_back (0.0f);
        padded.insert (padded.end(), rawSamples.begin(), rawSamples.end());
        padded.push_back (0.0f);
        resampled = IRConvolverResampler::resample (padded, rawSampleRate, sampleRate, 0.0, maxTaps);
    }
    else
    {
        resampled.assign (rawSamples.begin(), rawSamples.begin() + static_cast<std::ptrdiff_t> (std::min (maxTaps, rawSamples.size())));
    }

    tapCount = std::min (maxTaps, resampled.size());
    paddedTaps = allocateAligned (FirKernel::spanStep + tapCount + 2 * FirKernel::spanStep);

    const auto gain = static_cast<float> (tapGainAtOneHertz / sampleRate);
    float* taps = paddedTaps.get() + FirKernel::spanStep;
    for (std::size_t i = 0; i < tapCount; ++i)
        taps[tapCount - 1 - i] = resampled[i] * gain;

    order = tapCount > 0 ? tapCount - 1 : 0;
}

bool IRConvolver::useInstructionSet (isa::InstructionSet set) noexcept
{
    if (! isa::runs (set))
        return false;
    instructionSet = set;
    return true;
}

void IRConvolver::prepareOutputs (int numChannels, std::size_t numFrames)
{
    const auto channels = static_cast<std::size_t> (std::max (numChannels, 0));
    if (channels != outputs.size())
    {
        outputPointers.assign (channels, nullptr);
        outputs.resize (channels);
    }
    for (std::size_t c = 0; c < channels; ++c)
    {
        outputs[c].resize (numFrames, 0.0f);
        outputPointers[c] = outputs[c].data();
    }
}

void IRConvolver::clearHistory() noexcept
{
    if (history != nullptr)
        std::fill (history.get(), history.get() + historySize + historyTail, 0.0f);
    cursor = order;
}

void IRConvolver::updateHistory (const float* input, std::size_t numFrames)
{
    const auto required = 10 * std::max (order, numFrames);
    if (historySize < required)
    {
        // A longer block than any before: grow, carrying the samples the sum
        // still needs over, so the response does not restart with a click.
        auto grown = allocateAligned (required + historyTail);
        if (history != nullptr)
            std::copy (history.get() + (cursor - order), history.get() + cursor, grown.get());
        history = std::move (grown);
        historySize = required;
        cursor = order;
    }

    if (cursor + numFrames >= historySize)
    {
        std::memmove (history.get(), history.get() + (cursor - order), order * sizeof (float));
        cursor = order;
    }

    std::copy (input, input + numFrames, history.get() + cursor);
}

float** IRConvolver::process (const float* const* inputs, int numChannels, int numFrames)
{
    const auto frames = static_cast<std::size_t> (std::max (numFrames, 0));
    prepareOutputs (numChannels, frames);
    if (outputs.empty() || frames == 0)
        return outputPointers.data();

    updateHistory (inputs[0], frames);

    float* out = outputs[0].data();
    if (tapCount == 0)
    {
        std::fill (out, out + frames, 0.0f);
    }
    else
    {
        // Start the sum on the aligned address at or before the window's first
        // sample and shift the taps by the same amount, padding with zeros.
        const auto base = cursor - order;
        const auto misalignment = base % alignment;
        const auto span = roundUp (misalignment + tapCount, FirKernel::spanStep);
        const float* taps = paddedTaps.get() + FirKernel::spanStep - misalignment;

        const auto tiledFrames = roundUp (frames, FirKernel::tileFrames);
        if (scratchSize < tiledFrames)
        {
            scratch = allocateAligned (tiledFrames);
            scratchSize = tiledFrames;
        }
        FirKernel::run (instructionSet, taps, span, history.get() + (base - misalignment), scratch.get(), tiledFrames);
        std::copy (scratch.get(), scratch.get() + frames, out);
    }

    for (std::size_t c = 1; c < outputs.size(); ++c)
        std::copy (out, out + frames, outputs[c].begin());

    cursor += frames;
    return outputPointers.data();
}
