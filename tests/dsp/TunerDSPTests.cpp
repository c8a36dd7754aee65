/*
 * Checks the tuner from raw samples to the reported pitch: accuracy, smoothing, level gate, hold
 * on missed readings, buffering and reset. Samples are pushed into a FIFO, an analysis drains it
 * into a window and updates the result, and the result is then read, so each test follows the
 * order push, analyse, read. A driver repeats that cycle with generated signals at 30 blocks per
 * second, while the buffering tests make the calls by hand. The tuner needs a sample rate before
 * it can report a pitch.
 */
#include "dsp/TunerDSP.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr double twoPi = 6.283185307179586;

// Gives a fractional MIDI note number, with 440 Hz at 69 and 12 per octave: 110 Hz is 12 x
// log2(0.25) + 69 = 45. One cent is 0.01.
double noteOf (double hz) { return 12.0 * std::log2 (hz / 440.0) + 69.0; }

/** Feeds a signal the way the processor and the display do: one block of
    rate / 30 samples pushed, then one analysis, `analyses` times. */
struct TunerDriver
{
    TunerDSP& tuner;
    double rate;
    // Counts samples over all runs of this driver, so a second run with the same signal continues
    // its phase without a jump.
    long long position = 0;

    template <typename Signal, typename OnResult>
    void run (Signal&& signal, int analyses, OnResult&& onResult)
    {
        // Truncated to whole samples: 1600 at 48 kHz, 1470 at 44.1 kHz and 6400 at 192 kHz.
        const auto block = static_cast<int> (rate / 30.0);
        std::vector<float> buffer (static_cast<std::size_t> (block));
        for (int a = 0; a < analyses; ++a)
        {
            for (int i = 0; i < block; ++i)
                buffer[static_cast<std::size_t> (i)] = static_cast<float> (signal (static_cast<double> (position + i) / rate));
            position += block;
            const float* channels[] = { buffer.data() };
            tuner.pushSamples (channels, 1, block);
            tuner.analyse();
            onResult (tuner.getResult());
        }
    }

    // For callers that need only the last reading; it goes through the overload above with a
    // callback that does nothing.
    template <typename Signal>
    TunerDSP::PitchResult run (Signal&& signal, int analyses)
    {
        run (signal, analyses, [] (const TunerDSP::PitchResult&) {});
        return tuner.getResult();
    }
};

auto sine (double hz, double amplitude)
{
    // Captures by value, because the returned function outlives the parameters.
    return [=] (double t) { return amplitude * std::sin (twoPi * hz * t); };
}

TEST (TunerDSP, ReadsA110HzSineAsA2)
{
    TunerDSP tuner;
    tuner.setSampleRate (48000.0);
    TunerDriver driver { tuner, 48000.0 };
    const auto r = driver.run (sine (110.0, 0.5), 20);
    EXPECT_TRUE (r.hasPitch);
    EXPECT_TRUE (r.signalPresent);
    EXPECT_NEAR (r.frequencyHz, 110.0f, 0.05f);
    EXPECT_NEAR (r.note, 45.0f, 0.01f);
    EXPECT_EQ (r.nearestNote, 45);
    EXPECT_NEAR (r.cents, 0.0f, 1.0f);
}

class TunerAccuracyTest : public ::testing::TestWithParam<double>
{
};

TEST_P (TunerAccuracyTest, SinesAcrossTheGuitarRangeWithinOneCent)
{
    const double rate = GetParam();
    TunerDSP tuner;
    tuner.setSampleRate (rate);
    for (double hz : { 61.7, 82.41, 98.0, 110.0, 146.83, 196.0, 246.94, 329.63, 440.0, 523.25, 659.26, 880.0, 1046.5 })
    {
        // Drops the previous tone's window and smoothed note, which would otherwise pull the first
        // readings towards it. The sample rate survives the reset, so it is set once, outside the
        // loop.
        tuner.reset();
        TunerDriver driver { tuner, rate };
        const auto r = driver.run (sine (hz, 0.3), 30);
        ASSERT_TRUE (r.hasPitch) << hz << " Hz";
        EXPECT_NEAR (r.note, noteOf (hz), 0.01) << hz << " Hz at " << rate;
        EXPECT_EQ (r.nearestNote, static_cast<int> (std::round (noteOf (hz)))) << hz << " Hz";
    }
}

