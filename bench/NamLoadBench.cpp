// Loading a model, from file to ready: read, parse, build and Reset at
// 48 kHz / 512, for every shared model; and what loading each shared model
// and each hostile shape costs in memory at its peak (counted by the
// allocator below), beside the time a hostile file takes to be refused.

#include "nam/ParseMemoryReservation.h"
#include "nam/get_dsp.h"
#include "tests/nam/ModelText.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <malloc.h>
#include <new>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

using vandrel::test::repeated;

namespace
{
// Every operator new of the process is counted: live bytes and their peak.
std::atomic<long long> liveBytes { 0 };
// counted raises this and uncounted leaves it alone, so it holds the highest total reached since
// peakOf last set it back.
std::atomic<long long> peakBytes { 0 };

// Books a fresh block under its usable size, which can exceed the size asked for. uncounted can
// read the same figure back from the pointer alone, so both sides of the account match without a
// header in front of each block.
void* counted (void* p)
{
    // A failed allocation passes through unbooked, and the operator that asked decides between
    // throwing and returning null.
    if (p == nullptr)
        return nullptr;
    // fetch_add returns the total from before the addition, so the size is added once more: with
    // 1000 bytes live and a block of 24 it returns 1000, and now is 1024.
    const long long now = liveBytes.fetch_add (static_cast<long long> (::malloc_usable_size (p))) + static_cast<long long> (::malloc_usable_size (p));
    long long peak = peakBytes.load();
    // A failed exchange reloads peak with the value another thread stored, and the loop ends once
    // that value is at least now. A plain store could overwrite a higher peak with a lower one.
    while (now > peak && ! peakBytes.compare_exchange_weak (peak, now))
    {
    }
    return p;
}

// Not inlined: the compiler would take the replacement pair for a mismatch.
[[gnu::noinline]] void uncounted (void* p)
{
    if (p != nullptr)
    {
        // The size has to be read before the free, because the pointer may not be queried
        // afterwards.
        liveBytes.fetch_sub (static_cast<long long> (::malloc_usable_size (p)));
        std::free (p);
    }
}

// Plain operator new passes alignment 0, which takes the malloc branch. A request for 0 bytes
// becomes 1, because malloc (0) may return null and the throwing operators would take that for
// exhausted memory.
void* allocate (std::size_t size, std::size_t alignment)
{
    void* p = nullptr;
    if (alignment <= alignof (std::max_align_t))
        p = std::malloc (size == 0 ? 1 : size);
    else if (::posix_memalign (&p, alignment, size == 0 ? 1 : size) != 0)
        p = nullptr;
    return counted (p);
}
} // namespace

