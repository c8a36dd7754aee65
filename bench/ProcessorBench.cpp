// The whole processBlock chain at 48 kHz, and what the CPU-load meter costs.
// Figures: real-time factor = seconds of audio processed per second of CPU.
#include "tests/support/SharedData.h"
#include "dsp/FirKernelCalibration.h"
#include "nam/IsaCalibration.h"
#include "processor/OrbekNAMAudioProcessor.h"
#include "processor/ProcessLoadMeter.h"

#include <benchmark/benchmark.h>

#include <juce_events/juce_events.h>

#include <cstdio>
#include <filesystem>

namespace
{
using vandrel::test::sharedDataFile;

// The parts switched on beside the model, which is loaded in either case. ir also decides whether
// the impulse response file is required and loaded.
struct Chain
{
    bool gate, eq, ir;
};

// The host-facing value is normalised to 0..1, so a switch is on at 1 and off at 0. The id must
// name an existing parameter, since getParameter returns null for an unknown one.
void setSwitch (juce::AudioProcessorValueTreeState& tree, const char* id, bool on)
{
    tree.getParameter (id)->setValueNotifyingHost (on ? 1.0f : 0.0f);
}

void processChain (benchmark::State& state, Chain chain)
{
    // Declared first and so destroyed last: the processor needs JUCE running for its whole life.
    const juce::ScopedJuceInitialiser_GUI juce;
    const int block = static_cast<int> (state.range (0));
    const auto model = sharedDataFile ("nam/models/wavenet_a1_standard.nam");
    const auto ir = sharedDataFile ("ir/cabinet-a.wav");
    // A missing impulse response stops only the chain that uses it.
    if (model.empty() || (chain.ir && ir.empty()))
    {
        state.SkipWithError ("shared test data not found beside the project");
        return;
    }

    OrbekNAMAudioProcessor processor;
    processor.setRateAndBufferSizeDetails (48000.0, block);
    processor.prepareToPlay (48000.0, block);
    auto& tree = processor.getValueTreeState();
    setSwitch (tree, "noiseGateActive", chain.gate);
    setSwitch (tree, "eqActive", chain.eq);
    setSwitch (tree, "irActive", chain.ir);
    processor.setModelFile (juce::File (model.string()));
    if (chain.ir)
        processor.setImpulseResponseFile (juce::File (ir.string()));

    // Noise between -0.1 and 0.1, from a fixed seed so that runs get the same signal. processBlock
    // works in place, so input keeps the original and buffer takes the result.
    juce::AudioBuffer<float> input (2, block), buffer (2, block);
    juce::MidiBuffer midi;
    juce::Random random (1);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < block; ++i)
            input.setSample (ch, i, 0.2f * (random.nextFloat() - 0.5f));
    // A loader thread prepares the files; the first block after plays them.
    while (processor.getAssetStatus (OrbekNAMAudioProcessor::AssetKind::model).loading || processor.getAssetStatus (OrbekNAMAudioProcessor::AssetKind::impulseResponse).loading)
        juce::Thread::sleep (1);
    // This block runs untimed, which keeps the switch to the freshly loaded files out of the
    // measurement.
    buffer.makeCopyOf (input);
    processor.processBlock (buffer, midi);

    for (auto _ : state)
    {
        // Copying a block in costs next to nothing beside the chain.
        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom (ch, 0, input, ch, 0, block);
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    // 1000 blocks of 64 are 64000 frames or 1.33 s of audio; if they take 0.02 s, the factor is
    // about 67.
    const double audioSeconds = static_cast<double> (state.iterations()) * block / 48000.0;
    state.counters["realtime_x"] = benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate);
}

/** The processor runs both calibrations when it is built; say what they picked. */
const bool announced = [] {
    // Runs before main, so the choice is printed ahead of the results.
    const nam::KernelChoice k = nam::calibrateKernels();
    std::printf ("calibration picked: model layer %s, head %s, dense %s, lstm %s; FIR sum %s\n",
                 isa::nameOf (k.of (nam::KernelFamily::layer)), isa::nameOf (k.of (nam::KernelFamily::head)),
                 isa::nameOf (k.of (nam::KernelFamily::dense)), isa::nameOf (k.of (nam::KernelFamily::lstm)),
                 isa::nameOf (FirKernelCalibration::calibrate()));
    return true;
}();

// The gap between these two benchmarks is the cost of gate, EQ and impulse response together.
void BM_ProcessBlock_ModelOnly (benchmark::State& state) { processChain (state, { false, false, false }); }
void BM_ProcessBlock_FullChain (benchmark::State& state) { processChain (state, { true, true, true }); }

void BM_LoadMeterScopedTimer (benchmark::State& state)
{
    ProcessLoadMeter meter;
    for (auto _ : state)
    {
        // The timer ends with the loop body, so an iteration holds one complete start and stop of
        // the meter.
        const ProcessLoadMeter::ScopedTimer timer (meter, 512, 48000.0);
        benchmark::ClobberMemory();
    }
    // Reading the result keeps the compiler from dropping the meter's work as unused.
    benchmark::DoNotOptimize (meter.getAverageLoad());
}
} // namespace

// The argument is the block size. UseRealTime makes wall time the base of both the reported time
// and the realtime_x rate.
BENCHMARK (BM_ProcessBlock_ModelOnly)->Arg (64)->Arg (512)->Unit (benchmark::kMicrosecond)->UseRealTime();
BENCHMARK (BM_ProcessBlock_FullChain)->Arg (64)->Arg (512)->Unit (benchmark::kMicrosecond)->UseRealTime();
BENCHMARK (BM_LoadMeterScopedTimer);
