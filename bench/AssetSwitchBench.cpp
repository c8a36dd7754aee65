// The audio thread's longest block across a model switch and across an IR
// switch, against an ordinary block: the full chain at 48 kHz, block 64,
// playing the standard WaveNet and an 8192-tap response, switching between
// two copies of each. Figures in microseconds: longest_us is the longest
// block from the request until 20 blocks after the new file plays, take_us
// the longest of the blocks from the load's end until the new file has
// played one (a new model is first warmed over a few blocks: warm_blocks),
// the worst of all switches, take_median_us its median over the switches;
// ordinary_us is the median block away from any switch,
// ordinary_p99_us its 99th percentile. On a busy machine the longest block is
// set by other processes as much as by the switch: compare take_median_us
// with ordinary_us, take_us with ordinary_p99_us. VANDREL_BENCH_PROFILE=1
// adds afterN_us, the median of the Nth block after the load ends.
#include "tests/support/SharedData.h"
#include "nam/MemoryTouch.h"
#include "nam/get_dsp.h"
#include "processor/OrbekNAMAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <filesystem>
#include <thread>
#include <vector>

namespace
{
constexpr int block = 64;
constexpr double rate = 48000.0;
constexpr int switches = 10;

using vandrel::test::sharedDataFile;

/** A decaying, noisy response of exactly 8192 taps at the processor's rate. */
void writeImpulseResponse (const juce::File& file, int seed)
{
    juce::Random random (seed);
    juce::AudioBuffer<float> taps (1, 8192);
    for (int i = 0; i < taps.getNumSamples(); ++i)
        taps.setSample (0, i, (random.nextFloat() - 0.5f) * std::exp (-static_cast<float> (i) / 1500.0f));
    file.deleteFile();
    auto stream = file.createOutputStream();
    std::unique_ptr<juce::AudioFormatWriter> writer (
        juce::WavAudioFormat().createWriterFor (stream.get(), rate, 1, 32, {}, 0));
    if (writer == nullptr)
        return;
    stream.release();
    writer->writeFromAudioSampleBuffer (taps, 0, taps.getNumSamples());
}

constexpr int blocksAfter = 20;

/** The blocks a new model of this file warms over before it plays. */
int warmBlocks (const std::filesystem::path& file)
{
    auto model = nam::get_dsp (file);
    model->Reset (rate, block);
    const std::size_t share = nam::warmBytesPerFrame * block;
    return static_cast<int> ((nam::memoryBytes (model->GetMemoryRegions()) + share - 1) / share);
}

struct Timing
{
    double longest = 0.0;
    std::vector<double> takes; // per switch, the longest block from its load's end until it plays
    int warming = 0; // blocks before a new file plays
    std::vector<std::vector<double>> after; // per block after it loaded
    std::vector<double> ordinary;
};

double median (std::vector<double> v)
{
    if (v.empty())
        return 0.0;
    std::sort (v.begin(), v.end());
    return v[v.size() / 2];
}

/** Plays blocks from a request until `blocksAfter` blocks after the file plays. */
void playAcross (OrbekNAMAudioProcessor& processor, bool model, const juce::File& target, juce::AudioBuffer<float>& buffer,
                 const juce::AudioBuffer<float>& input, Timing& timing)
{
    juce::MidiBuffer midi;
    const auto played = [&] { return (model ? processor.getAssetStatus (OrbekNAMAudioProcessor::AssetKind::model).loaded : processor.getAssetStatus (OrbekNAMAudioProcessor::AssetKind::impulseResponse).loaded) == target; };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (30);
    int after = -1;
    double take = 0.0;
    const int window = timing.warming + 1;
    timing.after.resize (std::max (timing.after.size(), static_cast<std::size_t> (window + blocksAfter)));
    while (after < window + blocksAfter && std::chrono::steady_clock::now() < deadline)
    {
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            buffer.copyFrom (ch, 0, input, ch, 0, block);
        const auto start = std::chrono::steady_clock::now();
        processor.processBlock (buffer, midi);
        const double us = std::chrono::duration<double, std::micro> (std::chrono::steady_clock::now() - start).count();
        timing.longest = std::max (timing.longest, us);
        if (after >= 0)
        {
            if (after < window)
                take = std::max (take, us);
            timing.after[static_cast<std::size_t> (after)].push_back (us);
            ++after;
        }
        else if (played())
            after = 0; // the next block takes it
    }
    timing.takes.push_back (take);
    // Away from the switch: as many ordinary blocks again.
    for (int i = 0; i < 200; ++i)
    {
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            buffer.copyFrom (ch, 0, input, ch, 0, block);
        const auto start = std::chrono::steady_clock::now();
        processor.processBlock (buffer, midi);
        timing.ordinary.push_back (std::chrono::duration<double, std::micro> (std::chrono::steady_clock::now() - start).count());
    }
}

void switchAssets (benchmark::State& state, bool model)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto wavenet = sharedDataFile ("nam/models/wavenet_a1_standard.nam");
    if (wavenet.empty())
    {
        state.SkipWithError ("shared test data not found beside the project");
        return;
    }
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("vandrel-switch-bench", "", false);
    folder.createDirectory();
    const juce::File models[] = { folder.getChildFile ("a.nam"), folder.getChildFile ("b.nam") };
    const juce::File irs[] = { folder.getChildFile ("a.wav"), folder.getChildFile ("b.wav") };
    for (const auto& m : models)
        juce::File (wavenet.string()).copyFileTo (m);
    writeImpulseResponse (irs[0], 1);
    writeImpulseResponse (irs[1], 2);

