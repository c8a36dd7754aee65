/*
 * Feeds impulses and noise through IRConvolver and compares the output with responses worked out
 * by hand or summed directly in double precision. A response given at its file's rate is resampled
 * to the processing rate, scaled by a gain that falls as that rate rises, and cut to a maximum
 * number of taps; the tests follow it through these stages. Most read the taps back through
 * impulseResponseOf, since the output for a unit impulse is the tap sequence itself. The streaming
 * tests repeat the comparison for several block patterns and instruction sets. The last tests call
 * the resampler directly.
 */
#include "tests/support/TestSignals.h"
#include "dsp/IRConvolver.h"
#include "dsp/IRConvolverResampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
using Isa = isa::InstructionSet;

using vandrel::test::noise;

/** The convolver's response to a unit impulse, `length` frames long, in blocks of `block`. */
std::vector<float> impulseResponseOf (IRConvolver& convolver, std::size_t length, int block = 256)
{
    // Only whole blocks are processed and the surplus is cut at the end: 2100 frames take nine
    // blocks of 256, 2304 frames. Each block is copied out before the next call, so nothing
    // depends on how long the returned pointers stay valid. The convolver should be fresh, or
    // earlier input would still ring in the result.
    std::vector<float> result;
    std::vector<float> in (static_cast<std::size_t> (block), 0.0f);
    for (std::size_t done = 0; done < length; done += static_cast<std::size_t> (block))
    {
        std::fill (in.begin(), in.end(), 0.0f);
        if (done == 0)
            in[0] = 1.0f;
        const float* channels[] = { in.data() };
        float** out = convolver.process (channels, 1, block);
        result.insert (result.end(), out[0], out[0] + block);
    }
    result.resize (length);
    return result;
}

// The constant is 48000 times 10^(-18/20), so the gain is -18 dB at 48 kHz and half that at 96
// kHz. Doubling the rate doubles the number of taps that add up, and the halved gain keeps the
// level the same.
float gainAt (double rate) { return static_cast<float> (6042.841976612003 / rate); }

TEST (IRConvolver, UnitImpulseAtTheSameRateScalesByMinus18dB)
{
    IRConvolver convolver ({ 1.0f }, 48000.0, 48000.0);
    EXPECT_EQ (convolver.getTapCount(), 1u);
    const auto input = noise (300, 1);
    const float* in[] = { input.data() };
    float** out = convolver.process (in, 1, 300);
    for (std::size_t j = 0; j < input.size(); ++j)
        ASSERT_FLOAT_EQ (out[0][j], input[j] * 0.1258925f) << j;
}

TEST (IRConvolver, AtTwiceTheRateTheResponseDoublesInLengthAndHalvesInGain)
{
    // A single raw sample: the cubic passes through it and halfway down to the pad.
    IRConvolver single ({ 1.0f }, 48000.0, 96000.0);
    // Halfway between two samples a four-point cubic weighs the inner two by 9/16 each and the
    // outer two by -1/16. Here only one inner sample is 1 and the rest are 0, which leaves 0.5625.
    const auto h = impulseResponseOf (single, 8);
    EXPECT_FLOAT_EQ (h[0], gainAt (96000.0));
    EXPECT_FLOAT_EQ (h[1], 0.5625f * gainAt (96000.0));
    EXPECT_FLOAT_EQ (gainAt (96000.0) * 2.0f, gainAt (48000.0));

    // A smooth decaying tone of 1000 samples: about 2000 taps, tracing the same curve.
    auto tone = [] (double t) { return std::exp (-t * 200.0) * std::sin (2.0 * 3.141592653589793 * 1000.0 * t); };
    std::vector<float> raw;
    for (int i = 0; i < 1000; ++i)
        raw.push_back (static_cast<float> (tone (i / 48000.0)));
    IRConvolver convolver (raw, 48000.0, 96000.0);
    // 1000 samples at twice the rate make 2000 taps; one either way is left to rounding at the
    // end.
    EXPECT_GE (convolver.getTapCount(), 1999u);
    EXPECT_LE (convolver.getTapCount(), 2001u);
    const auto response = impulseResponseOf (convolver, 2100);
    // The check stops ten frames before the end because the last taps are interpolated towards the
    // zero pad and leave the tone's curve there.
    for (std::size_t j = 0; j < 1990; ++j)
        ASSERT_NEAR (response[j], tone (j / 96000.0) * gainAt (96000.0), 1.0e-3) << j;
    // Compared for exact zero: past the last tap no product may contribute, not even a tiny one.
    for (std::size_t j = convolver.getTapCount(); j < response.size(); ++j)
        ASSERT_EQ (response[j], 0.0f) << j;
}

