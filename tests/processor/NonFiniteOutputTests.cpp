// Whatever a model or a stage of the chain produces, no NaN or infinity
// reaches the host: the block is silenced and the stage that made it forgets
// its past, so the next block plays again.

#include "tests/processor/ProcessorTestSupport.h"

#include <cmath>

using namespace vandrel::test;

namespace
{
juce::File writeLinearModel (const juce::File& file, const std::vector<double>& taps, double bias)
{
    juce::String weights;
    for (double t : taps)
        weights << juce::String (t, 0, true) << ",";
    weights << juce::String (bias, 0, true);
    file.replaceWithText ("{\"version\":\"0.5.4\",\"architecture\":\"Linear\",\"config\":{\"receptive_field\":"
                          + juce::String (static_cast<int> (taps.size())) + ",\"bias\":true},\"weights\":[" + weights
                          + "],\"sample_rate\":48000}");
    return file;
}

struct Case
{
    const char* name;
    std::vector<double> taps;
    double bias;
    bool eq;
    int irTaps; // 0: no impulse response
    float firstInput;
    float expectedFirst, expectedLast; // of the second block, fed silence
    float tolerance;
    // The first block carries firstInput over [loudFrom, loudTo) and
    // quietInput elsewhere: a stage's output may turn non-finite part-way.
    int loudFrom = 0, loudTo = 512;
    float quietInput = 0.0f;
};

void PrintTo (const Case& c, std::ostream* os) { *os << c.name; }

class NonFiniteOutputTest : public ::testing::TestWithParam<Case>
{
};

constexpr float minus18dB = 0.12589254f;
} // namespace

TEST_P (NonFiniteOutputTest, BlockIsSilencedAndTheStageForgetsIt)
{
    const auto& c = GetParam();
    TemporaryFolder temp;
    auto processor = makeProcessor (1, 2);
    setNormalisedValue (*processor, "noiseGateActive", 0.0f);
    setNormalisedValue (*processor, "eqActive", c.eq ? 1.0f : 0.0f);
    setNormalisedValue (*processor, "irActive", c.irTaps > 0 ? 1.0f : 0.0f);
    if (c.eq)
        setPlainValue (*processor, "bass", 20.0f);
    processor->setModelFile (writeLinearModel (temp.file ("amp.nam"), c.taps, c.bias));
    EXPECT_TRUE (waitForLoads (*processor));
    if (c.irTaps > 0)
        processor->setImpulseResponseFile (writeWav (temp.file ("cab.wav"), { std::vector<float> (static_cast<size_t> (c.irTaps), 1.0f) }, 48000.0));
    EXPECT_TRUE (waitForLoads (*processor));

    auto loud = constantBuffer (2, 512, c.firstInput);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 512; ++i)
            if (i < c.loudFrom || i >= c.loudTo)
                loud.setSample (ch, i, c.quietInput);
    process (*processor, loud);
    ASSERT_NE (processor->getAssetStatus (OrbekNAMAudioProcessor::AssetKind::model).loaded, juce::File()) << "the model must load";
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ (loud.getSample (ch, i), 0.0f) << "channel " << ch << " sample " << i;

    auto quiet = constantBuffer (2, 512, 0.0f);
    process (*processor, quiet);
    for (int ch = 0; ch < 2; ++ch)
    {
        EXPECT_NEAR (quiet.getSample (ch, 0), c.expectedFirst, c.tolerance) << "channel " << ch;
        EXPECT_NEAR (quiet.getSample (ch, 511), c.expectedLast, 20.0f * c.tolerance) << "channel " << ch;
    }
}

INSTANTIATE_TEST_SUITE_P (
    Stages, NonFiniteOutputTest,
    ::testing::Values (
        // 2 x 4 x 3e38 overflows in the model; its history of 2s must go, or
        // the next block starts with three more infinite samples.
        Case { "model", { 3.0e38, 3.0e38, 3.0e38, 3.0e38 }, 0.25, false, 0, 2.0f, 0.25f, 0.25f, 1.0e-6f },
        // Finite for the first 200 samples (4 x 3e38 x 0.02) and the last
        // ones, infinite in between: the whole block is silenced, and the
        // model's history of 0.02s goes too (it alone would give 2 again).
        Case { "modelPartWay", { 3.0e38, 3.0e38, 3.0e38, 3.0e38 }, 0.25, false, 0, 2.0f, 0.25f, 0.25f, 1.0e-6f, 200, 300, 0.02f },
        // 1e38 is finite out of the model, infinite after a 20 dB bass boost;
        // the filters' state must go, or every later block is infinite too.
        // The shelf's first sample is its b0 (+20 dB at 150 Hz: 1.017) and it
        // settles towards 10 times the input.
        Case { "toneStack", { 1.0e38 }, 0.01, true, 0, 1.0f, 0.0101703f, 0.1f, 1.0e-4f },
        // 1e38 through 64 taps of -18 dB each is infinite; after the clear the
        // response to the bias builds up from its first tap again.
        Case { "impulseResponse", { 1.0e38 }, 0.01, false, 64, 1.0f, 0.01f * minus18dB, 0.01f * 64.0f * minus18dB, 1.0e-6f }),
    [] (const ::testing::TestParamInfo<Case>& info) { return std::string (info.param.name); });

TEST (NonFiniteInputTest, HostNaNsReadAsSilenceAndLeaveNoTrace)
{
    TemporaryFolder temp;
    auto processor = makeProcessor (1, 2);
    processor->setModelFile (writeLinearModel (temp.file ("amp.nam"), { 0.5, 0.5 }, 0.0));
    EXPECT_TRUE (waitForLoads (*processor));
    auto warm = constantBuffer (2, 512, 0.0f);
    process (*processor, warm);

    auto withNaN = constantBuffer (2, 512, 0.5f);
    withNaN.setSample (0, 100, std::numeric_limits<float>::quiet_NaN());
    process (*processor, withNaN);
    for (int i = 0; i < 512; ++i)
        ASSERT_TRUE (std::isfinite (withNaN.getSample (0, i))) << i;

    auto after = constantBuffer (2, 512, 0.5f);
    process (*processor, after);
    EXPECT_NEAR (after.getSample (0, 511), 0.5f, 1.0e-6f) << "the gate and the model keep no NaN";
}