    Timing timing;
    timing.warming = model ? warmBlocks (wavenet) : 0;
    for (auto _ : state)
    {
        OrbekNAMAudioProcessor processor;
        processor.setRateAndBufferSizeDetails (rate, block);
        processor.prepareToPlay (rate, block);
        auto& tree = processor.getValueTreeState();
        for (const char* id : { "noiseGateActive", "eqActive", "irActive" })
            tree.getParameter (id)->setValueNotifyingHost (1.0f);

        juce::AudioBuffer<float> input (2, block), buffer (2, block);
        juce::Random random (1);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < block; ++i)
                input.setSample (ch, i, 0.2f * (random.nextFloat() - 0.5f));

        Timing warmUp;
        processor.setModelFile (models[0]);
        playAcross (processor, true, models[0], buffer, input, warmUp);
        processor.setImpulseResponseFile (irs[0]);
        playAcross (processor, false, irs[0], buffer, input, warmUp);

        for (int i = 1; i <= switches; ++i)
        {
            const auto& target = model ? models[i % 2] : irs[i % 2];
            // Requested on a thread of its own, as the editor's message
            // thread would: not on the audio thread's core.
            std::thread ([&] {
                if (model)
                    processor.setModelFile (target);
                else
                    processor.setImpulseResponseFile (target);
            }).join();
            playAcross (processor, model, target, buffer, input, timing);
        }
    }
    folder.deleteRecursively();

    std::sort (timing.ordinary.begin(), timing.ordinary.end());
    state.counters["longest_us"] = timing.longest;
    state.counters["ordinary_us"] = timing.ordinary.empty() ? 0.0 : timing.ordinary[timing.ordinary.size() / 2];
    state.counters["take_us"] = timing.takes.empty() ? 0.0 : *std::max_element (timing.takes.begin(), timing.takes.end());
    state.counters["take_median_us"] = median (timing.takes);
    state.counters["warm_blocks"] = timing.warming;
    if (std::getenv ("VANDREL_BENCH_PROFILE") != nullptr)
        for (std::size_t b = 0; b < timing.after.size(); ++b)
            state.counters["after" + std::to_string (b) + "_us"] = median (timing.after[b]);
    state.counters["ordinary_p99_us"] = timing.ordinary.empty() ? 0.0 : timing.ordinary[timing.ordinary.size() * 99 / 100];
}

void BM_ModelSwitch (benchmark::State& state) { switchAssets (state, true); }
void BM_ImpulseResponseSwitch (benchmark::State& state) { switchAssets (state, false); }
} // namespace

BENCHMARK (BM_ModelSwitch)->Iterations (1)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (BM_ImpulseResponseSwitch)->Iterations (1)->Unit (benchmark::kMillisecond)->UseRealTime();