TEST (IRConvolver, LongResponsesAreCutAt8192Taps)
{
    const auto raw = noise (10000, 2);
    IRConvolver convolver (raw, 48000.0, 48000.0);
    EXPECT_EQ (convolver.getTapCount(), 8192u);
    // Reads 512 frames past the limit, where raw samples 8192 onwards would show up if they had
    // been kept.
    const auto response = impulseResponseOf (convolver, 8192 + 512);
    // Up to the cut the taps are the plain scaled samples, so the response ends abruptly, without
    // a fade.
    for (std::size_t j = 0; j < 8192; ++j)
        ASSERT_FLOAT_EQ (response[j], raw[j] * gainAt (48000.0)) << j;
    for (std::size_t j = 8192; j < response.size(); ++j)
        ASSERT_EQ (response[j], 0.0f) << j;
}

TEST (IRConvolver, StereoFilesAreAveragedToMono)
{
    const auto left = noise (64, 3);
    auto right = left;
    for (auto& x : right)
        x = -x;
    const float* opposite[] = { left.data(), right.data() };
    // x * 0.5 and -x * 0.5 cancel without rounding, so exact zero can be asked for.
    for (auto x : IRConvolver::mixToMono (opposite, 2, 64))
        ASSERT_EQ (x, 0.0f);

    const auto other = noise (64, 4);
    const float* two[] = { left.data(), other.data() };
    const auto mono = IRConvolver::mixToMono (two, 2, 64);
    for (std::size_t j = 0; j < 64; ++j)
        ASSERT_FLOAT_EQ (mono[j], left[j] * 0.5f + other[j] * 0.5f);
}

TEST (IRConvolver, EveryOutputChannelCarriesChannelZerosResult)
{
    IRConvolver convolver (noise (700, 5), 44100.0, 48000.0);
    const auto a = noise (512, 6);
    const auto b = noise (512, 7);
    const float* in[] = { a.data(), b.data() };
    float** out = convolver.process (in, 2, 512);
    // Copying into vectors makes EXPECT_EQ compare the samples; comparing the pointers would only
    // compare addresses.
    EXPECT_EQ (std::vector<float> (out[1], out[1] + 512), std::vector<float> (out[0], out[0] + 512));

    // The result follows input 0, not input 1.
    IRConvolver reference (noise (700, 5), 44100.0, 48000.0);
    const float* onlyA[] = { a.data() };
    float** expected = reference.process (onlyA, 1, 512);
    EXPECT_EQ (std::vector<float> (out[0], out[0] + 512), std::vector<float> (expected[0], expected[0] + 512));
}

// One streaming run: the response length and the block sizes, which are used in turn and start
// over when the list ends.
struct StreamCase
{
    Isa isa;
    std::size_t taps;
    std::vector<int> blocks;
};

std::string isaName (Isa isa)
{
    switch (isa)
    {
        case Isa::baseline: return "Baseline";
        case Isa::avx2: return "Avx2";
        case Isa::avx512: return "Avx512";
    }
    return "?";
}

class IRConvolverStreamTest : public ::testing::TestWithParam<StreamCase>
{
};

