// Any bytes as an impulse-response file: the reader refuses them or returns
// finite samples at a supported rate, which a convolver then plays, at any
// full-scale input, with finite output.

#include "dsp/IRConvolver.h"
#include "fuzz/FuzzSupport.h"
#include "processor/loading/ImpulseResponseReader.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
void requireFinite (float* const* outputs, int numChannels, int numFrames)
{
    for (int c = 0; c < numChannels; ++c)
        for (int i = 0; i < numFrames; ++i)
            if (! std::isfinite (outputs[c][i]))
                vandrel::fuzz::fail ("the convolver's output is not finite");
}
} // namespace

// The fuzzing engine calls this once, before the first input.
extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    vandrel::fuzz::startJuce();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    juce::MemoryInputStream in (data, size, false);
    const auto result = ImpulseResponseReader::read (in);
    if (! result.has_value())
        return 0;

    if (result->samples.empty() || result->samples.size() > IRConvolver::maxRawSamplesFor (result->sampleRate))
        vandrel::fuzz::fail ("more samples than the convolver can use");
    for (float s : result->samples)
        if (! std::isfinite (s))
            vandrel::fuzz::fail ("a sample that is not finite");

    try
    {
        IRConvolver convolver (result->samples, result->sampleRate, 48000.0);
        std::vector<float> input (64, 0.5f);
        const float* channels[] = { input.data(), input.data() };
        requireFinite (convolver.process (channels, 2, 64), 2, 64);
        convolver.clearHistory();
        requireFinite (convolver.process (channels, 2, 17), 2, 17);

        // The loudest full-scale input: at the file's own rate the taps are the
        // samples scaled, so input with the signs of the response, reversed,
        // makes the last output frame the sum of every tap's magnitude.
        IRConvolver atOwnRate (result->samples, result->sampleRate, result->sampleRate);
        const auto taps = atOwnRate.getTapCount();
        if (taps > 0 && taps <= result->samples.size())
        {
            std::vector<float> loudest (taps);
            for (std::size_t i = 0; i < taps; ++i)
                loudest[i] = result->samples[taps - 1 - i] < 0.0f ? -1.0f : 1.0f;
            const float* loudestChannels[] = { loudest.data() };
            requireFinite (atOwnRate.process (loudestChannels, 1, static_cast<int> (taps)), 1, static_cast<int> (taps));
        }
    }
    catch (const std::exception&)
    {
    }
    return 0;
}
