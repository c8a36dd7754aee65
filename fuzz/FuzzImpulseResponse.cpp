// Any bytes as an impulse-response file: the reader refuses them or returns
// finite samples at a supported rate, which a convolver then plays.

#include "dsp/IRConvolver.h"
#include "fuzz/FuzzSupport.h"
#include "processor/ImpulseResponseReader.h"

#include <cmath>
#include <cstdint>

// The fuzzing engine calls this once, before the first input.
extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    vandrel::fuzz::startJuce();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    // The stream reads the engine's buffer in place without copying it, so it must not outlive
    // this call.
    juce::MemoryInputStream in (data, size, false);
    const auto result = ImpulseResponseReader::read (in);
    if (! result.has_value())
        return 0;

    if (result->samples.empty() || result->samples.size() > IRConvolver::maxRawSamplesFor (result->sampleRate))
        vandrel::fuzz::fail ("more samples than the convolver can use");
    for (float s : result->samples)
        if (! std::isfinite (s))
            vandrel::fuzz::fail ("a sample that is not finite");

    // A standard exception from the convolver counts as a refusal, not a failure; anything else
    // still ends the run.
    try
    {
        IRConvolver convolver (result->samples, result->sampleRate, 48000.0);
        std::vector<float> input (64, 0.5f);
        const float* channels[] = { input.data(), input.data() };
        // A full block, then a shorter one of 17 after the history is cleared, so playback is also
        // tried at an uneven length. Both channels point at the same 64 samples.
        convolver.process (channels, 2, 64);
        convolver.clearHistory();
        convolver.process (channels, 2, 17);
    }
    catch (const std::exception&)
    {
    }
    return 0;
}
