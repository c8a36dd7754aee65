// What a model file may cost before it is refused: small files shaped to
// make the configuration huge, files past the size cap, files that are not
// regular files, and loads that run at the same time.

#include "nam/ModelError.h"
#include "nam/ParseMemoryReservation.h"
#include "nam/get_dsp.h"
#include "tests/nam/ForkedChild.h"
#include "tests/nam/NamTestSupport.h"
#include "tests/support/Sanitizers.h"
#include "tests/nam/ModelText.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
using vandrel::test::repeated;
using vandrel::test::ScratchFolder;
using namespace std::chrono_literals;

/** Layer arrays of one channel, `layers` each, chained. */
std::string waveNetArrays (std::size_t arrays, std::size_t layers, const std::string& extraKeys = "", int kernel = 1)
{
    const std::string array = R"({"input_size":1,"condition_size":1,"head_size":1,"channels":1,"kernel_size":)" + std::to_string (kernel)
                              + R"(,"activation":"Tanh","gated":false,"head_bias":false)"
                              + extraKeys + R"(,"dilations":[)" + repeated ("1", layers) + "]}";
    return repeated (array, arrays);
}

std::string waveNet (const std::string& arrays, const std::string& weights, const std::string& extraConfig = "")
{
    return R"({"version":"0.5.4","architecture":"WaveNet","config":{"layers":[)" + arrays + R"(],"head":null,"head_scale":0.02)"
           + extraConfig + R"(},"weights":[)" + weights + "]}";
}

