// A model built and Reset on one thread is warmed on the thread that plays
// it, a share per block, before its first block: the warming must leave
// everything it plays unchanged, and must end.

#include "nam/MemoryTouch.h"
#include "nam/get_dsp.h"
#include "tests/nam/NamTestSupport.h"
#include "tests/support/SharedData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace
{
constexpr int block = 64;

std::vector<float> testSignal (std::size_t n)
{
    std::vector<float> x (n);
    for (std::size_t i = 0; i < n; ++i)
        x[i] = 0.4f * std::sin (0.023f * static_cast<float> (i)) + 0.2f * std::sin (0.31f * static_cast<float> (i));
    return x;
}

struct WarmCase
{
    const char* model;
    bool listsMemory; // a wrapper of variants lists nothing and plays at once
};

class SharedModelWarm : public ::testing::TestWithParam<WarmCase>
{
};
} // namespace

TEST_P (SharedModelWarm, WarmedOnThePlayingThreadPlaysExactlyAsUnwarmed)
{
    VANDREL_REQUIRE_SHARED_FILE (file, std::string ("nam/models/") + GetParam().model + ".nam");
    const auto input = testSignal (9000);
    auto plain = nam::get_dsp (file);
    plain->Reset (48000.0, block);
    const auto expected = vandrel::test::render (*plain, input, { block });

    // Built elsewhere, as a loader does; Reset twice so a list kept from the
    // first Reset would point at freed buffers.
    std::unique_ptr<nam::DSP> model;
    std::thread ([&] {
        model = nam::get_dsp (file);
        model->Reset (48000.0, 4 * block);
        model->Reset (48000.0, block);
    }).join();

    const std::size_t total = nam::memoryBytes (model->GetMemoryRegions());
    EXPECT_EQ (total > 0, GetParam().listsMemory);
    const std::size_t share = nam::warmBytesPerFrame * block;
    std::size_t progress = 0;
    int shares = 0;
    while (! nam::warmForPlaying (*model, progress, block))
    {
        ++shares;
        ASSERT_LE (static_cast<std::size_t> (shares), total / share + 1) << "warming never ends";
    }
    EXPECT_EQ (static_cast<std::size_t> (shares), (total + share - 1) / share);
    EXPECT_EQ (progress, total);
    EXPECT_TRUE (nam::warmForPlaying (*model, progress, block)) << "a warm model asks for more";

    const auto played = vandrel::test::render (*model, input, { block });
    const auto d = vandrel::test::compare (played, expected);
    EXPECT_EQ (d.maxAbs, 0.0) << GetParam().model << " differs first at sample " << d.at;
}

INSTANTIATE_TEST_SUITE_P (SharedModels, SharedModelWarm,
                          ::testing::Values (WarmCase { "wavenet_a1_standard", true }, WarmCase { "wavenet", true },
                                             WarmCase { "lstm", true }, WarmCase { "wavenet_a2_max", true },
                                             WarmCase { "wavenet_condition_dsp", true }, WarmCase { "slimmable_wavenet", false }),
                          [] (const auto& info) { return std::string (info.param.model); });