// The replacement holds for the whole program, so what the libraries take through operator new is
// counted too, while direct calls to malloc are not. Each operator new here ends in allocate and
// each delete in uncounted, which keeps liveBytes balanced.
void* operator new (std::size_t n)
{
    if (void* p = allocate (n, 0))
        return p;
    throw std::bad_alloc();
}
void* operator new[] (std::size_t n) { return operator new (n); }
void* operator new (std::size_t n, std::align_val_t a)
{
    if (void* p = allocate (n, static_cast<std::size_t> (a)))
        return p;
    throw std::bad_alloc();
}
void* operator new[] (std::size_t n, std::align_val_t a) { return operator new (n, a); }
// The nothrow forms hand on the null from allocate where the forms above throw.
void* operator new (std::size_t n, const std::nothrow_t&) noexcept { return allocate (n, 0); }
void* operator new[] (std::size_t n, const std::nothrow_t&) noexcept { return allocate (n, 0); }
void operator delete (void* p) noexcept { uncounted (p); }
void operator delete[] (void* p) noexcept { uncounted (p); }
void operator delete (void* p, std::size_t) noexcept { uncounted (p); }
void operator delete[] (void* p, std::size_t) noexcept { uncounted (p); }
// The alignment can be ignored here, since memory from posix_memalign is released with the same
// free as memory from malloc.
void operator delete (void* p, std::align_val_t) noexcept { uncounted (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { uncounted (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { uncounted (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { uncounted (p); }

namespace
{
std::filesystem::path modelPath (const std::string& name)
{
    return std::filesystem::path (VANDREL_SOURCE_DIR).parent_path() / "shared" / "nam" / "models" / (name + ".nam");
}

// A file that can't be opened gives an empty string and no error, so parseSteps checks that the
// file exists first.
std::string readText (const std::filesystem::path& file)
{
    std::ifstream in (file, std::ios::binary);
    return std::string ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char>());
}

/** The peak of live heap bytes while `work` runs, above what was live before. */
long long peakOf (const std::function<void()>& work)
{
    // Dropping the peak to the present level keeps an earlier, higher peak out of the result. With
    // 10 MB live before and 14 MB at the highest point the answer is 4 MB, even if work frees
    // everything again. Allocations of other threads during the run count as well.
    const long long before = liveBytes.load();
    peakBytes.store (before);
    work();
    return peakBytes.load() - before;
}

// textBytes must not be 0, as it divides the peak. A text of 3 MB (3 << 20 bytes) with a peak of
// 12 MB shows as peak_MB 12, file_KB 3072 and peak_x_file 4.
void setMemoryCounters (benchmark::State& state, long long peak, std::size_t textBytes)
{
    state.counters["peak_MB"] = static_cast<double> (peak) / (1 << 20);
    state.counters["file_KB"] = static_cast<double> (textBytes) / 1024;
    state.counters["peak_x_file"] = static_cast<double> (peak) / static_cast<double> (textBytes);
}

void loadToReady (benchmark::State& state, const std::string& name)
{
    const auto file = modelPath (name);
    if (! std::filesystem::exists (file))
    {
        state.SkipWithError ("shared models not found beside the project");
        return;
    }
    // The model dies at the end of the lambda, so freeing it is part of the measured time and the
    // next load starts without it in memory.
    const auto load = [&file] {
        auto dsp = nam::get_dsp (file);
        dsp->Reset (48000.0, 512);
        benchmark::DoNotOptimize (dsp.get());
    };
    // The peak comes from one load of its own ahead of the timed loop, which therefore finds the
    // file already read once.
    const long long peak = peakOf (load);
    for (auto _ : state)
        load();
    setMemoryCounters (state, peak, std::filesystem::file_size (file));
}

/** The steps of a load of the standard WaveNet, apart: the memory estimate's
    scan, a parse that builds nothing (what a second pass before the real
    parse would cost), and the parse itself. */
void parseSteps (benchmark::State& state)
{
    const auto file = modelPath ("wavenet_a1_standard");
    if (! std::filesystem::exists (file))
    {
        state.SkipWithError ("shared models not found beside the project");
        return;
    }
    // Read once outside the loop, so that the three steps are timed on text in memory, without the
    // disk.
    const std::string text = readText (file);
    const int step = static_cast<int> (state.range (0));
    for (auto _ : state)
    {
        if (step == 0)
            benchmark::DoNotOptimize (nam::parseMemoryEstimate (text.data(), text.size()));
        else if (step == 1)
            benchmark::DoNotOptimize (nlohmann::json::accept (text));
        else
        {
            // The tree is freed inside the iteration, so this step's time covers building and
            // releasing it.
            auto tree = nlohmann::json::parse (text);
            benchmark::DoNotOptimize (tree.size());
        }
    }
    state.SetLabel (step == 0 ? "estimate scan" : step == 1 ? "parse building nothing" : "parse");
}

// The extra texts are spliced in behind a finished member and must start with a comma of their
// own, or the JSON breaks. Dilations dominate the size: 25 arrays of 65536 layers make 1638400 of
// them, at a digit and a comma each about 3.3 MB. There is a single weight whatever the shape.
std::string waveNet (std::size_t arrays, std::size_t layers, const std::string& extraKeys = "", const std::string& extraConfig = "")
{
    const std::string array = R"({"input_size":1,"condition_size":1,"head_size":1,"channels":1,"kernel_size":1,)"
                              R"("activation":"Tanh","gated":false,"head_bias":false)"
                              + extraKeys + R"(,"dilations":[)" + repeated ("1", layers) + "]}";
    return R"({"version":"0.5.4","architecture":"WaveNet","config":{"layers":[)" + repeated (array, arrays)
           + R"(],"head":null,"head_scale":0.02)" + extraConfig + R"(},"weights":[0]})";
}

// config must be a complete JSON value, while weights is the inside of a list: "" gives an empty
// list and "0" one weight.
std::string model (const char* architecture, const std::string& config, const std::string& weights)
{
    return std::string (R"({"version":"0.5.4","architecture":")") + architecture + R"(","config":)" + config + R"(,"weights":[)" + weights
           + "]}";
}

/** Files shaped to cost far more than their size, each refused. */
const std::vector<std::pair<std::string, std::function<std::string()>>>& hostileShapes()
{
    // The list holds functions instead of finished texts, so the large ones take up memory only
    // while their own benchmark runs. It is static because the registration below keeps references
    // to its entries.
    static const std::vector<std::pair<std::string, std::function<std::string()>>> shapes {
        { "waveNetManyLongArrays_3MB", [] { return waveNet (25, 65536); } },
        { "waveNetManyLongArrays_26MB", [] { return waveNet (200, 65536); } },
        { "slimmableWaveNetManyLongArrays", [] { return waveNet (25, 65536, R"(,"slimmable":{"method":"slice_channels_uniform"})"); } },
        { "conditionModelManyLongArrays",
          [] { return waveNet (1, 1, "", R"(,"condition_dsp":)" + waveNet (25, 65536)); } },
        { "waveNetOneLongArrayNoWeights", [] { return waveNet (1, 65536); } },
        { "convNetWideNoWeights",
          [] { return model ("ConvNet", R"({"channels":64,"batchnorm":true,"activation":"Tanh","dilations":[)" + repeated ("1", 4096) + "]}", "0"); } },
        { "lstmDeepNoWeights", [] { return model ("LSTM", R"({"num_layers":65536,"input_size":1,"hidden_size":65536})", ""); } },
        { "linearLongNoWeights", [] { return model ("Linear", R"({"receptive_field":131072,"bias":false})", "0"); } },
        { "zeros_16MB", [] { return "[" + repeated ("0", 8u << 20) + "]"; } },
    };
    return shapes;
}

void refuseHostile (benchmark::State& state, const std::function<std::string()>& make)
{
    const std::string text = make();
    // load clears this flag when get_dsp returns normally, so one accepted load among the runs is
    // enough to report an error.
    bool refused = true;
    const auto load = [&] {
        try
        {
            nam::get_dsp (text.data(), text.size(), {});
            refused = false;
        }
        catch (const std::exception&)
        {
        }
    };
    // The text was made before this call, so its own bytes belong to the level peakOf starts from
    // and not to the reported peak.
    const long long peak = peakOf (load);
    for (auto _ : state)
        load();
    if (! refused)
        state.SkipWithError ("the hostile file loaded");
    setMemoryCounters (state, peak, text.size());
}

// The initialiser runs before main, so the benchmarks are on the list by the time the library
// looks for them.
const bool registered = [] {
    for (const char* name : { "wavenet_a1_standard", "wavenet", "lstm", "wavenet_a2_max", "wavenet_condition_dsp", "slimmable_wavenet" })
        benchmark::RegisterBenchmark ((std::string ("LoadToReady/") + name).c_str(), [name] (benchmark::State& s) { loadToReady (s, name); })
            ->Unit (benchmark::kMillisecond);
    // The arguments 0, 1 and 2 select the step inside parseSteps.
    benchmark::RegisterBenchmark ("ParseSteps/wavenet_a1_standard", parseSteps)->Arg (0)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);
    // The init-capture gives the lambda a reference to the function inside the static list, which
    // is still there when the benchmark runs, long after this loop.
    for (const auto& [name, make] : hostileShapes())
        benchmark::RegisterBenchmark (("Refuse/" + name).c_str(), [&make = make] (benchmark::State& s) { refuseHostile (s, make); })
            ->Unit (benchmark::kMillisecond)
            ->Iterations (3);
    return true;
}();
} // namespace
