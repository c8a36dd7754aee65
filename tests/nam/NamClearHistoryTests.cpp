// ClearHistory puts a model back where a Reset without prewarm leaves it, so a
// model whose output stopped being finite plays again, exactly as new, without
// the cost of a prewarm.

#include "nam/get_dsp.h"
#include "tests/nam/NamTestSupport.h"
#include "tests/support/SharedData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using vandrel::test::ScratchFolder;

// The value depends on the index alone, so two calls with the same length give the same samples.
// The two amplitudes add up to at most 0.5.
std::vector<float> testSignal (std::size_t n)
{
    std::vector<float> x (n);
    for (std::size_t i = 0; i < n; ++i)
        x[i] = 0.4f * std::sin (0.031f * static_cast<float> (i)) + 0.1f * std::sin (0.27f * static_cast<float> (i));
    return x;
}

// Two instances of the same file get the same settings, input and block list, and differ only in
// that one has played the poison first. That is why the comparison can ask for exact equality:
// whatever ClearHistory leaves behind shows up as a difference.
void checkClearedPlaysAsNew (const std::filesystem::path& file)
{
    const auto input = testSignal (6000);
    auto fresh = nam::get_dsp (file);
    fresh->SetPrewarmOnReset (false);
    fresh->Reset (48000.0, 64);
    const auto expected = vandrel::test::render (*fresh, input, { 64 });

    auto used = nam::get_dsp (file);
    used->SetPrewarmOnReset (false);
    used->Reset (48000.0, 64);
    std::vector<float> poison (5000, 0.3f);
    // Both bad samples come with thousands of finite ones after them, so a state that feeds back
    // on itself carries them to the end of the render.
    poison[1234] = std::numeric_limits<float>::quiet_NaN();
    poison[2345] = std::numeric_limits<float>::infinity();
    vandrel::test::render (*used, poison, { 64 });
    used->ClearHistory();
    const auto played = vandrel::test::render (*used, input, { 64 });

    const auto d = vandrel::test::compare (played, expected);
    EXPECT_EQ (d.maxAbs, 0.0) << file.filename() << " differs first at sample " << d.at;
}

class SharedModelClearHistory : public ::testing::TestWithParam<std::string>
{
};

std::string linearModel()
{
    // The taps fall as 0.5, 0.25, 0.1667 and so on. Each brings its own trailing comma, so the
    // bias 0.1 can close the list as the 401st weight.
    std::string taps;
    for (int i = 0; i < 400; ++i)
        taps += std::to_string (0.5 / (1 + i)) + ",";
    return R"({"version":"0.5.4","architecture":"Linear","config":{"receptive_field":400,"bias":true},"weights":[)" + taps + "0.1]}";
}
} // namespace

TEST_P (SharedModelClearHistory, PlaysAsAFreshModel)
{
    VANDREL_REQUIRE_SHARED_FILE (file, "nam/models/" + GetParam() + ".nam");
    checkClearedPlaysAsNew (file);
}

INSTANTIATE_TEST_SUITE_P (SharedModels, SharedModelClearHistory,
                          ::testing::Values ("wavenet_a1_standard", "wavenet", "lstm", "wavenet_a2_max", "wavenet_condition_dsp", "slimmable_wavenet"));

TEST (ClearHistory, LinearAndConvNetPlayAsFreshModels)
{
    ScratchFolder folder;
    checkClearedPlaysAsNew (folder.write ("linear.nam", linearModel()));
    // The weights fall into groups of 6, 10, 10 and 3: two-tap convolutions from 1 to 2 and from 2
    // to 2 channels with their biases, then two head weights and a bias.
    checkClearedPlaysAsNew (folder.write ("convnet.nam",
        R"({"version":"0.5.4","architecture":"ConvNet","config":{"channels":2,"dilations":[1,4,16],"batchnorm":false,"activation":"Tanh"},)"
        R"("weights":[0.3,-0.2,0.5,0.1,0.05,-0.05, 0.2,0.1,-0.3,0.4,0.2,-0.1,0.3,0.2,0.0,0.1, 0.1,0.2,0.3,-0.4,0.1,0.1,-0.2,0.3,0.0,0.05, 0.7,-0.6,0.02]})"));
}