std::string model (const char* architecture, const std::string& config, const std::string& weights)
{
    return std::string (R"({"version":"0.5.4","architecture":")") + architecture + R"(","config":)" + config + R"(,"weights":[)" + weights
           + "]}";
}

struct HostileFile
{
    const char* name;
    std::function<std::string()> text;
    const char* message; // must appear in what()
};

const std::vector<HostileFile>& hostileFiles()
{
    // A one-layer WaveNet of one channel takes eight weights.
    static const std::string smallWaveNet = waveNet (waveNetArrays (1, 1), repeated ("0.1", 8));
    static const std::vector<HostileFile> files {
        { "WaveNetManyLongArrays", [] { return waveNet (waveNetArrays (40, 65536), "0"); },
          "config.layers: holds 2621440 layers in all, more than the 65536 a model may have" },
        { "WaveNetOneLongArrayNoWeights", [] { return waveNet (waveNetArrays (1, 65536), "0"); },
          "weights: expected at least 131073 values, found 1" },
        { "WaveNetArraysBeyondTheWeights", [] { return waveNet (waveNetArrays (16, 4096), repeated ("0", 8193)); },
          "weights: expected more than 20482 values, found 8193" },
        // Every weight there, but too much work to prewarm: refused before
        // its layers are built.
        { "WaveNetTooMuchWorkToPrewarm", [] { return waveNet (waveNetArrays (1, 65536, "", 2), repeated ("0", 6 * 65536 + 3)); },
          "million multiply-adds" },
        { "SlimmableWaveNetManyLongArrays",
          [] { return waveNet (waveNetArrays (40, 65536, R"(,"slimmable":{"method":"slice_channels_uniform"})"), "0"); },
          "config.layers: holds 2621440 layers" },
        { "ConditionModelManyLongArrays",
          [] {
              return waveNet (waveNetArrays (1, 1), repeated ("0.1", 8), R"(,"condition_dsp":)" + waveNet (waveNetArrays (40, 65536), "0"));
          },
          "config.condition_dsp.config.layers: holds 2621440 layers" },
        { "ConvNetWideWithoutWeights",
          [] { return model ("ConvNet", R"({"channels":64,"batchnorm":true,"activation":"Tanh","dilations":[)" + repeated ("1", 4096) + "]}", "0"); },
          "values, found 1" },
        { "LstmDeepWithoutWeights", [] { return model ("LSTM", R"({"num_layers":65536,"input_size":1,"hidden_size":65536})", ""); },
          "weights: expected" },
        { "LinearLongWithoutWeights", [] { return model ("Linear", R"({"receptive_field":131072,"bias":false})", "0"); },
          "weights: expected 131072 values, found 1" },
        { "ContainerEndingInABrokenModel",
          [] {
              std::string list;
              for (int i = 0; i < 4000; ++i)
                  list += (i == 0 ? "" : ",") + std::string (R"({"max_value":)") + std::to_string (i + 1) + R"(,"model":)" + smallWaveNet + "}";
              list += R"(,{"max_value":5000,"model":)" + waveNet (waveNetArrays (1, 65536), "0") + "}";
              return std::string (R"({"version":"0.7.0","architecture":"SlimmableContainer","weights":[],"config":{"submodels":[)") + list + "]}}";
          },
          "config.submodels[4000].model.weights: expected at least" },
    };
    return files;
}

void PrintTo (const HostileFile& f, std::ostream* os)
{
    *os << f.name;
}

class HostileModelFile : public ::testing::TestWithParam<HostileFile>
{
};

TEST_P (HostileModelFile, IsRefusedByItsCounts)
{
    const std::string text = GetParam().text();
    try
    {
        nam::get_dsp (text.data(), text.size(), {});
        FAIL() << "loaded";
    }
    catch (const nam::ModelError& e)
    {
        EXPECT_NE (std::string (e.what()).find (GetParam().message), std::string::npos) << "message was: " << e.what();
    }
    EXPECT_EQ (nam::ParseMemoryReservation::reservedByAll(), 0u);
}

// Refused within a small multiple of the file's size: what the parsed tree
// takes (up to sixteen times the text) and no per-layer structure besides.
TEST_P (HostileModelFile, CostsASmallMultipleOfItsSize)
{
    if (vandrel::test::underAddressSanitizer() || vandrel::test::underThreadSanitizer())
        GTEST_SKIP() << "a sanitizer's shadow memory makes an address-space limit meaningless";
    const std::string text = GetParam().text();
    const auto ending = vandrel::test::runInChild ([&text] {
        if (! vandrel::test::limitAddressSpaceTo (24 * text.size() + (32u << 20)))
            return 3;
        try
        {
            nam::get_dsp (text.data(), text.size(), {});
            return 1;
        }
        catch (const nam::ModelError&)
        {
            return 0;
        }
        catch (const std::bad_alloc&)
        {
            return 2;
        }
    });
    EXPECT_TRUE (ending.exitedWith (0)) << "0 refused, 1 loaded, 2 out of memory, 3 no limit: " << ending.describe() << " for "
                                        << text.size() / 1024 << " KB";
}

INSTANTIATE_TEST_SUITE_P (Table, HostileModelFile, ::testing::ValuesIn (hostileFiles()),
                          [] (const ::testing::TestParamInfo<HostileFile>& info) { return std::string (info.param.name); });

TEST (HostileModelFileSanity, TheSmallWaveNetTheyBuildOnLoads)
{
    const std::string text = waveNet (waveNetArrays (2, 3), repeated ("0.1", 35));
    auto dsp = nam::get_dsp (text.data(), text.size(), {});
    ASSERT_NE (dsp, nullptr);
    dsp->Reset (48000.0, 16);
}

// The size cap, the kind of file and the read all hold on the descriptor
// that is read: nothing can make the loader wait or read without bound.
TEST (ModelFileCap, AFileOverTheCapIsRefusedUnread)
{
    ScratchFolder folder;
    const auto file = folder.dir / "huge.nam";
    {
        std::ofstream create (file);
    }
    // Sparse: zeros that would be "not JSON" if they were ever read.
    std::filesystem::resize_file (file, nam::maxModelFileBytes + 1);
    EXPECT_THROW (nam::get_dsp (file), nam::ModelFileTooLargeError);

    std::filesystem::resize_file (file, nam::maxModelFileBytes);
    try
    {
        nam::get_dsp (file);
        FAIL() << "loaded zeros";
    }
    catch (const nam::ModelFileTooLargeError&)
    {
        FAIL() << "a file at the cap is read";
    }
    catch (const nam::ModelError& e)
    {
        EXPECT_NE (std::string (e.what()).find ("not a valid JSON file"), std::string::npos) << e.what();
    }
}

TEST (ModelFileCap, TextOverTheCapGivenFromMemoryIsRefused)
{
    const std::string text (nam::maxModelFileBytes + 1, ' ');
    EXPECT_THROW (nam::get_dsp (text.data(), text.size(), {}), nam::ModelFileTooLargeError);
}

TEST (ModelFileCap, WhatIsNotARegularFileIsRefusedAtOnce)
{
    ScratchFolder folder;
    const auto fifo = folder.dir / "fifo.nam";
    ASSERT_EQ (::mkfifo (fifo.c_str(), 0600), 0);
    struct Case
    {
        std::filesystem::path path;
        const char* message;
    };
    for (const Case& c : { Case { fifo, "not a regular file" }, Case { folder.dir, "not a regular file" },
                           Case { folder.dir / "missing.nam", "no such model file" } })
    {
        SCOPED_TRACE (c.path.string());
        // In a child: a loader that waits on the FIFO would hang the runner.
        const auto ending = vandrel::test::runInChild (
            [&c] {
                try
                {
                    nam::get_dsp (c.path);
                    return 1;
                }
                catch (const nam::ModelError& e)
                {
                    return std::string (e.what()).find (c.message) != std::string::npos ? 0 : 2;
                }
            },
            20s);
        EXPECT_TRUE (ending.exitedWith (0)) << "1 loaded, 2 another message: " << ending.describe();
    }
}

// Loads that overlap count together in the memory check: under an address
// space that holds one parse, the others are refused before they parse,
// never let through to fail halfway (which aborts in the parser's clean-up).
TEST (ConcurrentLoads, UnderAnAddressSpaceLimitEndRefusedOrLoadedNeverAborted)
{
    if (vandrel::test::underAddressSanitizer() || vandrel::test::underThreadSanitizer())
        GTEST_SKIP() << "a sanitizer's shadow memory makes an address-space limit meaningless";
    // A valid Linear model carrying 16 MB of zeros.
    const std::string text = R"({"version":"0.5.4","architecture":"Linear","config":{"receptive_field":1,"bias":false},)"
                             R"("weights":[0.5],"metadata":{"pad":[)"
                             + repeated ("0", 8u << 20) + "]}}";
    const std::size_t estimate = nam::parseMemoryEstimate (text.data(), text.size());
    constexpr int threads = 4, rounds = 3;

    const auto ending = vandrel::test::runInChild ([&] {
        std::mutex lock;
        std::condition_variable changed;
        int round = 0, ready = 0, finished = 0, loaded = 0, refused = 0, other = 0;
        std::vector<std::thread> loaders;
        for (int t = 0; t < threads; ++t)
            loaders.emplace_back ([&] {
                {
                    // The thread's own heap is mapped at its first allocation.
                    const std::vector<char> first (64);
                    const std::lock_guard<std::mutex> l (lock);
                    ++ready;
                    changed.notify_all();
                }
                for (int r = 1; r <= rounds; ++r)
                {
                    {
                        std::unique_lock<std::mutex> l (lock);
                        changed.wait (l, [&] { return round >= r; });
                    }
                    int* outcome = &other;
                    try
                    {
                        outcome = nam::get_dsp (text.data(), text.size(), {}) != nullptr ? &loaded : &other;
                    }
                    catch (const std::bad_alloc&)
                    {
                        outcome = &refused;
                    }
                    catch (const std::exception& e)
                    {
                        std::fprintf (stderr, "%s\n", e.what());
                    }
                    const std::lock_guard<std::mutex> l (lock);
                    ++*outcome;
                    ++finished;
                    changed.notify_all();
                }
            });
        {
            std::unique_lock<std::mutex> l (lock);
            changed.wait (l, [&] { return ready == threads; });
        }
        // Room for one parse and a half, after the threads' stacks and heaps exist.
        if (! vandrel::test::limitAddressSpaceTo (estimate + estimate / 2))
            return 3;
        for (int r = 1; r <= rounds; ++r)
        {
            std::unique_lock<std::mutex> l (lock);
            round = r;
            changed.notify_all();
            changed.wait (l, [&] { return finished == r * threads; });
        }
        for (auto& t : loaders)
            t.join();
        std::fprintf (stderr, "loaded %d, refused %d, otherwise %d\n", loaded, refused, other);
        return other == 0 && loaded > 0 && nam::ParseMemoryReservation::reservedByAll() == 0 ? 0 : 1;
    });
    EXPECT_TRUE (ending.exitedWith (0)) << "1 a load failed otherwise or none loaded, 3 no limit: " << ending.describe();
}

TEST (ConcurrentLoads, TheEstimateCoversWhatTheParseTakes)
{
    // The estimate must not fall below the tree, whatever the text holds.
    struct Case
    {
        const char* name;
        std::string text;
        std::size_t atLeast;
    };
    const std::vector<Case> cases {
        { "numbers", "[" + repeated ("0", 100000) + "]", 100000 * 2 * sizeof (nlohmann::json) },
        // An escaped backslash before a closing quote: a scan that took the
        // quote for escaped would swallow the rest of the text as one string.
        { "strings ending in a backslash", "[" + repeated (R"("a\"b\\")", 10000) + "]", 10000 * 2 * sizeof (nlohmann::json) },
        { "keys", "{" + [] { std::string s; for (int i = 0; i < 10000; ++i) s += (i ? ",\"" : "\"") + std::to_string (i) + "\":0"; return s; }() + "}",
          10000 * (sizeof (nlohmann::json) + 64) },
        { "nesting", std::string (50000, '[') + std::string (50000, ']'), 50000 * 2 * sizeof (nlohmann::json) },
    };
    for (const Case& c : cases)
        EXPECT_GE (nam::parseMemoryEstimate (c.text.data(), c.text.size()), c.atLeast) << c.name;
}
} // namespace