TEST_P (IRConvolverStreamTest, BlockwiseOutputEqualsTheDirectConvolution)
{
    const auto& c = GetParam();
    const auto raw = noise (c.taps, 11);
    IRConvolver convolver (raw, 48000.0, 48000.0);
    // The set is chosen before the first block, so the whole stream runs on one kernel.
    if (! convolver.useInstructionSet (c.isa))
        GTEST_SKIP() << isaName (c.isa) << " is not available on this CPU";

    const std::size_t total = 24000;
    const auto input = noise (total, 12);
    std::vector<float> output;
    std::size_t pos = 0;
    for (std::size_t b = 0; pos < total; ++b)
    {
        // The last block shrinks to what is left: with blocks of 512, 46 full ones cover 23552
        // frames and the last has 448.
        const auto n = std::min<std::size_t> (static_cast<std::size_t> (c.blocks[b % c.blocks.size()]), total - pos);
        const float* in[] = { input.data() + pos };
        float** out = convolver.process (in, 1, static_cast<int> (n));
        output.insert (output.end(), out[0], out[0] + n);
        pos += n;
    }

    const double gain = gainAt (48000.0);
    // The direct sum is slow, so only every 37th frame is checked. 37 shares no factor with 64 or
    // 512, so the checked frames still fall on every position within such a block.
    for (std::size_t j = 0; j < total; j += 37)
    {
        double expected = 0.0;
        // Before the stream starts the input counts as silence, hence k <= j: frame 37 has at most
        // 38 products. The gain is applied in float, so that the expected taps carry that rounding
        // too.
        for (std::size_t k = 0; k < c.taps && k <= j; ++k)
            expected += static_cast<double> (static_cast<float> (raw[k] * static_cast<float> (gain))) * input[j - k];
        ASSERT_NEAR (output[j], expected, 2.0e-5 * std::sqrt (static_cast<double> (c.taps))) << "frame " << j;
    }
}

