/*
 * Times the signal blocks one at a time on synthetic input at 48 kHz: the cabinet convolver, a
 * three-band filter chain, the noise gate and the tuner's analysis. Each benchmark sets up its
 * block before the loop, so only processing is measured. All but the tuner also report how many
 * times faster than real time they run.
 */
#include "dsp/FilterChain.h"
#include "dsp/FirKernelCalibration.h"
#include "dsp/Gain.h"
#include "dsp/IRConvolver.h"
#include "dsp/Trigger.h"
#include "dsp/TunerDSP.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <vector>

namespace
{
constexpr double rate = 48000.0;

// Two sines, near 219 Hz and 2,368 Hz at this rate, whose sum stays within 0.4 of zero.
std::vector<float> testTone (std::size_t count)
{
    std::vector<float> v (count);
    for (std::size_t i = 0; i < count; ++i)
        v[i] = 0.3f * std::sin (0.0287f * static_cast<float> (i)) + 0.1f * std::sin (0.31f * static_cast<float> (i));
    return v;
}

void setRealTimeFactor (benchmark::State& state, double framesPerIteration)
{
    // The library multiplies the value by the iterations and divides by the elapsed time. 512
    // frames are 10.67 ms of sound, so an iteration of 10.67 us reads as 1,000.
    state.counters["realtime_x"] = benchmark::Counter (framesPerIteration / rate, benchmark::Counter::kIsIterationInvariantRate);
}

/** Arguments: block size, instruction set (0 baseline, 1 AVX2, 2 AVX-512,
    -1 what calibration picked, printed first). */
void irConvolver8192Taps (benchmark::State& state)
{
    const auto block = static_cast<int> (state.range (0));
    // A negative argument asks calibration for the set; 0 to 2 are cast straight to the enum, so
    // they must match its values.
    const auto set = state.range (1) < 0 ? FirKernelCalibration::calibrate() : static_cast<isa::InstructionSet> (state.range (1));
    std::vector<float> ir (8192);
    for (std::size_t i = 0; i < ir.size(); ++i)
        ir[i] = std::exp (-0.0007f * static_cast<float> (i)) * std::sin (0.13f * static_cast<float> (i));
    IRConvolver convolver (ir, rate, rate);
    // A refused set skips this case with an error, and the remaining combinations still run.
    if (! convolver.useInstructionSet (set))
    {
        state.SkipWithError ("instruction set not available on this CPU");
        return;
    }
    const auto input = testTone (static_cast<std::size_t> (block));
    const float* in[] = { input.data() };
    for (auto _ : state)
        benchmark::DoNotOptimize (convolver.process (in, 1, block));
    setRealTimeFactor (state, block);
}
BENCHMARK (irConvolver8192Taps)
    ->ArgNames ({ "block", "isa" })
    ->ArgsProduct ({ { 64, 512 }, { -1, 0, 1, 2 } })
    ->Unit (benchmark::kMicrosecond);

// Initialised for its side effect: the line is printed during static initialisation, ahead of the
// results.
const bool announced = [] {
    std::printf ("FIR sum: calibration picked %s\n", isa::nameOf (FirKernelCalibration::calibrate()));
    return true;
}();

void toneStackPerSample (benchmark::State& state)
{
    FilterChain chain;
    chain.prepare (rate, 1);
    chain.addFilter (OrbekDSP::FilterOrder::SecondOrder, OrbekDSP::FilterType::LowShelf, 150.0f, 0.707f, 0.0f);
    chain.addFilter (OrbekDSP::FilterOrder::SecondOrder, OrbekDSP::FilterType::Peaking, 425.0f, 0.707f, 0.0f);
    chain.addFilter (OrbekDSP::FilterOrder::SecondOrder, OrbekDSP::FilterType::HighShelf, 1800.0f, 0.707f, 0.0f);
    // Indices follow the order of the addFilter calls. The last argument, 0 for each filter when
    // added, becomes 6, -4 and 3 here.
    chain.updateFilter (0, 150.0f, 0.707f, 6.0f);
    chain.updateFilter (1, 425.0f, 1.5f, -4.0f);
    chain.updateFilter (2, 1800.0f, 0.707f, 3.0f);
    const auto input = testTone (512);
    std::vector<float> output (512);
    for (auto _ : state)
    {
        for (std::size_t j = 0; j < input.size(); ++j)
            output[j] = chain.processSample (0, input[j]);
        benchmark::DoNotOptimize (output.data());
    }
    state.SetItemsProcessed (state.iterations() * 512);
    setRealTimeFactor (state, 512);
}
BENCHMARK (toneStackPerSample);

void noiseGatePerSample (benchmark::State& state)
{
    nam_dsp::Trigger trigger;
    nam_dsp::Gain gain;
    // The gain listens to the trigger, so it must be attached before the loop. In each pass the
    // trigger runs first and its output feeds the gain.
    trigger.addListener (&gain);
    trigger.params = { 0.01, -60.0, 0.1, 0.005, 0.01, 0.05 };
    trigger.sampleRate = rate;
    auto input = testTone (512);
    float* in[] = { input.data() };
    for (auto _ : state)
        benchmark::DoNotOptimize (gain.process (trigger.process (in, 1, 512), 1, 512));
    state.SetItemsProcessed (state.iterations() * 512);
    setRealTimeFactor (state, 512);
}
BENCHMARK (noiseGatePerSample);

void tunerAnalyse (benchmark::State& state)
{
    TunerDSP tuner;
    tuner.setSampleRate (rate);
    std::vector<float> tone (1600);
    // Kept across iterations so that the tone runs on without a break between pushes. It wraps at
    // 48,000 samples, exactly 110 cycles of 110 Hz, so the wrap causes no jump.
    std::size_t position = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        for (auto& x : tone)
            x = 0.4f * std::sin (6.2831853f * 110.0f * static_cast<float> (position++ % 48000) / 48000.0f);
        const float* in[] = { tone.data() };
        // Pushes a thirtieth of a second of new sound before each analysis, untimed, so the figure
        // covers analyse alone.
        tuner.pushSamples (in, 1, 1600);
        state.ResumeTiming();
        tuner.analyse();
    }
}
BENCHMARK (tunerAnalyse)->Unit (benchmark::kMillisecond);
} // namespace
