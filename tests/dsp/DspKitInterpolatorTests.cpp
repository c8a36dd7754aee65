/*
 * Tests the four interpolators that createInterpolator makes, and the windowed sinc table. Every
 * interpolator is called the same way, with a ring, its length, a fraction x and an index, and
 * taps that leave the ring are wrapped back by one length. factoryCases drives the checks on
 * latency and ring limits, while signalCases compares readings between samples with a known
 * function. Types 2 and 3 read one sample earlier than types 0 and 1, which evaluatedPosition
 * accounts for.
 */
#include "dsp/BaseInterpolator.h"
#include "dsp/InterpolatorFactory.h"
#include "dsp/WindowedSincTable.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
using OrbekDSP::createInterpolator;

constexpr double pi = 3.14159265358979323846;

struct FactoryCase
{
    int type;
    float latency;
    int workingRing; // a ring long enough for every tap of every index
};

const FactoryCase factoryCases[] = {
    { 0, 1.0f, 1 },
    { 1, 2.0f, 3 },
    { 2, 32.0f, 33 },
    { 3, 64.0f, 65 },
};

TEST (DspKitInterpolator, FactoryMakesTheFourTypesAndNothingElse)
{
    for (const auto& c : factoryCases)
    {
        auto interpolator = createInterpolator (c.type);
        ASSERT_NE (interpolator, nullptr) << "type " << c.type;
        // Exact comparison is fine here, since these whole numbers have exact float values.
        EXPECT_EQ (interpolator->getLatency(), c.latency) << "type " << c.type;
    }

    // An unknown type yields a null pointer rather than an exception, tested just below and just
    // above the valid range and far beyond it.
    for (int type : { -1, 4, 100 })
        EXPECT_EQ (createInterpolator (type), nullptr) << "type " << type;
}

TEST (DspKitInterpolator, SincTableFollowsTheWindowedSinc)
{
    const auto& table = OrbekDSP::windowedSincTable();
    ASSERT_EQ (table.size(), 10001u);

    // The table has 100 steps per sample, so entry i stands for a distance of i / 100 and entry
    // 2525 for 25.25. The window falls from 1 at entry 0 to 0 at entry 10000.
    const auto window = [] (int i) { return 0.5 + 0.5 * std::cos (pi * i / 10000.0); };
    const auto sinc = [] (double t) { return std::sin (pi * t) / (pi * t); };

    // Checked against a literal because the sinc lambda would divide zero by zero here.
    EXPECT_FLOAT_EQ (table[0], 1.0f);
    EXPECT_NEAR (table[50], sinc (0.5) * window (50), 1e-7);
    EXPECT_NEAR (table[150], sinc (1.5) * window (150), 1e-7);
    EXPECT_NEAR (table[2525], sinc (25.25) * window (2525), 1e-7);
    EXPECT_NEAR (table[10000], 0.0f, 1e-9);

    // Multiples of 100 are whole sample distances, where the sinc is zero. The last one, 10000, is
    // checked above.
    for (int crossing = 1; crossing < 100; ++crossing)
        EXPECT_NEAR (table[(size_t) crossing * 100], 0.0f, 1e-7) << "crossing " << crossing;
}

// Where each type evaluates: the short ones x after index, the sinc ones x
// after index - 1.
double evaluatedPosition (int type, int index, float x)
{
    // With index 70 and x 0.25, types 0 and 1 read at 70.25 and types 2 and 3 at 69.25.
    return (type >= 2 ? index - 1 : index) + static_cast<double> (x);
}

struct SignalCase
{
    const char* name;
    int type;
    int count;
    std::function<double (double)> signal;
    double tolerance;
    bool periodic; // whether the ring wraps seamlessly, so taps may cross its ends
};

// Must stay a whole number, or the sine would jump where the ring's end meets its start and the
// periodic cases would fail there.
const double sineCycles = 3.0;

// Tolerances are absolute. For the linear sine the worst error is the squared step angle over
// eight: 2 pi * 3 / 256 is about 0.0736, which gives about 6.8e-4, just under the 7e-4 allowed.
const SignalCase signalCases[] = {
    // Linear and Lagrange reproduce polynomials up to their order exactly.
    { "linear on a line", 0, 64, [] (double t) { return 0.25 - 0.125 * t; }, 2e-5, false },
    { "Lagrange on a quartic", 1, 64, [] (double t) { const double u = (t - 32.0) / 16.0; return 0.5 - u + 0.25 * u * u - 0.3 * u * u * u + 0.2 * u * u * u * u; }, 2e-5, false },
    // On a slow periodic sine each type is as close as its order allows.
    { "linear on a sine", 0, 256, [] (double t) { return std::sin (2.0 * pi * sineCycles * t / 256.0); }, 7e-4, true },
    { "Lagrange on a sine", 1, 256, [] (double t) { return std::sin (2.0 * pi * sineCycles * t / 256.0); }, 5e-7, true },
    { "sinc 64 on a sine", 2, 256, [] (double t) { return std::sin (2.0 * pi * sineCycles * t / 256.0); }, 6e-3, true },
    { "sinc 128 on a sine", 3, 512, [] (double t) { return std::sin (2.0 * pi * sineCycles * t / 512.0); }, 1.2e-3, true },
};

