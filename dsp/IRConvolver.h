#pragma once

#include "dsp/FirKernel.h"
#include "dsp/FirKernelCalibration.h"

#include <cstddef>
#include <memory>
#include <vector>

/** One mono cabinet impulse response, resampled to the processor's rate, cut
    to at most 8192 taps and scaled by -18 dB at 48 kHz (in inverse proportion
    to the rate above and below), convolved directly with the first input
    channel; every output channel carries the result.

    Immutable after construction except for its history and output buffers.
    Built on a loader thread or in prepareToPlay (rebuild for a new rate);
    process() runs on the audio thread. */
class IRConvolver
{
public:
    static constexpr std::size_t maxTaps = 8192;

    /** File rates accepted; anything outside is a damaged or absurd header. */
    static constexpr double minFileSampleRate = 8000.0;
    static constexpr double maxFileSampleRate = 768000.0;

    /** The lowest processor rate for which a file is guaranteed to fill all
        its taps from the raw samples kept (see maxRawSamplesFor). */
    static constexpr double minProcessorSampleRate = 8000.0;

    static bool isSupportedFileSampleRate (double fileSampleRate) noexcept;

    /** How many raw samples of a file at this rate can ever reach the taps, at
        any processor rate down to minProcessorSampleRate, including the
        samples the cubic interpolator looks ahead. A reader never needs to
        read more; the constructor drops any beyond. 0 for unsupported rates. */
    static std::size_t maxRawSamplesFor (double fileSampleRate) noexcept;

    /** Averages channels to mono: sample j = sum over channels of sample j x (1 / channel count). */
    static std::vector<float> mixToMono (const float* const* channels, int numChannels, int numSamples);

    /** Builds from mono samples at the file's rate for the processor's rate.
        Throws std::invalid_argument for an unsupported file rate or a processor
        rate that is not positive, std::bad_alloc when memory runs out. */
    IRConvolver (std::vector<float> monoSamples, double fileSampleRate, double processorSampleRate);

    /** Rebuilds another convolver's raw response for a new processor rate; the
        history starts empty. */
    IRConvolver (const IRConvolver& source, double processorSampleRate);

    IRConvolver (const IRConvolver&) = delete;
    IRConvolver& operator= (const IRConvolver&) = delete;

    /** Convolves input channel 0 and writes the result to every one of the
        numChannels output channels it returns. Allocates only when the block
        size grows past any seen before. Audio thread. */
    float** process (const float* const* inputs, int numChannels, int numFrames);

    /** Forgets the past input, as a new convolver starts. Audio thread;
        never allocates. */
    void clearHistory() noexcept;

    double getSampleRate() const noexcept { return sampleRate; }
    double getRawSampleRate() const noexcept { return rawSampleRate; }
    const std::vector<float>& getRawSamples() const noexcept { return rawSamples; }
    std::size_t getTapCount() const noexcept { return tapCount; }

    /** Picks the inner loop's instruction set (the default is the one
        FirKernelCalibration found fastest); returns false, changing nothing,
        when the CPU lacks it. */
    bool useInstructionSet (isa::InstructionSet set) noexcept;

private:
    struct AlignedDeleter
    {
        void operator() (float* p) const noexcept;
    };
    using AlignedFloats = std::unique_ptr<float[], AlignedDeleter>;
    static AlignedFloats allocateAligned (std::size_t count);

    void setup();
    void prepareOutputs (int numChannels, std::size_t numFrames);
    void updateHistory (const float* input, std::size_t numFrames);

    std::vector<float> rawSamples;
    double rawSampleRate = 0.0;
    double sampleRate = 0.0;

    // The taps in reverse order, with zeros on both sides so that the sum can
    // start on an aligned history address whatever the cursor.
    AlignedFloats paddedTaps;
    std::size_t tapCount = 0;
    std::size_t order = 0;

    AlignedFloats history;
    std::size_t historySize = 0;     // the part the cursor moves through
    std::size_t cursor = 0;

    AlignedFloats scratch;
    std::size_t scratchSize = 0;

    std::vector<std::vector<float>> outputs;
    std::vector<float*> outputPointers;

    isa::InstructionSet instructionSet = FirKernelCalibration::calibrate();
};
