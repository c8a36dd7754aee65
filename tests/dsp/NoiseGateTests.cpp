/*
 * Checks the noise gate as two cooperating parts: a trigger that turns signal level into a
 * reduction in dB for each channel and sample, and a gain that applies those reductions to audio.
 * The fixture links them through a listener, so the trigger has to process a block before the gain
 * does, with the same channel and frame counts. Trigger state carries over between blocks, which
 * the tests for holding and for layout changes rely on. Expected values are worked out from the
 * gate's parameters, and the parameterised tests at the end drive the gain alone.
 */
#include "dsp/Gain.h"
#include "dsp/Trigger.h"

#include <gtest/gtest.h>

#if defined(__SSE3__) || defined(__x86_64__)
#include <pmmintrin.h>
#include <xmmintrin.h>
// Stays undefined on other targets, where #if reads it as 0 and the denormal test drops out.
#define VANDREL_HAS_MXCSR 1
#endif

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
constexpr double rate = 48000.0;

/** A trigger set up as the processor sets it, with a gain listening to it. */
struct GateFixture : ::testing::Test
{
    nam_dsp::Trigger trigger;
    nam_dsp::Gain gain;

    void SetUp() override
    {
        // Without this link the gain would never hear of a reduction, and the tests that call
        // gain.process after a run would fail on its layout check.
        trigger.addListener (&gain);
        setThreshold (-80.0);
    }

    void setThreshold (double thresholdDB)
    {
        // The order of the values matters: detector time, threshold, ratio, opening time, hold
        // time, closing time. At -80 dB the deepest reduction is 0.1 x (-80 + 120)^2 = 160 dB, the
        // figure that recurs throughout these tests.
        trigger.params = { 0.01, thresholdDB, 0.1, 0.005, 0.01, 0.05 };
        trigger.sampleRate = rate;
    }

    /** Runs one block per channel signal and returns the reduction of channel `channel`. */
    std::vector<double> run (std::vector<std::vector<float>> signal, std::size_t channel = 0)
    {
        // These point into the by-value copy of the signal, so they are valid only until run
        // returns. The frame count comes from the first channel, so the others must be at least as
        // long.
        std::vector<float*> pointers;
        for (auto& s : signal)
            pointers.push_back (s.data());
        const auto frames = signal.empty() ? 0 : static_cast<int> (signal.front().size());
        trigger.process (pointers.data(), static_cast<int> (pointers.size()), frames);
        // Returned by value, so a result stays intact when a later run overwrites the trigger's
        // reductions.
        return trigger.getGainReduction()[channel];
    }

    std::vector<double> runMono (float value, int frames)
    {
        return run ({ std::vector<float> (static_cast<std::size_t> (frames), value) });
    }
};

TEST_F (GateFixture, SilenceKeepsAFreshGateClosedAt160dB)
{
    const auto reduction = runMono (0.0f, 512);
    for (auto r : reduction)
        ASSERT_EQ (r, -160.0);

    std::vector<float> ones (512, 1.0f);
    float* in[] = { ones.data() };
    float** out = gain.process (in, 1, 512);
    // The gain scales by 10^(reduction / 10), so -160 gives 1.0e-16 and not the 1.0e-8 that a
    // divisor of 20 would give.
    EXPECT_FLOAT_EQ (out[0][0], 1.0e-16f);
    EXPECT_FLOAT_EQ (out[0][511], 1.0e-16f);
}

TEST_F (GateFixture, OpensAtMostAtTheOpeningRateThenHoldsAtExactlyZero)
{
    // ratio x (threshold + 120)^2 / openTime per second: 0.1 x 1600 / 0.005 / 48000 dB per sample.
    const double maxStep = 0.1 * 1600.0 / 0.005 / rate;
    const auto reduction = runMono (0.5f, 4000);

    struct Known
    {
        std::size_t frame;
        double reduction;
    };
    // One step is 160 / 0.005 / 48000, about 0.667 dB, and frame n already includes n + 1 steps:
    // frame 0 reads about -159.33, frame 99 about -93.33 and frame 200 exactly -26 within
    // rounding.
    for (const auto& k : { Known { 0, -160.0 + maxStep }, Known { 99, -160.0 + 100 * maxStep }, Known { 200, -160.0 + 201 * maxStep } })
        EXPECT_NEAR (reduction[k.frame], k.reduction, 1.0e-9) << "frame " << k.frame;

    double previous = -160.0;
    // The size serves as "not found", so a gate that only creeps towards zero fails the upper
    // bound below.
    std::size_t firstZero = reduction.size();
    for (std::size_t j = 0; j < reduction.size(); ++j)
    {
        ASSERT_GE (reduction[j], previous) << "frame " << j;
        ASSERT_LE (reduction[j] - previous, maxStep + 1.0e-9) << "frame " << j;
        previous = reduction[j];
        if (reduction[j] == 0.0 && firstZero == reduction.size())
            firstZero = j;
    }
    // At least 240 full steps to cover 160 dB, then a geometric approach to exactly zero.
    EXPECT_GE (firstZero, 239u);
    EXPECT_LT (firstZero, 2000u);
    for (std::size_t j = firstZero; j < reduction.size(); ++j)
        ASSERT_EQ (reduction[j], 0.0);

    // The gain needs the 4000 frames of the preceding run. A reduction of exactly 0 gives a factor
    // of exactly 1, hence the strict comparison.
    std::vector<float> ones (4000, 1.0f);
    float* in[] = { ones.data() };
    EXPECT_EQ (gain.process (in, 1, 4000)[0][3999], 1.0f);
}

