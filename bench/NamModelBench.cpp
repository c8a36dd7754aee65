// Speed of the model runtime: real-time factor (seconds of audio played per
// second of one core) at 48 kHz for every shared model and an A2-shaped
// 8-channel WaveNet at blocks of 64 and 512, on every instruction set this CPU
// runs side by side (isa 0 baseline, 1 AVX2, 2 AVX-512, -1 what calibration
// picked, printed first); GFLOP/s for the WaveNets, and the time to
// load and Reset a model.

#include "nam/IsaCalibration.h"
#include "nam/JsonField.h"
#include "nam/Kernels.h"
#include "nam/WaveNetConfig.h"
#include "nam/get_dsp.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace
{
// The name of the generated model. modelPath compares it by content with the requested name, so
// the registration list below has to use this same constant.
const char* const a2Name = "a2_shaped_8_channels";

std::filesystem::path sharedModel (const std::string& name)
{
    return std::filesystem::path (VANDREL_SOURCE_DIR).parent_path() / "shared" / "nam" / "models" / (name + ".nam");
}

/** A WaveNet of the A2 shape (23 layers, kernels of 6 and 15, LeakyReLU, a
    16-tap head) at 8 channels with seeded random weights, written once to the
    temporary folder: no such file ships with the shared models. */
std::filesystem::path writeA2Shaped()
{
    nlohmann::json array = { { "input_size", 1 }, { "condition_size", 1 }, { "channels", 8 }, { "bottleneck", 8 },
                             { "activation", { { "type", "LeakyReLU" }, { "negative_slope", 0.01 } } },
                             { "gating_mode", "none" }, { "layer1x1", { { "active", true }, { "groups", 1 } } },
                             { "head", { { "out_channels", 1 }, { "kernel_size", 16 }, { "bias", true } } } };
    // Both lists need one entry per layer: 14 + 9 kernels, and 2 * 7 + 9 dilations, 23 each. The
    // two kernels of 15 fall on the 15th and 16th layers, whose dilations are 1 and 13. A change
    // to one list has to be matched in the other.
    std::vector<int> kernels (14, 6), dilations;
    kernels.insert (kernels.end(), { 15, 15, 6, 6, 6, 6, 6, 6, 6 });
    for (int round = 0; round < 2; ++round)
        dilations.insert (dilations.end(), { 1, 3, 7, 17, 41, 101, 239 });
    dilations.insert (dilations.end(), { 1, 13, 1, 3, 7, 17, 41, 101, 239 });
    array["kernel_sizes"] = kernels;
    array["dilations"] = dilations;
    nlohmann::json config = { { "layers", nlohmann::json::array ({ array }) }, { "head_scale", 0.01 } };

    // The weight count comes from the runtime's own parser and tensor list, so it follows changes
    // to the shape above. It starts at 1, so the file holds one weight more than the tensors add
    // up to.
    const nam::WaveNetConfig net = nam::parseWaveNetConfig (nam::JsonField (config, "config"));
    std::size_t count = 1;
    for (const auto& t : nam::waveNetTensors (net))
        count += static_cast<std::size_t> (t.count());
    // The fixed seed repeats the same weights from run to run, which keeps the timings comparable.
    std::mt19937 rng (7);
    std::uniform_real_distribution<float> d (-0.25f, 0.25f);
    std::vector<float> weights (count);
    for (auto& w : weights)
        w = d (rng);
    const nlohmann::json root = { { "version", "0.7.0" }, { "architecture", "WaveNet" }, { "config", config },
                                  { "weights", weights }, { "sample_rate", 48000 } };
    const auto file = std::filesystem::temp_directory_path() / "vandrel_bench_a2_shaped_8.nam";
    // The unnamed stream is closed at the end of this statement, so the file is fully written
    // before its path is handed out. A file left by an earlier run is overwritten.
    std::ofstream (file) << root.dump();
    return file;
}

std::filesystem::path modelPath (const std::string& name)
{
    // Written on the first call, whichever model that call asks for, and reused for the rest of
    // the process.
    static const std::filesystem::path a2 = writeA2Shaped();
    return name == a2Name ? a2 : sharedModel (name);
}

/** Multiply-adds per sample of a WaveNet file (its condition model too), 0 otherwise. */
double multiplyAddsPerSample (const nlohmann::json& root)
{
    // A missing architecture reads as an empty string and gives 0 as well, instead of an
    // exception.
    if (root.value ("architecture", "") != "WaveNet")
        return 0.0;
    const nam::WaveNetConfig net = nam::parseWaveNetConfig (nam::JsonField (root.at ("config"), "config"));
    double macs = 0.0;
    // A tensor from 8 to 8 channels with a kernel of 6 costs 8 * 8 * 6 = 384 multiply-adds per
    // sample, and half of that in two groups, as each output then sees half the inputs.
    for (const auto& t : nam::waveNetTensors (net))
        macs += static_cast<double> (t.cout) * (t.cin / t.groups) * t.kernel;
    // The condition model is a whole model description of its own, so the architecture test above
    // applies to it again, and another kind adds 0.
    if (net.conditionDsp != nullptr)
        macs += multiplyAddsPerSample (*net.conditionDsp);
    return macs;
}

double multiplyAddsPerSample (const std::filesystem::path& file)
{
    std::ifstream in (file);
    return multiplyAddsPerSample (nlohmann::json::parse (in));
}

/** Arguments: block size, instruction set (-1: the process default). */
void playModel (benchmark::State& state, const std::string& name)
{
    const auto file = modelPath (name);
    if (! std::filesystem::exists (file))
    {
        state.SkipWithError ("shared models not found beside the project");
        return;
    }
    const int block = static_cast<int> (state.range (0));
    const int set = static_cast<int> (state.range (1));
    // The default, -1, is below every set and passes. A set wider than the CPU offers has to stop
    // here, before its kernels could be run.
    if (set > static_cast<int> (isa::bestIsa()))
    {
        state.SkipWithError ("instruction set not available on this CPU");
        return;
    }
    // The forced set is in place while get_dsp builds the model, and the calibrated choice returns
    // before Reset. The comparison of sets thus rests on what the model takes up during its
    // construction, and the next benchmark doesn't inherit the forced set.
    if (set >= 0)
        nam::setActiveIsa (static_cast<nam::Isa> (set));
    auto model = nam::get_dsp (file);
    nam::useCalibratedKernels();
    model->Reset (48000.0, block);
    std::vector<float> in (static_cast<std::size_t> (block)), out (static_cast<std::size_t> (block));
    // A sine of 0.05 radians per sample, about 382 Hz at 48 kHz. The same block is played again
    // and again, so the phase jumps where one block meets the next.
    for (int i = 0; i < block; ++i)
        in[static_cast<std::size_t> (i)] = 0.3f * std::sin (0.05f * static_cast<float> (i));
    float* inPtr[] = { in.data() };
    float* outPtr[] = { out.data() };
    for (auto _ : state)
    {
        model->process (inPtr, outPtr, block);
        benchmark::DoNotOptimize (out.data());
        benchmark::ClobberMemory();
    }
    // kIsRate divides the value by the measured time: 1000 blocks of 512 are 512000 frames or
    // 10.67 s of audio, and if they take 0.1 s the factor is about 107.
    const double frames = static_cast<double> (state.iterations()) * block;
    state.counters["realtime_x"] = benchmark::Counter (frames / 48000.0, benchmark::Counter::kIsRate);
    const double macs = multiplyAddsPerSample (file);
    // A multiply-add counts as two operations. Models without a count get no GFLOPs figure instead
    // of a misleading 0.
    if (macs > 0.0)
        state.counters["GFLOPs"] = benchmark::Counter (frames * 2.0 * macs * 1e-9, benchmark::Counter::kIsRate);
}

// An iteration covers reading the file, building the model, Reset and the model's destruction.
void loadAndReset (benchmark::State& state)
{
    const auto file = modelPath ("wavenet_a1_standard");
    if (! std::filesystem::exists (file))
    {
        state.SkipWithError ("shared models not found beside the project");
        return;
    }
    for (auto _ : state)
    {
        auto model = nam::get_dsp (file);
        model->Reset (48000.0, 64);
        benchmark::DoNotOptimize (model.get());
    }
}

const bool registered = [] {
    using Clock = std::chrono::steady_clock;
    // This runs before main, so the calibration is over and its line printed ahead of the results.
    const auto start = Clock::now();
    const nam::KernelChoice choice = nam::calibrateKernels();
    const double ms = std::chrono::duration<double, std::milli> (Clock::now() - start).count();
    std::printf ("widest instruction set: %s; calibration (%.1f ms) picked layer %s, head %s, dense %s, lstm %s\n",
                 isa::nameOf (isa::bestIsa()), ms, isa::nameOf (choice.of (nam::KernelFamily::layer)), isa::nameOf (choice.of (nam::KernelFamily::head)),
                 isa::nameOf (choice.of (nam::KernelFamily::dense)), isa::nameOf (choice.of (nam::KernelFamily::lstm)));
    // Two block sizes times four instruction sets give eight runs per model. The order of the
    // lists matters, as playModel reads the block from range 0 and the set from range 1.
    for (const char* name : { "wavenet_a1_standard", a2Name, "wavenet", "lstm", "wavenet_a2_max", "wavenet_condition_dsp", "slimmable_wavenet" })
        benchmark::RegisterBenchmark ((std::string ("Play/") + name).c_str(), [name] (benchmark::State& s) { playModel (s, name); })
            ->ArgNames ({ "block", "isa" })
            ->ArgsProduct ({ { 64, 512 }, { -1, 0, 1, 2 } })
            ->MinTime (0.5);
    benchmark::RegisterBenchmark ("LoadAndReset/wavenet_a1_standard", loadAndReset)->Unit (benchmark::kMillisecond);
    return true;
}();
} // namespace
