// Time to load and Reset the costliest models the loader's limits accept,
// beside the standard WaveNet (in NamModelBench): Reset prewarms on the audio
// thread when a model is loaded while playing, so this is the longest a file
// can stall the audio.

#include "nam/get_dsp.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace
{
/** A classic one-array WaveNet of `channels` channels, kernel 2, one layer
    per dilation, with weights that keep it busy but finite. */
nlohmann::json waveNet (int channels, const std::vector<int>& dilations)
{
    using nlohmann::json;
    const std::size_t c = static_cast<std::size_t> (channels);
    json layer = { { "input_size", 1 }, { "condition_size", 1 }, { "head_size", 1 }, { "channels", channels }, { "kernel_size", 2 },
                   { "dilations", dilations }, { "activation", "Tanh" }, { "gated", false }, { "head_bias", false } };
    const std::size_t count = c + dilations.size() * (c * c * 2 + c + c + c * c + c) + c + 1;
    std::vector<double> weights (count);
    for (std::size_t i = 0; i < count; ++i)
        weights[i] = 0.01 * static_cast<double> ((i * 37) % 19) - 0.09;
    return { { "version", "0.5.4" }, { "architecture", "WaveNet" }, { "sample_rate", 48000 },
             { "config", { { "layers", json::array ({ layer }) }, { "head", nullptr }, { "head_scale", 0.02 } } }, { "weights", weights } };
}

nlohmann::json lstm (int hidden, double sampleRate)
{
    const std::size_t h = static_cast<std::size_t> (hidden);
    return { { "version", "0.5.4" }, { "architecture", "LSTM" }, { "sample_rate", sampleRate },
             { "config", { { "num_layers", 1 }, { "input_size", 1 }, { "hidden_size", hidden } } },
             { "weights", std::vector<double> (4 * h * (1 + h) + 4 * h + 2 * h + h + 1, 0.01) } };
}

/** The costliest models the loader's limits still accept, each at one of
    the limits: the longest prewarm, the most prewarm work in wide layers,
    in many narrow layers and in a recurrent model. */
const std::vector<std::pair<std::string, nlohmann::json>>& worstAcceptedModels()
{
    static const std::vector<std::pair<std::string, nlohmann::json>> models {
        { "longestPrewarm", waveNet (1, { 65535, 65535 }) },
        { "mostWorkWide", waveNet (24, { 65535, 65500 }) },
        { "mostWorkNarrow", waveNet (1, std::vector<int> (29, 4519)) },
        { "mostWorkLstm", lstm (29, 262144.0) },
    };
    return models;
}

void loadAndResetWorst (benchmark::State& state, const nlohmann::json& model)
{
    const auto file = std::filesystem::temp_directory_path() / ("vandrel-bench-" + std::to_string (::getpid()) + ".nam");
    {
        std::ofstream out (file);
        out << model.dump();
    }
    try
    {
        for (auto _ : state)
        {
            auto dsp = nam::get_dsp (file);
            dsp->Reset (48000.0, 64);
            benchmark::DoNotOptimize (dsp.get());
        }
    }
    catch (const std::exception& e)
    {
        state.SkipWithError (e.what());
    }
    std::filesystem::remove (file);
}

const bool registered = [] {
    for (const auto& [name, model] : worstAcceptedModels())
        benchmark::RegisterBenchmark (("LoadAndReset/worstAccepted/" + name).c_str(),
                                      [&model = model] (benchmark::State& s) { loadAndResetWorst (s, model); })
            ->Unit (benchmark::kMillisecond);
    return true;
}();
} // namespace