#if VANDREL_HAS_MXCSR
TEST_F (GateFixture, OpeningEndsAtTheSameSampleWithAndWithoutDenormalFlushing)
{
    // The audio thread flushes denormals; tests and other hosts may not.
    const auto unflushed = runMono (0.5f, 4000);

    // The flush modes belong to the thread, so the whole register is saved here and restored
    // before the comparison, keeping the change away from the tests that follow.
    const auto savedCsr = _mm_getcsr();
    _MM_SET_FLUSH_ZERO_MODE (_MM_FLUSH_ZERO_ON);
    _MM_SET_DENORMALS_ZERO_MODE (_MM_DENORMALS_ZERO_ON);
    // The fixture's trigger is already open after the first run, so the second opening needs a
    // trigger that starts closed with the same parameters.
    nam_dsp::Trigger flushedTrigger;
    flushedTrigger.params = trigger.params;
    flushedTrigger.sampleRate = rate;
    std::vector<float> loud (4000, 0.5f);
    float* in[] = { loud.data() };
    flushedTrigger.process (in, 1, 4000);
    const auto flushed = flushedTrigger.getGainReduction()[0];
    _mm_setcsr (savedCsr);

    EXPECT_EQ (flushed, unflushed);
}
#endif

TEST_F (GateFixture, HoldsForHoldTimeAfterTheLevelFallsBelowThresholdThenCloses)
{
    runMono (0.5f, 9600); // long enough for the detector to settle at the signal's power
    const auto silence = runMono (0.0f, 24000);

    // The detector's power decays by a factor alpha per sample from the loud level;
    // find where it crosses -80 dB, then the gate must stay open another 10 ms.
    const double alpha = std::pow (2.0, -1.0 / (0.01 * rate));
    const double loudPower = 0.25;
    // Power halves every 480 samples, so 0.25 falls to 1.0e-8 after 480 x log2(2.5e7), about
    // 11796.2, rounded up to 11797. With 480 samples of hold, closing should start near sample
    // 12277, give or take two.
    const double crossing = std::ceil (std::log (1.0e-8 / loudPower) / std::log (alpha));
    const double holdSamples = 0.01 * rate;

    std::size_t firstClosing = silence.size();
    for (std::size_t j = 0; j < silence.size(); ++j)
        if (silence[j] < 0.0)
        {
            firstClosing = j;
            break;
        }
    EXPECT_GE (static_cast<double> (firstClosing), crossing + holdSamples - 2.0);
    EXPECT_LE (static_cast<double> (firstClosing), crossing + holdSamples + 2.0);

    // Closing is limited to maxReduction / closeTime per second and ends fully closed.
    const double maxCloseStep = 160.0 / 0.05 / rate;
    for (std::size_t j = firstClosing + 1; j < silence.size(); ++j)
        ASSERT_LE (silence[j - 1] - silence[j], maxCloseStep + 1.0e-9) << "frame " << j;
    // A full close takes at least 2400 samples at about 0.067 dB each, so 24000 silent samples
    // leave ample room after the hold.
    EXPECT_EQ (silence.back(), -160.0);
}

TEST_F (GateFixture, ThresholdAtOrBelowMinus120NeverReduces)
{
    // At -120 the reduction formula gives 0. At -130 the square alone would give 0.1 x (-10)^2 =
    // 10 dB, so this value proves that a negative difference counts as none.
    for (double threshold : { -120.0, -130.0 })
    {
        nam_dsp::Trigger fresh;
        fresh.params = { 0.01, threshold, 0.1, 0.005, 0.01, 0.05 };
        fresh.sampleRate = rate;
        std::vector<float> quiet (2048, 0.0f);
        quiet[100] = 1.0e-4f;
        float* in[] = { quiet.data() };
        fresh.process (in, 1, 2048);
        for (auto r : fresh.getGainReduction()[0])
            ASSERT_EQ (r, 0.0) << "threshold " << threshold;
    }
}