// GoogleTest finds this by argument lookup, so it has to stay in the struct's namespace. Failures
// then show the name instead of raw bytes.
void PrintTo (const SignalCase& c, std::ostream* os)
{
    *os << c.name;
}

class DspKitInterpolatorSignal : public ::testing::TestWithParam<SignalCase>
{
};

TEST_P (DspKitInterpolatorSignal, MatchesTheSignalBetweenSamples)
{
    const auto& c = GetParam();
    auto interpolator = createInterpolator (c.type);
    ASSERT_NE (interpolator, nullptr);

    std::vector<float> values ((size_t) c.count);
    for (int i = 0; i < c.count; ++i)
        values[(size_t) i] = static_cast<float> (c.signal (i));

    // Middle indices suit every case. The ends are added for periodic signals alone, because on a
    // line a wrapped tap would pick up a value from the other end.
    std::vector<int> indices { c.count / 2 - 1, c.count / 2, c.count / 2 + 3 };
    if (c.periodic)
        indices.insert (indices.end(), { 0, 1, c.count - 1 });

    for (int index : indices)
    {
        for (float x : { 0.0f, 0.125f, 0.5f, 0.75f, 0.99f })
        {
            // The position can be negative: type 2 at index 0 and x 0 reads at -1, where the
            // periodic sine equals the ring's last sample.
            const double expected = c.signal (evaluatedPosition (c.type, index, x));
            EXPECT_NEAR (interpolator->interpolate (values.data(), c.count, x, index), expected, c.tolerance)
                << c.name << ", index " << index << ", x " << x;
        }
    }
}

std::string caseName (const ::testing::TestParamInfo<SignalCase>& param)
{
    std::string name;
    // Test names may hold only letters, digits and underscores, so "sinc 64 on a sine" becomes
    // sinc_64_on_a_sine. The cast keeps isalnum within its defined range for negative chars.
    for (const char* c = param.param.name; *c != 0; ++c)
        name += std::isalnum ((unsigned char) *c) ? *c : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P (Signals, DspKitInterpolatorSignal, ::testing::ValuesIn (signalCases), caseName);

TEST (DspKitInterpolator, AtZeroFractionEachTypeReturnsItsSample)
{
    std::vector<float> values (128);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = std::cos (0.37f * static_cast<float> (i)) + 0.01f * static_cast<float> (i);

    const int index = 70;

    for (int type = 0; type < 4; ++type)
    {
        // At index 70 this expects values[69] from the sinc types and values[70] from the others.
        const float expected = type >= 2 ? values[index - 1] : values[index];
        EXPECT_NEAR (createInterpolator (type)->interpolate (values.data(), 128, 0.0f, index), expected, 1e-5f)
            << "type " << type;
    }
}

TEST (DspKitInterpolator, TapsOutsideTheRingAfterOneWrapThrow)
{
    for (const auto& c : factoryCases)
    {
        auto interpolator = createInterpolator (c.type);
        std::vector<float> ring ((size_t) c.workingRing, 0.5f);
        const int count = c.workingRing;

        // A constant ring reads back as that constant at either end (within
        // the windowed sinc's ripple: its taps sum to a little under one).
        EXPECT_NEAR (interpolator->interpolate (ring.data(), count, 0.5f, 0), 0.5f, 5e-3f) << "type " << c.type;
        EXPECT_NEAR (interpolator->interpolate (ring.data(), count, 0.5f, count - 1), 0.5f, 5e-3f) << "type " << c.type;
        // One wrap cannot rescue these two indices. In a ring of 33, -34 becomes -1 and 66 becomes
        // 33, both still outside.
        EXPECT_THROW (interpolator->interpolate (ring.data(), count, 0.5f, -count - 1), std::runtime_error) << "type " << c.type;
        EXPECT_THROW (interpolator->interpolate (ring.data(), count, 0.5f, 2 * count), std::runtime_error) << "type " << c.type;
        EXPECT_THROW (interpolator->interpolate (nullptr, count, 0.5f, 0), std::runtime_error) << "type " << c.type;
        EXPECT_THROW (interpolator->interpolate (ring.data(), 0, 0.5f, 0), std::runtime_error) << "type " << c.type;
    }

    // A sinc over a ring shorter than its taps would read outside it.
    std::vector<float> shortRing (16, 0.5f);
    EXPECT_THROW (createInterpolator (2)->interpolate (shortRing.data(), 16, 0.5f, 8), std::runtime_error);
    // Comparisons with NaN are false, so a NaN fraction must not slip past the range check and
    // lead to a read.
    EXPECT_THROW (createInterpolator (2)->interpolate (shortRing.data(), 16, std::nanf (""), 8), std::runtime_error);
}
} // namespace