TEST_P (TunerAccuracyTest, PluckedStringsWithinThreeCentsAndNoOctaveErrors)
{
    const double rate = GetParam();
    TunerDSP tuner;
    tuner.setSampleRate (rate);
    for (double hz : { 82.41, 110.0, 146.83, 196.0, 246.94, 329.63, 659.26 })
    {
        // Plucked a fifth of the way along: harmonic h weighs sin(pi h / 5) / h^2,
        // upper harmonics die faster, every harmonic starts at its own phase.
        std::mt19937 rng (static_cast<unsigned> (hz * 100.0));
        std::uniform_real_distribution<double> phase (0.0, twoPi);
        struct Partial
        {
            double frequency, amplitude, decay, phase;
        };
        std::vector<Partial> partials;
        // The limit keeps partials below half the sample rate. Harmonics 5, 10 and 15 come out
        // practically silent, since sin(pi h / 5) is zero there. Decay grows from 1.15 per second
        // for h = 1 to 6.4 for h = 16.
        for (int h = 1; h <= 16 && h * hz < rate * 0.45; ++h)
            partials.push_back ({ h * hz, std::abs (std::sin (3.141592653589793 * h / 5.0)) / (h * h), 0.8 + 0.35 * h, phase (rng) });
        auto pluck = [&] (double t) {
            double sum = 0.0;
            for (const auto& p : partials)
                sum += p.amplitude * std::exp (-p.decay * t) * std::sin (twoPi * p.frequency * t + p.phase);
            return 0.6 * sum;
        };

        tuner.reset();
        TunerDriver driver { tuner, rate };
        const double expected = noteOf (hz);
        int readings = 0;
        driver.run (pluck, 45, [&] (const TunerDSP::PitchResult& r) {
            // A missing pitch is not a wrong one, so it is skipped here and limited by the count
            // below: at most 5 of the 45 readings may lack a pitch.
            if (! r.hasPitch)
                return;
            ++readings;
            // Checked on every reading, because an octave error, 12 notes off, could appear
            // briefly and be gone by the last one.
            EXPECT_EQ (r.nearestNote, static_cast<int> (std::round (expected))) << hz << " Hz: read " << r.frequencyHz << " Hz";
        });
        const auto r = tuner.getResult();
        EXPECT_GE (readings, 40) << hz << " Hz";
        EXPECT_NEAR (r.note, expected, 0.03) << hz << " Hz at " << rate;
    }
}

INSTANTIATE_TEST_SUITE_P (Rates, TunerAccuracyTest, ::testing::Values (44100.0, 48000.0, 96000.0));

TEST (TunerDSP, SmallChangesMoveTheNoteThirtyPercentPerReading)
{
    TunerDSP tuner;
    tuner.setSampleRate (48000.0);
    TunerDriver driver { tuner, 48000.0 };
    driver.run (sine (440.0, 0.5), 20);

    const double sharp = 440.0 * std::pow (2.0, 20.0 / 1200.0); // 20 cents above A4
    const double target = noteOf (sharp);
    // Four blocks are 6400 samples, more than the window of 4096 at this rate. With the old tone
    // still inside, the measured pitch would itself be moving and the ratios below would not be
    // constant.
    driver.run (sine (sharp, 0.5), 4); // until the window holds only the new tone
    std::vector<double> distances;
    driver.run (sine (sharp, 0.5), 4, [&] (const TunerDSP::PitchResult& r) { distances.push_back (target - r.note); });
    // If each reading covers 30 percent of the way, 0.7 of the distance remains: 0.2 notes would
    // shrink to 0.14, then 0.098. Comparing neighbours makes the starting distance irrelevant.
    for (std::size_t i = 1; i < distances.size(); ++i)
        EXPECT_NEAR (distances[i] / distances[i - 1], 0.7, 0.03) << i;

    const auto settled = driver.run (sine (sharp, 0.5), 40);
    EXPECT_EQ (settled.nearestNote, 69);
    EXPECT_NEAR (settled.cents, 20.0f, 1.0f);
}

TEST (TunerDSP, LevelGateOpensAbove0001AndClosesBelow00003)
{
    TunerDSP tuner;
    tuner.setSampleRate (48000.0);
    TunerDriver driver { tuner, 48000.0 };
    // A sine's RMS is its amplitude divided by the square root of 2, so this factor lets the
    // levels below be written as RMS.
    const double rmsToAmplitude = std::sqrt (2.0);

    auto quiet = driver.run (sine (196.0, 0.0005 * rmsToAmplitude), 10);
    EXPECT_FALSE (quiet.signalPresent);
    EXPECT_FALSE (quiet.hasPitch);

    EXPECT_TRUE (driver.run (sine (196.0, 0.01 * rmsToAmplitude), 10).signalPresent);
    // The same level that left the gate closed at the start now keeps it open, so the order of
    // these runs is the point of the test. Ten blocks replace the whole window each time.
    const auto stillOpen = driver.run (sine (196.0, 0.0005 * rmsToAmplitude), 10);
    EXPECT_TRUE (stillOpen.signalPresent) << "hysteresis keeps the gate open above 0.0003";
    EXPECT_TRUE (stillOpen.hasPitch);
    EXPECT_FALSE (driver.run (sine (196.0, 0.0002 * rmsToAmplitude), 10).signalPresent);
}

