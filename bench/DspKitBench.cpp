/*
 * Measures three sample-by-sample DSP parts in blocks of 512: fractional reads through an
 * interpolator, a Chebyshev shaper and a noise generator. Each result is handed to the framework
 * so the compiler can't drop the work, and speed is reported as realtime_x.
 */
#include "dsp/ChebyshevShaper.h"
#include "dsp/InterpolatorFactory.h"
#include "dsp/NoiseGenerator.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

void setRealTimeFactor (benchmark::State& state)
{
    state.counters["realtime_x"] = benchmark::Counter (blockSize / rate, benchmark::Counter::kIsIterationInvariantRate);
}

/** One block of fractional reads from a 1 s ring, as a modulated delay does.
    Argument: interpolator type. */
void interpolatorBlock (benchmark::State& state)
{
    // The argument picks the type, 0 to 3 as registered below.
    auto interpolator = OrbekDSP::createInterpolator (static_cast<int> (state.range (0)));
    std::vector<float> ring (48000);
    for (std::size_t i = 0; i < ring.size(); ++i)
        ring[i] = std::sin (0.013f * static_cast<float> (i));

    int index = 0;
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (int i = 0; i < blockSize; ++i)
        {
            sum += interpolator->interpolate (ring.data(), 48000, 0.37f, index);
            // The read position wraps from 47,999 to 0 and carries on across iterations, so reads
            // near the end of the ring are included about once in 94 blocks.
            index = index + 1 == 48000 ? 0 : index + 1;
        }
        benchmark::DoNotOptimize (sum);
    }
    setRealTimeFactor (state);
}
BENCHMARK (interpolatorBlock)->DenseRange (0, 3);

void chebyshevShaperBlock (benchmark::State& state)
{
    OrbekDSP::ChebyshevShaper shaper;
    OrbekDSP::ChebyshevShaper::Parameters parameters;
    // Gives every coefficient a non-zero value, 1, 1/2, 1/3 and so on, so no term is zero.
    for (std::size_t n = 0; n < parameters.coefficients.size(); ++n)
        parameters.coefficients[n] = 1.0f / static_cast<float> (n + 1);
    shaper.setParameters (parameters);
    shaper.prepare (static_cast<float> (rate));

    float x = 0.0f;
    for (auto _ : state)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            x = shaper.processSample (0.8f * std::sin (0.01f * static_cast<float> (i)));
        }
        benchmark::DoNotOptimize (x);
    }
    setRealTimeFactor (state);
}
BENCHMARK (chebyshevShaperBlock);

void noiseGeneratorBlock (benchmark::State& state)
{
    OrbekDSP::NoiseGenerator generator;
    generator.setSampleRate (static_cast<float> (rate));
    generator.setLevels ({ 32.0f, 8.0f, 6.0f, 6.0f });

    float x = 0.0f;
    for (auto _ : state)
    {
        // Half of the previous output is fed back as input, so each sample depends on the one
        // before and the calls must run one after another.
        for (int i = 0; i < blockSize; ++i)
            x = generator.processHiss (generator.processNoiseAndHum (x * 0.5f));
        benchmark::DoNotOptimize (x);
    }
    setRealTimeFactor (state);
}
BENCHMARK (noiseGeneratorBlock);
} // namespace