TEST_F (GateFixture, ChannelsAreGatedIndependently)
{
    std::vector<float> loud (4000, 0.5f);
    std::vector<float> quiet (4000, 0.0f);
    // The returned channel is ignored here because both channels are read from the trigger
    // directly.
    run ({ loud, quiet });
    EXPECT_EQ (trigger.getGainReduction()[0].back(), 0.0);
    EXPECT_EQ (trigger.getGainReduction()[1].back(), -160.0);

    // Swap: channel 1 opens on its own while channel 0 holds its open state.
    run ({ std::vector<float> (100, 0.5f), std::vector<float> (100, 0.5f) });
    EXPECT_EQ (trigger.getGainReduction()[0].front(), 0.0);
    // One opening step up from -160, which shows that channel 1 was still fully closed and did not
    // share channel 0's open state.
    EXPECT_NEAR (trigger.getGainReduction()[1].front(), -160.0 + 0.1 * 1600.0 / 0.005 / rate, 1.0e-9);
}

TEST_F (GateFixture, FrameCountChangeKeepsStateChannelCountChangeClosesTheGate)
{
    runMono (0.5f, 4000);
    EXPECT_EQ (runMono (0.5f, 32).front(), 0.0) << "a shorter block must not reset the open gate";

    // Silence tells the two outcomes apart: had the open state survived, the hold time would keep
    // the first sample at 0.
    const auto twoChannels = run ({ std::vector<float> (32, 0.0f), std::vector<float> (32, 0.0f) });
    EXPECT_EQ (twoChannels.front(), -160.0) << "a new channel layout starts closed";
}

TEST_F (GateFixture, TriggerOutputIsAnExactCopyOfTheInput)
{
    // The gate is fully closed for these samples, so an exact match, even above full scale, shows
    // that the trigger only measures and leaves the reduction to the gain.
    std::vector<float> signal { 0.25f, -1.5f, 3.0e-20f, 0.0f, 7.0f };
    float* in[] = { signal.data() };
    float** out = trigger.process (in, 1, 5);
    ASSERT_NE (out[0], signal.data());
    EXPECT_EQ (std::vector<float> (out[0], out[0] + 5), signal);
}

// One layout check: the reductions the gain is primed with, the buffer it is then given, and the
// expected outcome.
struct GainMisuse
{
    const char* name;
    int primedChannels; // 0: the gain never heard from a trigger
    int primedFrames;
    int channels;
    int frames;
    const char* message; // nullptr: no exception
};

class GainMisuseTest : public ::testing::TestWithParam<GainMisuse>
{
};

TEST_P (GainMisuseTest, ThrowsTheExactMessage)
{
    const auto& c = GetParam();
    nam_dsp::Gain gain;
    if (c.primedChannels > 0)
        gain.setGainReduction (std::vector<std::vector<double>> (static_cast<std::size_t> (c.primedChannels),
                                                                 std::vector<double> (static_cast<std::size_t> (c.primedFrames), -10.0)));

    std::vector<std::vector<float>> buffers (static_cast<std::size_t> (c.channels),
                                             std::vector<float> (static_cast<std::size_t> (c.frames), 1.0f));
    std::vector<float*> pointers;
    for (auto& b : buffers)
        pointers.push_back (b.data());

    if (c.message == nullptr)
    {
        // With no channels the loops below do not run, so that case checks only that nothing is
        // thrown.
        float** out = nullptr;
        ASSERT_NO_THROW (out = gain.process (pointers.data(), c.channels, c.frames));
        // A reduction of -10 scales by 10^(-10 / 10), a tenth.
        for (int ch = 0; ch < c.channels; ++ch)
            for (int j = 0; j < c.frames; ++j)
                ASSERT_FLOAT_EQ (out[ch][j], 0.1f) << "channel " << ch << " frame " << j;
        return;
    }
    try
    {
        gain.process (pointers.data(), c.channels, c.frames);
        // Reached only when process returns normally. An exception of another type is not caught
        // here and GoogleTest reports it as a failure.
        FAIL() << "expected an exception";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_EQ (std::string (e.what()), c.message);
    }
}

// Messages are compared character by character, spacing included. With no channels the reported
// number is the frame count, 5. Each name becomes part of a test name, so it must be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P (
    Texts,
    GainMisuseTest,
    ::testing::Values (
        GainMisuse { "OneChannelGivenTwo", 1, 16, 2, 16, "Gain module expected to operate on 1channels, but 2 were provided." },
        GainMisuse { "FramesDiffer", 2, 64, 2, 32, "Gain module expected to operate on 64frames, but 32 were provided." },
        GainMisuse { "NoChannelsButFrames", 0, 0, 0, 5, "No channels expected by gain module, yet 5 were provided?" },
        GainMisuse { "NothingAtAll", 0, 0, 0, 0, nullptr },
        GainMisuse { "Matching", 2, 32, 2, 32, nullptr }),
    [] (const auto& info) { return std::string (info.param.name); });
} // namespace
