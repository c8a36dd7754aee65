// The first blocks of a model built on another thread, against its
// ordinary blocks: the standard WaveNet alone at 48 kHz, block 64. A loader
// thread builds and Resets each model while the audio thread plays the one
// before; figures are medians over the switches, in microseconds.
// warmed 0 plays each new model at once; 1 first warms it on the audio
// thread over the blocks before (the old one playing meanwhile), as a
// live processor does; warming_us is the median of those blocks.
#include "tests/support/SharedData.h"
#include "nam/MemoryTouch.h"
#include "nam/get_dsp.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace
{
constexpr int block = 64;
constexpr double rate = 48000.0;
constexpr int switches = 40;

double median (std::vector<double> v)
{
    if (v.empty())
        return 0.0;
    std::sort (v.begin(), v.end());
    return v[v.size() / 2];
}

void BM_FirstBlock (benchmark::State& state)
{
    const auto file = vandrel::test::sharedDataFile ("nam/models/wavenet_a1_standard.nam");
    if (file.empty())
    {
        state.SkipWithError ("shared test data not found beside the project");
        return;
    }
    const auto mode = state.range (0);
    std::vector<float> in (block), out (block);
    for (int i = 0; i < block; ++i)
        in[static_cast<std::size_t> (i)] = 0.1f * static_cast<float> ((i * 37) % 17 - 8) / 8.0f;
    float* inputs[] = { in.data() };
    float* outputs[] = { out.data() };

    std::vector<double> first, second, ordinary, warming;
    std::size_t bytes = 0;
    for (auto _ : state)
    {
        auto playing = nam::get_dsp (file);
        playing->Reset (rate, block);
        for (int s = 0; s < switches; ++s)
        {
            std::atomic<nam::DSP*> ready { nullptr };
            std::thread loader ([&] {
                auto next = nam::get_dsp (file);
                next->Reset (rate, block);
                ready.store (next.release(), std::memory_order_release);
            });
            while (ready.load (std::memory_order_acquire) == nullptr)
                playing->process (inputs, outputs, block);
            loader.join();
            std::unique_ptr<nam::DSP> next (ready.load());
            bytes = nam::memoryBytes (next->GetMemoryRegions());
            std::size_t progress = 0;
            while (mode == 1)
            {
                const auto start = std::chrono::steady_clock::now();
                if (nam::warmForPlaying (*next, progress, block))
                    break;
                playing->process (inputs, outputs, block);
                warming.push_back (std::chrono::duration<double, std::micro> (std::chrono::steady_clock::now() - start).count());
            }
            playing = std::move (next);
            for (int b = 0; b < 40; ++b)
            {
                const auto start = std::chrono::steady_clock::now();
                playing->process (inputs, outputs, block);
                const double us = std::chrono::duration<double, std::micro> (std::chrono::steady_clock::now() - start).count();
                (b == 0 ? first : b == 1 ? second : ordinary).push_back (us);
            }
        }
    }
    state.counters["first_us"] = median (first);
    state.counters["second_us"] = median (second);
    state.counters["ordinary_us"] = median (ordinary);
    state.counters["warming_us"] = median (warming);
    state.counters["model_kb"] = static_cast<double> (bytes) / 1024.0;
}
} // namespace

BENCHMARK (BM_FirstBlock)->ArgName ("warmed")->DenseRange (0, 1)->Iterations (1)->Unit (benchmark::kMillisecond)->UseRealTime();
