// Speed of the model runtime: real-time factor (seconds of audio played per
// second of one core) at 48 kHz for every shared model at blocks of 64 and
// 512, GFLOP/s for the WaveNets, and the time to load and Reset a model.

#include "nam/JsonField.h"
#include "nam/WaveNetConfig.h"
#include "nam/get_dsp.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
std::filesystem::path modelPath (const std::string& name)
{
    return std::filesystem::path (VANDREL_SOURCE_DIR).parent_path() / "shared" / "nam" / "models" / (name + ".nam");
}

/** Multiply-adds per sample of a WaveNet file (its condition model too), 0 otherwise. */
double multiplyAddsPerSample (const nlohmann::json& root)
{
    if (root.value ("architecture", "") != "WaveNet")
        return 0.0;
    const nam::WaveNetConfig net = nam::parseWaveNetConfig (nam::JsonField (root.at ("config"), "config"));
    double macs = 0.0;
    for (const auto& t : nam::waveNetTensors (net))
        macs += static_cast<double> (t.cout) * (t.cin / t.groups) * t.kernel;
    if (net.conditionDsp != nullptr)
        macs += multiplyAddsPerSample (*net.conditionDsp);
    return macs;
}

double multiplyAddsPerSample (const std::filesystem::path& file)
{
    std::ifstream in (file);
    return multiplyAddsPerSample (nlohmann::json::parse (in));
}

void playModel (benchmark::State& state, const std::string& name)
{
    const auto file = modelPath (name);
    if (! std::filesystem::exists (file))
    {
        state.SkipWithError ("shared models not found beside the project");
        return;
    }
    const int block = static_cast<int> (state.range (0));
    auto model = nam::get_dsp (file);
    model->Reset (48000.0, block);
    std::vector<float> in (static_cast<std::size_t> (block)), out (static_cast<std::size_t> (block));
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
    const double frames = static_cast<double> (state.iterations()) * block;
    state.counters["realtime_x"] = benchmark::Counter (frames / 48000.0, benchmark::Counter::kIsRate);
    const double macs = multiplyAddsPerSample (file);
    if (macs > 0.0)
        state.counters["GFLOPs"] = benchmark::Counter (frames * 2.0 * macs * 1e-9, benchmark::Counter::kIsRate);
}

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
    for (const char* name : { "wavenet_a1_standard", "wavenet", "lstm", "wavenet_a2_max", "wavenet_condition_dsp", "slimmable_wavenet" })
        benchmark::RegisterBenchmark ((std::string ("Play/") + name).c_str(), [name] (benchmark::State& s) { playModel (s, name); })
            ->Arg (64)
            ->Arg (512)
            ->MinTime (0.5);
    benchmark::RegisterBenchmark ("LoadAndReset/wavenet_a1_standard", loadAndReset)->Unit (benchmark::kMillisecond);
    return true;
}();
} // namespace
