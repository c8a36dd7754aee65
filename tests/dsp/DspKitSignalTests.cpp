/*
 * Checks the values that the shaper, the pan law, the circular buffer and the noise generator
 * produce, against closed formulas or numbers worked out by hand. Shaper tests go through
 * quietShaper when noise would blur the result. Ring tests write blocks from rampBlock, whose
 * samples reveal which channel and position they came from. Noise tests feed silence or a
 * constant, so that whatever differs from the input is what the generator added.
 */
#include "dsp/ChebyshevShaper.h"
#include "dsp/CircularBuffer.h"
#include "dsp/LevelConversion.h"
#include "dsp/NoiseGenerator.h"
#include "dsp/PanLaw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace
{
using OrbekDSP::ChebyshevShaper;
using OrbekDSP::CircularBuffer;
using OrbekDSP::NoiseGenerator;

constexpr double pi = 3.14159265358979323846;

//==============================================================================
ChebyshevShaper quietShaper (ChebyshevShaper::Parameters parameters = {})
{
    // Overrides the caller's noise level. At -300 dB the factor is 1e-15, far below the tolerances
    // used here.
    parameters.noiseDb = -300.0f;
    ChebyshevShaper shaper;
    shaper.setParameters (parameters);
    shaper.prepare (48000.0f);
    return shaper;
}

TEST (DspKitShaper, DefaultCoefficientsPassTheSignalWhenTheNoiseIsDown)
{
    auto shaper = quietShaper();

    const struct { float in, out; } cases[] = {
        { 0.0f, 0.0f }, { 0.3f, 0.3f }, { -0.7f, -0.7f }, { 1.0f, 1.0f }, { 1.5f, 1.5f }, { -1.5f, -1.5f },
        // Limited before the polynomial.
        { 2.0f, 1.5f }, { -4.0f, -1.5f }, { 100.0f, 1.5f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (shaper.processSample (c.in), c.out, 1e-6f) << "input " << c.in;
}

TEST (DspKitShaper, EachCoefficientWeightsItsChebyshevPolynomial)
{
    // Inputs reach the polynomial as gain * x + offset, limited to 1.5 either way. For the 2.5
    // case, 0.5 * 2.5 + 0.25 is 1.5 and T5 gives 61.5; limiting x first would give u = 1 and a
    // result of 1. The last case is limited to -1.5, where the cosine form no longer applies, so
    // cosh is used, with a minus sign because the order is odd.
    const struct { int n; float gain, offset, x; double expected; } cases[] = {
        { 0, 1.0f, 0.0f, 0.8f, 1.0 },
        { 2, 1.0f, 0.0f, 0.5f, -0.5 },          // 2u^2 - 1
        { 3, 1.0f, 0.0f, 0.5f, -1.0 },          // 4u^3 - 3u
        { 4, 1.0f, 0.0f, 0.5f, -0.5 },          // cos (4 acos u)
        { 5, 1.0f, 0.0f, 1.5f, 61.5 },          // 16u^5 - 20u^3 + 5u beyond the unit range
        { 5, 0.5f, 0.25f, 2.5f, 61.5 },         // gain and offset come first: u = 1.5
        { 15, 1.0f, 0.0f, 0.3f, std::cos (15.0 * std::acos (0.3)) },
        { 7, 1.0f, 0.0f, -3.0f, std::cosh (7.0 * std::acosh (1.5)) * -1.0 },
    };

    for (const auto& c : cases)
    {
        ChebyshevShaper::Parameters parameters;
        // Clears the default weights, so the output is one polynomial alone.
        parameters.coefficients = {};
        parameters.coefficients[(size_t) c.n] = 1.0f;
        parameters.gain = c.gain;
        parameters.offset = c.offset;
        auto shaper = quietShaper (parameters);

        // The tolerance grows with the result: T7 at -1.5 is -421.5, which allows an error of
        // about 0.042.
        EXPECT_NEAR (shaper.processSample (c.x), c.expected, 1e-4 * std::max (1.0, std::abs (c.expected)))
            << "T" << c.n << " at " << c.x;
    }
}

TEST (DspKitShaper, BeforePrepareItAddsNoNoise)
{
    ChebyshevShaper shaper;
    // Compared exactly, so even the slightest noise before prepare would fail. The input 3 also
    // shows that the limit already applies.
    for (float x : { 0.0f, 0.4f, -1.2f, 3.0f })
        EXPECT_EQ (shaper.processSample (x), std::clamp (x, -1.5f, 1.5f)) << "input " << x;
}

// The noise is meant to be barely there: its level is 14 dB on a 2e-5 scale,
// whatever range the C library's rand() has.
TEST (DspKitShaper, DefaultNoiseStaysAtItsLevel)
{
    ChebyshevShaper shaper;
    shaper.prepare (48000.0f);
    // Works out as 10^(14/20) * 2e-5, about 1.0e-4.
    const float level = OrbekDSP::decibelsToLevel (14.0f);

    float largest = 0.0f;
    for (int i = 0; i < 48000; ++i)
    {
        const float x = 0.5f * std::sin (static_cast<float> (i) * 0.01f);
        // The sine peaks at 0.5, well inside the limiter, so the difference from the input is the
        // noise.
        largest = std::max (largest, std::abs (shaper.processSample (x) - x));
    }

    // Without this lower bound a shaper that adds no noise at all would pass.
    EXPECT_GT (largest, 0.0f);
    EXPECT_LT (largest, level);
}

//==============================================================================
TEST (DspKitPanLaw, GainsFollowTheThreeQuarterPowerLaw)
{
    // The right gain is (1 + pan)^0.75 and the left (1 - pan)^0.75. Pan 0.25 gives 1.25^0.75 =
    // 1.182 and 0.75^0.75 = 0.806, and the centre gives 1 on both sides. Pans beyond 1 either way
    // are treated as fully to that side.
    const struct { float pan, left, right; } cases[] = {
        { -1.0f, 1.6817928f, 0.0f },
        { -0.5f, 1.3554030f, 0.5946036f },
        { 0.0f, 1.0f, 1.0f },
        { 0.25f, 0.8059274f, 1.1821770f },
        { 1.0f, 0.0f, 1.6817928f },
        { 3.0f, 0.0f, 1.6817928f },
        { -2.0f, 1.6817928f, 0.0f },
    };

    for (const auto& c : cases)
    {
        // No gain can be negative, so an output left unwritten shows up.
        float left = -1.0f, right = -1.0f;
        const float returned = OrbekDSP::getPanGains (c.pan, left, right);
        EXPECT_NEAR (left, c.left, 1e-5f) << "pan " << c.pan;
        EXPECT_NEAR (right, c.right, 1e-5f) << "pan " << c.pan;
        EXPECT_EQ (returned, right) << "pan " << c.pan;
    }
}

TEST (DspKitPanLaw, TextNamesTheSideAndRoundsHalvesAway)
{
    // The side comes from the sign before rounding, so -0.001 reads "0% L", while zero of either
    // sign is "Center". A pan of 0.125 is 12.5 percent and rounds up to 13 on both sides.
    const struct { double pan; const char* text; } cases[] = {
        { 0.0, "Center" }, { -0.0, "Center" }, { -0.25, "25% L" }, { 1.0, "100% R" }, { 0.5, "50% R" },
        { -1.0, "100% L" }, { 0.001, "0% R" }, { -0.001, "0% L" }, { 0.125, "13% R" }, { -0.125, "13% L" },
        { 0.334, "33% R" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (OrbekDSP::getPanText (c.pan), juce::String (c.text)) << "pan " << c.pan;
}

//==============================================================================
juce::AudioBuffer<float> rampBlock (int numChannels, int numSamples, float start)
{
    juce::AudioBuffer<float> block (numChannels, numSamples);
    // Channel 1, sample 100 of a block starting at 1 holds 10101. These are whole numbers small
    // enough for a float to hold exactly, so the ring tests can compare with EXPECT_EQ.
    for (int channel = 0; channel < numChannels; ++channel)
        for (int i = 0; i < numSamples; ++i)
            block.setSample (channel, i, start + static_cast<float> (i) + 10000.0f * static_cast<float> (channel));
    return block;
}

class DspKitCircularBuffer : public ::testing::Test
{
protected:
    void SetUp() override { ring.prepare (2, 48000, 500); }

    // Fills the ring in blocks of 1000, so from a fresh ring the position must be a multiple of
    // 1000 and at most 28000. On channel 0 each filler block runs from -5000 to -4001, which marks
    // old data in later checks.
    void advanceTo (int position)
    {
        const auto filler = rampBlock (2, 1000, -5000.0f);
        while (ring.getWritePosition() + 1000 <= position)
            ring.write (filler, 1000);
        ASSERT_EQ (ring.getWritePosition(), position);
    }

    CircularBuffer ring;
};

TEST_F (DspKitCircularBuffer, SizeHasHundredMillisecondsOfHeadroom)
{
    // The 500 ms asked for plus 100 ms of headroom is 600 ms, or 28800 samples at 48000. Zero
    // milliseconds at 44100 still leaves 4410.
    EXPECT_EQ (ring.getSize(), 28800);
    EXPECT_EQ (ring.getNumChannels(), 2);
    EXPECT_EQ (ring.getWritePosition(), 0);

    CircularBuffer other;
    EXPECT_EQ (other.getSize(), 0);
    other.prepare (1, 44100, 0);
    EXPECT_EQ (other.getSize(), 4410);
}

TEST_F (DspKitCircularBuffer, WriteAcrossTheEndSplitsTheBlock)
{
    // Only 800 of the 1000 samples fit before slot 28800, so the other 200 land in slots 0 to 199.
    advanceTo (28000);
    ring.write (rampBlock (2, 1000, 1.0f), 1000);

    EXPECT_EQ (ring.getLastWritePosition(), 28000);
    EXPECT_EQ (ring.getWritePosition(), 200);

    for (int channel = 0; channel < 2; ++channel)
    {
        const float* samples = ring.getReadPointer (channel);
        const float base = 1.0f + 10000.0f * static_cast<float> (channel);
        EXPECT_EQ (samples[28000], base);
        EXPECT_EQ (samples[28799], base + 799.0f);
        EXPECT_EQ (samples[0], base + 800.0f);
        EXPECT_EQ (samples[199], base + 999.0f);
        EXPECT_EQ (samples[200], -5000.0f + 200.0f + 10000.0f * static_cast<float> (channel)) << "the old data after the block stays";
    }
}

TEST_F (DspKitCircularBuffer, ClipLastBlockLimitsOnlyThatBlockOnBothSidesOfTheWrap)
{
    advanceTo (28000);
    ring.write (rampBlock (2, 1000, 1.0f), 1000);
    // The clip has to follow the block round the wrap, through slots 28000 to 28799 and then 0 to
    // 199. Channel 0 starts at 1 and keeps that sample, while channel 1 starts at 10001 and is cut
    // to 3.
    ring.clipLastBlock (1000, -3.0f, 3.0f);

    for (int channel = 0; channel < 2; ++channel)
    {
        const float* samples = ring.getReadPointer (channel);
        EXPECT_EQ (samples[28000], channel == 0 ? 1.0f : 3.0f);
        EXPECT_EQ (samples[28799], 3.0f);
        EXPECT_EQ (samples[199], 3.0f);
        EXPECT_EQ (samples[200], -4800.0f + 10000.0f * static_cast<float> (channel)) << "outside the block";
        EXPECT_EQ (samples[27999], -5000.0f + 999.0f + 10000.0f * static_cast<float> (channel)) << "outside the block";
    }
}

TEST_F (DspKitCircularBuffer, AClearSourceClearsTheRange)
{
    // The two writes add up to 28800, which fills the ring and brings the position back to 0, so
    // the silent block lands on known ramp values.
    ring.write (rampBlock (2, 200, 1.0f), 200);
    ring.write (rampBlock (2, 28600, 1.0f), 28600);
    ASSERT_EQ (ring.getWritePosition(), 0);

    juce::AudioBuffer<float> silent (2, 100);
    // JUCE marks the buffer as cleared. Should write treat such a source specially, the old ramp
    // must still be overwritten with zeros.
    silent.clear();
    ring.write (silent, 100);

    EXPECT_EQ (ring.getReadPointer (1)[0], 0.0f);
    EXPECT_EQ (ring.getReadPointer (1)[99], 0.0f);
    EXPECT_EQ (ring.getReadPointer (1)[100], 10101.0f);
}

TEST_F (DspKitCircularBuffer, WrapMovesByOneLengthOnly)
{
    // One length is added or removed at most, so positions further out stay outside: 60000 becomes
    // 31200 and -30000 becomes -1200. Callers have to keep within one length of the ring.
    const struct { int in, out; } cases[] = {
        { 0, 0 }, { 5, 5 }, { -1, 28799 }, { 28800, 0 }, { 28801, 1 },
        { 60000, 31200 }, { -30000, -1200 },
    };

    for (const auto& c : cases)
    {
        int position = c.in;
        ring.wrapPosition (position);
        EXPECT_EQ (position, c.out) << "from " << c.in;
        EXPECT_EQ (CircularBuffer::wrap (c.in, 28800), c.out) << "from " << c.in;
    }

    const struct { float in, out; } fractional[] = {
        { 0.5f, 0.5f }, { -0.5f, 28799.5f }, { 28799.5f, 28799.5f }, { 28800.25f, 0.25f }, { 60000.5f, 31200.5f },
    };

    for (const auto& c : fractional)
    {
        float position = c.in;
        ring.wrapPosition (position);
        EXPECT_FLOAT_EQ (position, c.out) << "from " << c.in;
    }
}

TEST_F (DspKitCircularBuffer, CallsReachingOutsideTheBufferThrow)
{
    // The refused writes are, in turn, longer than the ring, wider than its channels, longer than
    // their source block and negative.
    EXPECT_THROW (ring.write (rampBlock (2, 28801, 0.0f), 28801), std::runtime_error);
    EXPECT_THROW (ring.write (rampBlock (3, 10, 0.0f), 10), std::runtime_error);
    EXPECT_THROW (ring.write (rampBlock (2, 10, 0.0f), 11), std::runtime_error);
    EXPECT_THROW (ring.write (rampBlock (2, 10, 0.0f), -1), std::runtime_error);
    EXPECT_THROW (ring.clipLastBlock (28801, -1.0f, 1.0f), std::runtime_error);
    EXPECT_THROW (ring.getReadPointer (2), std::runtime_error);
    EXPECT_THROW (ring.getWritePointer (-1), std::runtime_error);
    EXPECT_EQ (ring.getWritePosition(), 0) << "a refused write moves nothing";

    // A whole ring's length is still a legal block, from any position.
    ring.write (rampBlock (1, 123, 0.0f), 123);
    // Starting at 123, a block of 28800 goes once round and ends at 123 again.
    EXPECT_NO_THROW (ring.write (rampBlock (2, 28800, 0.0f), 28800));
    EXPECT_EQ (ring.getWritePosition(), 123);
    EXPECT_NO_THROW (ring.clipLastBlock (28800, -1.0f, 1.0f));
}

//==============================================================================
TEST (DspKitNoiseGenerator, GainsStartFixedAndFollowTheLevelsOnceARateIsSet)
{
    NoiseGenerator generator;
    // Until a sample rate is set, the gains are fixed starting values that do not follow the
    // levels.
    EXPECT_FLOAT_EQ (generator.getNoiseGain(), 1e-4f);
    EXPECT_FLOAT_EQ (generator.getHissGain(), 3e-4f);
    EXPECT_FLOAT_EQ (generator.getHum50Gain(), 2e-4f);
    EXPECT_FLOAT_EQ (generator.getHum100Gain(), 1e-4f);

    generator.setSampleRate (48000.0f);
    // A gain is 10^(level / 20) * 2e-5 times a factor for each source. A noise level of 32 gives
    // about 39.8 * 2e-5 * 0.5, or 4.0e-4, and both hum levels are 0 here, so their power term is
    // 1.
    EXPECT_NEAR (generator.getNoiseGain(), std::pow (10.0, 32.0 / 20.0) * 2e-5 * 0.5, 1e-9);
    EXPECT_NEAR (generator.getHissGain(), std::pow (10.0, 8.0 / 20.0) * 2e-5 * 0.1, 1e-10);
    EXPECT_NEAR (generator.getHum50Gain(), 2e-5 * 0.3, 1e-11);
    EXPECT_NEAR (generator.getHum100Gain(), 2e-5 * 0.5, 1e-11);
}

TEST (DspKitNoiseGenerator, HumIsTwoSinesFromPhaseZero)
{
    NoiseGenerator generator;
    generator.setSampleRate (48000.0f);
    // Noise and hiss are pushed far below the tolerance, which leaves the two hums: 6e-5 at 50 Hz
    // and about 3.2e-5 at 100 Hz.
    generator.setLevels ({ -300.0f, -300.0f, 20.0f, 10.0f });

    const double gain50 = std::pow (10.0, 1.0) * 2e-5 * 0.3;
    const double gain100 = std::pow (10.0, 0.5) * 2e-5 * 0.5;

    // Covers 0.1 seconds, five cycles of the lower hum, so an error in phase or frequency has time
    // to build up.
    for (int n = 0; n < 4800; ++n)
    {
        const double expected = 0.25 + std::sin (2.0 * pi * 50.0 * n / 48000.0) * gain50
                              + std::sin (2.0 * pi * 100.0 * n / 48000.0) * gain100;
        ASSERT_NEAR (generator.processNoiseAndHum (0.25f), expected, 2e-7) << "sample " << n;
    }
}

TEST (DspKitNoiseGenerator, NoHumWhileBothHumLevelsAreAtOrBelowZero)
{
    NoiseGenerator generator;
    generator.setSampleRate (48000.0f);
    // A level of 0 still gives a nonzero hum gain, as the gains test shows, so the exact match
    // below depends on the hum being switched off and not on it being small.
    generator.setLevels ({ -300.0f, -300.0f, 0.0f, -6.0f });

    for (int n = 0; n < 2000; ++n)
        ASSERT_EQ (generator.processNoiseAndHum (0.25f), 0.25f) << "sample " << n;
}

TEST (DspKitNoiseGenerator, WithoutARateTheOutputStaysFiniteAndTheHumStill)
{
    NoiseGenerator generator;
    // These levels ask for clear hum, yet without a sample rate the output must equal the input
    // exactly.
    generator.setLevels ({ -300.0f, -300.0f, 20.0f, 20.0f });

    for (int n = 0; n < 1000; ++n)
        ASSERT_EQ (generator.processNoiseAndHum (0.25f), 0.25f) << "sample " << n;

    NoiseGenerator unset;
    for (int n = 0; n < 1000; ++n)
    {
        const float out = unset.processHiss (unset.processNoiseAndHum (0.0f));
        ASSERT_TRUE (std::isfinite (out));
        ASSERT_LE (std::abs (out), 1e-4f + 3e-4f) << "the starting gains";
    }
}

// Feeds silence, so each output is just what the generator added. The variance is the mean square
// minus the squared mean, and largest is reset and then receives the peak of the same run.
double varianceOfAdded (NoiseGenerator& generator, bool hiss, int count, double& largest)
{
    double sum = 0.0, squares = 0.0;
    largest = 0.0;
    for (int n = 0; n < count; ++n)
    {
        const double added = hiss ? generator.processHiss (0.0f) : generator.processNoiseAndHum (0.0f);
        sum += added;
        squares += added * added;
        largest = std::max (largest, std::abs (added));
    }
    const double mean = sum / count;
    return squares / count - mean * mean;
}

TEST (DspKitNoiseGenerator, NoiseAndHissKeepTheirLevels)
{
    NoiseGenerator generator;
    generator.setSampleRate (48000.0f);
    generator.setLevels ({});

    double largest = 0.0;
    const double noiseVariance = varianceOfAdded (generator, false, 200000, largest);
    EXPECT_GT (noiseVariance, 0.0);
    // The small factor leaves room for float rounding at the peak.
    EXPECT_LE (largest, generator.getNoiseGain() * 1.000001) << "the filter weights sum to one";

    // White noise of variance 1/3 through (1 - c z^-1).
    const double c = std::exp (-2.0 * pi * 15000.0 / 48000.0);
    const double gain = generator.getHissGain();
    const double hissVariance = varianceOfAdded (generator, true, 200000, largest);
    EXPECT_NEAR (hissVariance, gain * gain * (1.0 + c * c) / 3.0, 0.03 * gain * gain / 3.0);
    EXPECT_LE (largest, gain * (1.0 + c) * 1.000001);
}

TEST (DspKitNoiseGenerator, EachGeneratorHasItsOwnSequence)
{
    NoiseGenerator first, second;
    for (auto* generator : { &first, &second })
    {
        generator->setSampleRate (48000.0f);
        generator->setLevels ({});
    }

    // Generators sharing one sequence would agree on all 64 samples. Up to three chance matches
    // are tolerated.
    int equal = 0;
    for (int n = 0; n < 64; ++n)
        equal += first.processHiss (0.0f) == second.processHiss (0.0f) ? 1 : 0;

    EXPECT_LT (equal, 4);
}
} // namespace