std::vector<StreamCase> streamCases()
{
    std::vector<StreamCase> cases;
    for (auto isa : { Isa::baseline, Isa::avx2, Isa::avx512 })
    {
        cases.push_back ({ isa, 8192, { 64 } });
        cases.push_back ({ isa, 8192, { 512 } });
        cases.push_back ({ isa, 3001, { 1, 7, 64, 511, 4096, 13, 1000 } });
        cases.push_back ({ isa, 17, { 3, 64, 2000, 1 } });
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P (Kernels,
                          IRConvolverStreamTest,
                          ::testing::ValuesIn (streamCases()),
                          [] (const auto& info) {
                              // The index is needed for uniqueness: the two 8192-tap cases of a
                              // set differ only in their blocks, giving Baseline_8192taps_0 and
                              // Baseline_8192taps_1.
                              return isaName (info.param.isa) + "_" + std::to_string (info.param.taps) + "taps_"
                                     + std::to_string (info.index);
                          });

TEST (IRConvolver, RebuildForANewRateKeepsTheRawResponse)
{
    const auto raw = noise (3000, 13);
    IRConvolver original (raw, 44100.0, 44100.0);
    IRConvolver rebuilt (original, 96000.0);
    EXPECT_EQ (rebuilt.getRawSamples(), raw);
    EXPECT_EQ (rebuilt.getRawSampleRate(), 44100.0);
    EXPECT_EQ (rebuilt.getSampleRate(), 96000.0);
    IRConvolver fresh (raw, 44100.0, 96000.0);
    EXPECT_EQ (rebuilt.getTapCount(), fresh.getTapCount());
    // Exact equality shows that the rebuild resamples the raw response and not the taps already
    // made for 44100. The 3000 samples become about 6531 taps, so 7000 frames cover them all and
    // some silence.
    EXPECT_EQ (impulseResponseOf (rebuilt, 7000), impulseResponseOf (fresh, 7000));
}

TEST (IRConvolver, KeepsOnlyTheRawSamplesThatCanReachATap)
{
    // The figures are 8192 taps at 8000 Hz, the slowest rate, counted in file samples and rounded
    // up, plus 4: 8192 * 44100 / 8000 = 45158.4, hence 45159 + 4.
    EXPECT_EQ (IRConvolver::maxRawSamplesFor (44100.0), 45159u + 4u);
    EXPECT_EQ (IRConvolver::maxRawSamplesFor (8000.0), 8192u + 4u);
    EXPECT_EQ (IRConvolver::maxRawSamplesFor (768000.0), 786432u + 4u);

    // A ten-second file gives exactly the same taps as its kept part, at every rate.
    const auto longFile = noise (441000, 14);
    std::vector<float> kept (longFile.begin(), longFile.begin() + static_cast<std::ptrdiff_t> (IRConvolver::maxRawSamplesFor (44100.0)));
    // 8000 is the demanding rate: each tap moves on by 5.5125 file samples, so the 8192 taps reach
    // almost to the end of the kept part. At 96000 they need fewer than 3800 samples.
    for (double rate : { 8000.0, 22050.0, 44100.0, 48000.0, 96000.0 })
    {
        IRConvolver full (longFile, 44100.0, rate);
        IRConvolver cut (kept, 44100.0, rate);
        EXPECT_EQ (full.getRawSamples().size(), kept.size());
        EXPECT_EQ (full.getTapCount(), 8192u) << rate;
        EXPECT_EQ (impulseResponseOf (full, 8192 + 64), impulseResponseOf (cut, 8192 + 64)) << rate;
    }
}

TEST (IRConvolver, RefusesAbsurdRates)
{
    // 7999 and 768001 lie just outside the limits. NaN is here because every ordered comparison
    // with it is false, so a test for "too low or too high" would let it through.
    for (double fileRate : { 0.0, 1.0, 7999.0, 768001.0, 1.0e7, std::numeric_limits<double>::quiet_NaN() })
    {
        EXPECT_FALSE (IRConvolver::isSupportedFileSampleRate (fileRate)) << fileRate;
        EXPECT_EQ (IRConvolver::maxRawSamplesFor (fileRate), 0u) << fileRate;
        EXPECT_THROW (IRConvolver ({ 1.0f }, fileRate, 48000.0), std::invalid_argument) << fileRate;
    }
    for (double fileRate : { 8000.0, 44100.0, 768000.0 })
        EXPECT_TRUE (IRConvolver::isSupportedFileSampleRate (fileRate)) << fileRate;
    EXPECT_THROW (IRConvolver ({ 1.0f }, 48000.0, 0.0), std::invalid_argument);
}

TEST (IRConvolverResampler, NegativeStartTimeThrows)
{
    // Written as try and catch, since EXPECT_THROW can't look at the message.
    try
    {
        IRConvolverResampler::resample ({ 0.0f, 1.0f, 0.0f }, 48000.0, 96000.0, -1.0e-9, 100);
        FAIL() << "expected an exception";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_EQ (std::string (e.what()), "Starting time must be non-negative");
    }
}

TEST (IRConvolverResampler, TinyInputsAndExtremeRatiosStayInBoundsAndKeepTheirLength)
{
    for (std::size_t length : { 1u, 2u, 3u, 4u, 5u, 100u })
        for (auto [from, to] : { std::pair { 48000.0, 96000.0 }, std::pair { 44100.0, 47999.9 }, std::pair { 8000.0, 768000.0 },
                                 std::pair { 768000.0, 8000.0 }, std::pair { 96000.0, 44100.0 } })
        {
            // The input carries a zero at each end, which is not counted in `length`.
            std::vector<float> padded (length + 2, 1.0f);
            padded.front() = padded.back() = 0.0f;
            const auto out = IRConvolverResampler::resample (padded, from, to, 0.0, 1 << 20);
            const double expected = static_cast<double> (length) * to / from;
            // At 768000 to 8000 a single sample should give about 0.01 samples, so an empty result
            // or one sample both pass. The longest result is about 9600.
            EXPECT_LE (std::abs (static_cast<double> (out.size()) - expected), 1.0) << length << " " << from << " -> " << to;
            // A cubic may overshoot: midway between two ones with zeros outside it gives 18/16 =
            // 1.125. The bound leaves room for that but catches values read from outside the
            // input.
            for (auto y : out)
                ASSERT_TRUE (std::isfinite (y) && std::abs (y) < 1.5f);
        }
}
} // namespace
