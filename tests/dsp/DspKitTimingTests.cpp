/*
 * Checks the oscillator's shapes, its free-running and tempo-synced phase, and the lookup of note
 * divisions by position. The oscillator tests drive it one sample at a time and compare it with
 * phases worked out independently. They rely on each call returning the value at the current phase
 * and advancing afterwards, so expected phases lag the call count by one. The synced cases take
 * their division lengths from the same table that the lookup tests search.
 */
#include "dsp/Lfo.h"
#include "dsp/NoteDivisionLookup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <stdexcept>
#include <string_view>

namespace
{
using OrbekDSP::Lfo;

constexpr double pi = 3.14159265358979323846;

// Returns a reference into the table. An unknown name throws, which fails the test that asked for
// it.
const NoteDivision& divisionNamed (const char* name)
{
    for (const auto& division : noteDivisions)
        if (division.name == name)
            return division;
    throw std::logic_error ("no such division");
}

//==============================================================================
TEST (DspKitLfo, ShapesHitTheirCorners)
{
    // The triangle starts at its trough and peaks at half a cycle, while the sine starts at zero
    // and peaks at a quarter. Phase 0.999 checks the approach to the wrap: 3 - 4 * 0.999 = -0.996.
    const struct { double phase; float triangle, sine; } cases[] = {
        { 0.0, -1.0f, 0.0f }, { 0.125, -0.5f, 0.70710678f }, { 0.25, 0.0f, 1.0f }, { 0.5, 1.0f, 0.0f },
        { 0.75, 0.0f, -1.0f }, { 0.875, -0.5f, -0.70710678f }, { 0.999, -0.996f, -0.0062831f },
    };

    for (const auto& c : cases)
    {
        EXPECT_NEAR (Lfo::triangle (c.phase), c.triangle, 1e-6f) << "phase " << c.phase;
        EXPECT_NEAR (Lfo::sine (c.phase), c.sine, 1e-6f) << "phase " << c.phase;
    }
}

TEST (DspKitLfo, StandsStillUntilARateOrFrequencyIsSet)
{
    Lfo lfo;
    EXPECT_EQ (lfo.getPhaseIncrement(), 0.0);

    for (int i = 0; i < 10; ++i)
        EXPECT_EQ (lfo.getNextSample(), 0.0f);
    EXPECT_EQ (lfo.getPhase(), 0.0);

    lfo.setSampleRate (48000.0);
    // The increment is frequency over sample rate, so this also pins the default frequency at 1
    // Hz.
    EXPECT_DOUBLE_EQ (lfo.getPhaseIncrement(), 1.0 / 48000.0);
}

TEST (DspKitLfo, FreeRunningFollowsWaveformFrequencyAndDepth)
{
    // Waveform numbers other than 0 and 1, negative ones included, must give silence. The expected
    // shapes are written out here rather than taken from Lfo, so an error there cannot cancel
    // itself out.
    const struct { int waveform; float depth; double (*shape) (double); } cases[] = {
        { 0, 1.0f, [] (double p) { return p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p; } },
        { 1, 0.5f, [] (double p) { return std::sin (2.0 * pi * p); } },
        { 2, 1.0f, [] (double) { return 0.0; } },
        { -1, 1.0f, [] (double) { return 0.0; } },
    };

    for (const auto& c : cases)
    {
        Lfo lfo;
        lfo.setSampleRate (48000.0);
        lfo.setFrequency (1000.0f); // 48 samples a cycle
        lfo.setWaveform (c.waveform);
        lfo.setDepth (c.depth);

        for (int n = 0; n < 200; ++n)
        {
            // Sample 60 is at 60 / 48 = 1.25 cycles, so phase 0.25. The 200 samples span just over
            // four cycles and so cross the wrap several times.
            const double phase = std::fmod (n / 48.0, 1.0);
            const float value = lfo.getNextSample();
            ASSERT_NEAR (value, c.depth * c.shape (phase), 1e-5) << "waveform " << c.waveform << ", sample " << n;
            EXPECT_EQ (lfo.getLastValue(), value);
        }
    }
}

// samplesPerCycle must equal the division's beats * 60 / bpm * sampleRate. For a quarter note at
// 90 bpm and 44100 Hz that is 1 * 60 / 90 * 44100 = 29400.
struct SyncCase
{
    double bpm;
    double offsetBeats;
    const char* division;
    double sampleRate;
    int samplesPerCycle;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// SyncCase.
void PrintTo (const SyncCase& c, std::ostream* os)
{
    *os << c.bpm << " bpm, " << c.division << " from beat " << c.offsetBeats << " at " << c.sampleRate << " Hz";
}

class DspKitLfoSync : public ::testing::TestWithParam<SyncCase>
{
};

// Each sample reads the phase the previous one advanced to; the first synced
// sample still reads the free-running phase.
TEST_P (DspKitLfoSync, OneCyclePerDivisionFromTheOffset)
{
    const auto& c = GetParam();
    Lfo lfo;
    lfo.setSampleRate (c.sampleRate);
    lfo.setFrequency (3.0f);
    lfo.setWaveform (Lfo::triangleWaveform);
    lfo.setSync (c.bpm, c.offsetBeats, divisionNamed (c.division));
    ASSERT_TRUE (lfo.isSynced());

    const double length = divisionNamed (c.division).lengthInBeats;
    // fmod keeps the sign of its first argument: offset -1 in a 4-beat division gives -0.25, which
    // the correction turns into 0.75.
    double startPhase = std::fmod (c.offsetBeats / length, 1.0);
    if (startPhase < 0.0)
        startPhase += 1.0;

    EXPECT_NEAR (lfo.getNextSample(), -1.0f, 1e-6f) << "free phase 0 before the first advance";

    // Sample k reads the start phase plus k - 1 steps, so the last pass, one past a full cycle,
    // reads the start phase again.
    for (int k = 1; k <= c.samplesPerCycle + 1; ++k)
    {
        const double expectedPhase = std::fmod (startPhase + (k - 1) / static_cast<double> (c.samplesPerCycle), 1.0);
        const float value = lfo.getNextSample();

        // Every sample is generated, but only 1, 998, 1995 and so on are compared, plus the last
        // one.
        if (k % 997 == 1 || k == c.samplesPerCycle + 1)
        {
            ASSERT_NEAR (value, Lfo::triangle (expectedPhase), 1e-6f) << "sample " << k;
        }
    }

    // The last call also advanced the phase, which accounts for the extra step beyond the whole
    // cycle.
    EXPECT_NEAR (lfo.getPhase(), std::fmod (startPhase + 1.0 + 1.0 / c.samplesPerCycle, 1.0), 1e-9) << "a whole cycle has passed";
}

// The three whole-note cases start at phases 0, 0.25 and 0.75; the dotted eighth starts at 0.5 /
// 0.75, about 0.667.
INSTANTIATE_TEST_SUITE_P (Divisions, DspKitLfoSync,
                          ::testing::Values (SyncCase { 120.0, 0.0, "1/1", 48000.0, 96000 },
                                             SyncCase { 120.0, 1.0, "1/1", 48000.0, 96000 },
                                             SyncCase { 120.0, -1.0, "1/1", 48000.0, 96000 },
                                             SyncCase { 90.0, 0.0, "1/4", 44100.0, 29400 },
                                             SyncCase { 150.0, 0.5, "1/8 Dot", 48000.0, 14400 }));

TEST (DspKitLfo, RepeatedSyncKeepsCountingAndClearSyncRunsOnFromThere)
{
    Lfo lfo;
    lfo.setSampleRate (48000.0);
    lfo.setFrequency (1.0f);
    const auto& whole = divisionNamed ("1/1");

    lfo.setSync (120.0, 0.0, whole);
    for (int i = 0; i < 1001; ++i)
        lfo.getNextSample();
    const double phase = lfo.getPhase();
    // Of the 1001 calls, the first only moves the phase to the offset; the other 1000 each add 1 /
    // 96000.
    EXPECT_NEAR (phase, 1000.0 / 96000.0, 1e-12);

    lfo.setSync (60.0, 0.0, divisionNamed ("1/32")); // same offset: nothing changes
    lfo.getNextSample();
    EXPECT_NEAR (lfo.getPhase(), 1001.0 / 96000.0, 1e-12);

    lfo.setSync (120.0, 2.0, whole); // a new offset restarts the count there
    lfo.getNextSample();
    // Beat 2 of a 4-beat division is phase 0.5, reached exactly because the first advance after a
    // new offset jumps there without adding a step.
    EXPECT_NEAR (lfo.getPhase(), 0.5, 1e-12);

    lfo.clearSync();
    EXPECT_FALSE (lfo.isSynced());
    lfo.getNextSample();
    // Free running resumes from the synced phase with the 1 Hz step set at the top, instead of
    // going back to zero.
    EXPECT_NEAR (lfo.getPhase(), 0.5 + 1.0 / 48000.0, 1e-12);
}

//==============================================================================
TEST (DspKitNoteDivision, NearestEntryInSinglePrecision)
{
    // Positions outside 0 to 1 fall to the end entries. The pair 0.99 and 0.991 brackets the point
    // where the nearest entry changes from "1/16 Tri" to "1/32".
    const struct { float position; const char* name; } cases[] = {
        { 0.24f, "2/1" }, { 0.25f, "2/1" }, { 0.26f, "1/1 Dot" }, { 0.975f, "1/16 Tri" }, { 0.98f, "1/16 Tri" },
        { 0.99f, "1/16 Tri" }, { 0.991f, "1/32" }, { 1.0f, "1/32" }, { 0.0f, "32/1" }, { 0.5f, "1/2" },
        // Exactly halfway in single precision: the earlier entry wins.
        { 0.025f, "32/1" },
        { -3.0f, "32/1" }, { 7.0f, "1/32" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (OrbekDSP::findNearestNoteDivision (c.position).name, std::string_view (c.name)) << "position " << c.position;
}

TEST (DspKitNoteDivision, EveryEntryIsFoundAtItsOwnPosition)
{
    // This also requires distinct positions: with two entries at the same one, the later could not
    // be found.
    for (const auto& division : noteDivisions)
    {
        const auto& found = OrbekDSP::findNearestNoteDivision (division.position);
        EXPECT_EQ (found.name, division.name);
        EXPECT_EQ (found.lengthInBeats, division.lengthInBeats);
    }
}
} // namespace