TEST (TunerDSP, HoldsThePitchForEightMissesAndClearsOnTheNinth)
{
    TunerDSP tuner;
    tuner.setSampleRate (48000.0);
    TunerDriver driver { tuner, 48000.0 };
    driver.run (sine (146.83, 0.4), 15);
    ASSERT_TRUE (tuner.getResult().hasPitch);

    for (int miss = 1; miss <= 8; ++miss)
    {
        // An analysis without new samples counts as a miss, and the earlier pitch stays in the
        // result.
        tuner.analyse(); // nothing new arrived
        ASSERT_TRUE (tuner.getResult().hasPitch) << "miss " << miss;
    }
    tuner.analyse();
    const auto cleared = tuner.getResult();
    EXPECT_FALSE (cleared.hasPitch);
    EXPECT_EQ (cleared.nearestNote, -1);
    EXPECT_EQ (cleared.frequencyHz, 0.0f);
    EXPECT_EQ (cleared.cents, 0.0f);
}

TEST (TunerDSP, WindowSizesAndTheLowEndAt192kHz)
{
    // Each size is a power of two that spans roughly 85 to 128 ms at its rate.
    const std::pair<double, int> sizes[] = { { 8000.0, 1024 },  { 44100.0, 4096 },  { 48000.0, 4096 },
                                             { 88200.0, 8192 }, { 96000.0, 8192 }, { 192000.0, 16384 } };
    for (const auto& [rate, size] : sizes)
        EXPECT_EQ (TunerDSP::windowSizeFor (rate), size) << rate;

    // The lag search reaches 192000 / 60 = 3200 samples, enough for a low B.
    TunerDSP tuner;
    tuner.setSampleRate (192000.0);
    TunerDriver driver { tuner, 192000.0 };
    // One period of 61.7 Hz is about 3112 samples here, just inside the 3200 limit.
    const auto r = driver.run (sine (61.7, 0.3), 12);
    ASSERT_TRUE (r.hasPitch);
    EXPECT_NEAR (r.note, noteOf (61.7), 0.02);
}

TEST (TunerDSP, ABlockLargerThanTheFreeSpaceIsTruncated)
{
    TunerDSP tuner;
    tuner.setSampleRate (48000.0);
    std::vector<float> silence (65535, 0.0f);
    std::vector<float> tone (4096);
    for (std::size_t i = 0; i < tone.size(); ++i)
        tone[i] = static_cast<float> (0.5 * std::sin (twoPi * 220.0 * static_cast<double> (i) / 48000.0));

    const float* s[] = { silence.data() };
    const float* t[] = { tone.data() };
    tuner.pushSamples (s, 1, 65535); // fills the FIFO
    // Pushing and draining happen on this one thread, so a push that waited for space would never
    // return.
    tuner.pushSamples (t, 1, 4096);  // nothing fits: dropped, not waited for
    tuner.analyse();
    EXPECT_FALSE (tuner.getResult().signalPresent);

    // These 4096 samples replace the whole window at 48 kHz, so a single push is enough to open
    // the gate.
    tuner.pushSamples (t, 1, 4096); // room again after the drain
    tuner.analyse();
    EXPECT_TRUE (tuner.getResult().signalPresent);
}

TEST (TunerDSP, AveragesChannelsAndIgnoresEmptyCalls)
{
    TunerDSP tuner;
    tuner.setSampleRate (48000.0);
    std::vector<float> left (4096), right (4096);
    for (std::size_t i = 0; i < left.size(); ++i)
    {
        left[i] = static_cast<float> (0.5 * std::sin (twoPi * 220.0 * static_cast<double> (i) / 48000.0));
        right[i] = -left[i];
    }
    const float* stereo[] = { left.data(), right.data() };
    // The channels average to zero. Taking only one of them, or adding their levels, would open
    // the gate.
    tuner.pushSamples (stereo, 2, 4096);
    // Null data, no channels and no samples must each return without touching the FIFO or reading
    // through the pointer.
    tuner.pushSamples (nullptr, 2, 4096);
    tuner.pushSamples (stereo, 0, 4096);
    tuner.pushSamples (stereo, 2, 0);
    tuner.analyse();
    EXPECT_FALSE (tuner.getResult().signalPresent) << "opposite channels cancel";
}

TEST (TunerDSP, NothingHappensBeforeASampleRateAndResetClearsEverything)
{
    TunerDSP tuner;
    // The driver's rate only shapes the blocks; the tuner itself has not been given one yet.
    TunerDriver unprepared { tuner, 48000.0 };
    EXPECT_FALSE (unprepared.run (sine (220.0, 0.5), 5).hasPitch);

    tuner.setSampleRate (48000.0);
    TunerDriver driver { tuner, 48000.0 };
    ASSERT_TRUE (driver.run (sine (220.0, 0.5), 10).hasPitch);

    // A constant 0.5 has an RMS far above the opening level, so any sample that survived the reset
    // would show up as a signal.
    std::vector<float> tone (1600, 0.5f);
    const float* t[] = { tone.data() };
    tuner.pushSamples (t, 1, 1600);
    tuner.reset();
    const auto cleared = tuner.getResult();
    EXPECT_FALSE (cleared.hasPitch);
    EXPECT_FALSE (cleared.signalPresent);
    EXPECT_EQ (cleared.nearestNote, -1);
    tuner.analyse(); // the pending block was discarded, the window silenced
    EXPECT_FALSE (tuner.getResult().signalPresent);
}
} // namespace
