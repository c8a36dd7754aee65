/*
 * Measures what a filter chain does to a signal and compares it with theory. An impulse goes
 * through the chain, its output is summed into a complex gain at one frequency, and that gain is
 * set against the analog formula for the same settings, with the frequency warped as the bilinear
 * transform does. The parameterised tests repeat this at several sample rates for single filters
 * and for a three-filter tone stack. The others feed signals through directly to check bypass,
 * silence, channel state, updates and enum texts. A chain must be prepared before filters are
 * added, because preparing empties it.
 */
#include "dsp/FilterChain.h"
#include "dsp/FirstOrderFilter.h"
#include "dsp/SecondOrderFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <string>
#include <vector>

using OrbekDSP::FilterOrder;
using OrbekDSP::FilterType;

namespace
{
using Complex = std::complex<double>;
constexpr double pi = 3.14159265358979323846;

/** Response of a chain channel at `hz`, from its impulse response. */
Complex measuredResponse (FilterChain& chain, int channel, double hz, double rate)
{
    // The sum stops after 65536 samples, so the response must have died away by then. The chain is
    // not reset between calls either: a second measurement on the same channel relies on the tail
    // of the first having faded.
    constexpr int length = 1 << 16;
    Complex sum = 0.0;
    const double w = 2.0 * pi * hz / rate;
    // This is a Fourier sum at a single frequency, so hz need not fall on an FFT bin.
    for (int n = 0; n < length; ++n)
    {
        const double h = chain.processSample (channel, n == 0 ? 1.0f : 0.0f);
        sum += h * std::polar (1.0, -w * n);
    }
    return sum;
}

/** The analog prototypes of the filter family, normalised to the corner at s = j.
    The bilinear transform maps the digital frequency f to s = j tan(pi f / fs) / tan(pi f0 / fs). */
Complex prototype (FilterOrder order, FilterType type, double q, double gainDB, Complex s)
{
    // Dividing by 40 instead of 20 makes A the square root of the linear gain: 12 dB gives A =
    // 1.995 and A * A = 3.98. The shelf and peak formulas reach A * A at full gain.
    const double A = std::pow (10.0, gainDB / 40.0);
    const double rootA = std::sqrt (A);
    // First-order filters have neither resonance nor gain here, so q and gainDB are ignored.
    if (order == FilterOrder::FirstOrder)
    {
        switch (type)
        {
            case FilterType::LowPass: return 1.0 / (s + 1.0);
            case FilterType::HighPass: return s / (s + 1.0);
            case FilterType::AllPass: return (1.0 - s) / (1.0 + s);
            default: return 0.0;
        }
    }
    const Complex s2 = s * s;
    switch (type)
    {
        // At the corner s = j, so s2 + 1 vanishes and 1 / (j / q) remains. The magnitude there is
        // q itself: 0.707 is about -3 dB, and 2 is a 6 dB resonance.
        case FilterType::LowPass: return 1.0 / (s2 + s / q + 1.0);
        case FilterType::HighPass: return s2 / (s2 + s / q + 1.0);
        case FilterType::AllPass: return (s2 - s / q + 1.0) / (s2 + s / q + 1.0);
        // At s = 0 this is A * A / 1, the full gain, and for large s it tends to A / A = 1. The
        // high shelf below has the two ends swapped.
        case FilterType::LowShelf: return A * (s2 + rootA / q * s + A) / (A * s2 + rootA / q * s + 1.0);
        case FilterType::HighShelf: return A * (A * s2 + rootA / q * s + 1.0) / (s2 + rootA / q * s + A);
        // At s = j only the middle terms remain, (A / q) / (1 / (A * q)) = A * A, so the gain at
        // the centre does not depend on q.
        case FilterType::Peaking: return (s2 + s * (A / q) + 1.0) / (s2 + s / (A * q) + 1.0);
        default: return 0.0;
    }
}

Complex expectedResponse (FilterOrder order, FilterType type, double f0, double q, double gainDB, double hz, double rate)
{
    // At hz = f0 the tangents cancel and s is exactly j, the corner. Both frequencies must stay
    // below half the rate, since the tangent changes sign there.
    const Complex s (0.0, std::tan (pi * hz / rate) / std::tan (pi * f0 / rate));
    return prototype (order, type, q, gainDB, s);
}

// A zero response gives minus infinity, so callers compare decibels only where the expected
// magnitude is well above zero.
double dB (Complex h) { return 20.0 * std::log10 (std::abs (h)); }

// One filter setting. Only the shelf and peak formulas use gainDB, and only the second-order ones
// use q.
struct FilterCase
{
    FilterOrder order;
    FilterType type;
    float frequency;
    float q;
    float gainDB;
};

std::string describe (const FilterCase& c)
{
    return OrbekDSP::filterOrderToString (c.order).toStdString() + " " + OrbekDSP::filterTypeToString (c.type).toStdString()
           + " " + std::to_string (c.frequency) + " Hz Q " + std::to_string (c.q) + " " + std::to_string (c.gainDB) + " dB";
}

// Measures channel 0 at nine frequencies. The highest, 16 kHz, lies below half of the lowest rate
// tested, 44.1 kHz. The description goes into the failure trace, as the same checks run for many
// settings.
void expectResponseMatches (FilterChain& chain, const std::function<Complex (double)>& expected, double rate, const std::string& what)
{
    for (double hz : { 40.0, 100.0, 150.0, 425.0, 1000.0, 1800.0, 4000.0, 9000.0, 16000.0 })
    {
        const auto got = measuredResponse (chain, 0, hz, rate);
        const auto want = expected (hz);
        SCOPED_TRACE (what + " at " + std::to_string (hz) + " Hz, " + std::to_string (rate) + " Hz rate");
        // 1.0e-3 is -60 dB. Below that, a tiny absolute error becomes a large one in decibels and
        // phase, so the complex difference is bounded instead.
        if (std::abs (want) > 1.0e-3)
        {
            EXPECT_NEAR (dB (got), dB (want), 0.05);
            // The angle of the quotient avoids the jump at pi: angles of 3.14 and -3.14 are almost
            // equal, yet subtracting them gives 6.28.
            EXPECT_NEAR (std::arg (got / want), 0.0, 0.006);
        }
        else
        {
            EXPECT_LT (std::abs (got - want), 1.0e-4);
        }
    }
}

// The parameter is the sample rate in Hz.
class FilterFamilyTest : public ::testing::TestWithParam<double>
{
};

TEST_P (FilterFamilyTest, EveryTypeAndOrderMatchesItsPrototype)
{
    const double rate = GetParam();
    // Shelves and peak appear with boost and with cut, as A sits in both numerator and denominator
    // and an error might show in one direction only.
    const FilterCase cases[] = {
        { FilterOrder::SecondOrder, FilterType::LowPass, 1000.0f, 0.707f, 0.0f },
        { FilterOrder::SecondOrder, FilterType::LowPass, 300.0f, 2.0f, 0.0f },
        { FilterOrder::SecondOrder, FilterType::HighPass, 1000.0f, 0.707f, 0.0f },
        { FilterOrder::SecondOrder, FilterType::AllPass, 800.0f, 0.707f, 0.0f },
        { FilterOrder::SecondOrder, FilterType::LowShelf, 150.0f, 0.707f, 12.0f },
        { FilterOrder::SecondOrder, FilterType::LowShelf, 150.0f, 0.707f, -20.0f },
        { FilterOrder::SecondOrder, FilterType::HighShelf, 1800.0f, 0.707f, 6.0f },
        { FilterOrder::SecondOrder, FilterType::HighShelf, 1800.0f, 0.707f, -20.0f },
        { FilterOrder::SecondOrder, FilterType::Peaking, 425.0f, 0.707f, 20.0f },
        { FilterOrder::SecondOrder, FilterType::Peaking, 425.0f, 1.5f, -9.0f },
        { FilterOrder::FirstOrder, FilterType::LowPass, 500.0f, 0.707f, 0.0f },
        { FilterOrder::FirstOrder, FilterType::HighPass, 500.0f, 0.707f, 0.0f },
        { FilterOrder::FirstOrder, FilterType::AllPass, 2000.0f, 0.707f, 0.0f },
    };
    for (const auto& c : cases)
    {
        FilterChain chain;
        chain.prepare (rate, 1);
        ASSERT_TRUE (chain.addFilter (c.order, c.type, c.frequency, c.q, c.gainDB));
        expectResponseMatches (
            chain,
            [&] (double hz) { return expectedResponse (c.order, c.type, c.frequency, c.q, c.gainDB, hz, rate); },
            rate,
            describe (c));
    }
}

struct ToneSetting
{
    float bass, middle, treble;
};

TEST_P (FilterFamilyTest, ProcessorToneStackMatchesTheProductOfItsThreeFilters)
{
    const double rate = GetParam();
    for (const auto& t : { ToneSetting { 0.0f, 0.0f, 0.0f },
                           ToneSetting { 20.0f, -20.0f, 20.0f },
                           ToneSetting { -20.0f, 20.0f, -20.0f },
                           ToneSetting { 6.0f, -0.1f, 3.5f },
                           ToneSetting { -4.0f, 8.0f, -12.0f } })
    {
        // As the processor builds it: flat filters first, then the settings.
        FilterChain chain;
        chain.prepare (rate, 2);
        chain.addFilter (FilterOrder::SecondOrder, FilterType::LowShelf, 150.0f, 0.707f, 0.0f);
        chain.addFilter (FilterOrder::SecondOrder, FilterType::Peaking, 425.0f, 0.707f, 0.0f);
        chain.addFilter (FilterOrder::SecondOrder, FilterType::HighShelf, 1800.0f, 0.707f, 0.0f);
        // Cuts use a narrower bell than boosts, and 0 counts as a boost. The -0.1 setting above
        // falls just on the cut side of this switch.
        const float middleQ = t.middle >= 0.0f ? 0.707f : 1.5f;
        // The index is the position in the order of addFilter calls. An update passes no type, so
        // the type given when adding remains in force.
        chain.updateFilter (0, 150.0f, 0.707f, t.bass);
        chain.updateFilter (1, 425.0f, middleQ, t.middle);
        chain.updateFilter (2, 1800.0f, 0.707f, t.treble);

        // The filters run in series, so their complex responses multiply.
        expectResponseMatches (
            chain,
            [&] (double hz) {
                return expectedResponse (FilterOrder::SecondOrder, FilterType::LowShelf, 150.0, 0.707, t.bass, hz, rate)
                       * expectedResponse (FilterOrder::SecondOrder, FilterType::Peaking, 425.0, middleQ, t.middle, hz, rate)
                       * expectedResponse (FilterOrder::SecondOrder, FilterType::HighShelf, 1800.0, 0.707, t.treble, hz, rate);
            },
            rate,
            "bass " + std::to_string (t.bass) + " middle " + std::to_string (t.middle) + " treble " + std::to_string (t.treble));
    }
}

TEST_P (FilterFamilyTest, KnownGainsOfTheToneStackFilters)
{
    // Textbook points: a shelf reaches its full gain at the far end and half of it
    // (in dB) at its corner; a peak reaches its full gain at its centre.
    const double rate = GetParam();
    // A hand-computed point on a response curve, independent of the prototype formulas above.
    struct Known
    {
        FilterType type;
        float frequency, q, gainDB;
        double atHz, expectedDB, tolerance;
    };
    // Tolerances are 0.01 dB where the gain is reached exactly, at a corner or centre, and 0.05 dB
    // where a shelf only approaches its final level, as at 15 Hz, a decade below the 150 Hz
    // corner.
    const Known known[] = {
        { FilterType::LowShelf, 150.0f, 0.707f, 12.0f, 150.0, 6.0, 0.01 },
        { FilterType::LowShelf, 150.0f, 0.707f, 12.0f, 15.0, 12.0, 0.05 },
        { FilterType::LowShelf, 150.0f, 0.707f, 12.0f, 5000.0, 0.0, 0.05 },
        { FilterType::Peaking, 425.0f, 0.707f, -20.0f, 425.0, -20.0, 0.01 },
        { FilterType::Peaking, 425.0f, 1.5f, -20.0f, 425.0, -20.0, 0.01 },
        { FilterType::HighShelf, 1800.0f, 0.707f, -20.0f, 1800.0, -10.0, 0.01 },
        { FilterType::HighShelf, 1800.0f, 0.707f, -20.0f, 20.0, 0.0, 0.05 },
    };
    for (const auto& k : known)
    {
        FilterChain chain;
        chain.prepare (rate, 1);
        chain.addFilter (FilterOrder::SecondOrder, k.type, k.frequency, k.q, k.gainDB);
        EXPECT_NEAR (dB (measuredResponse (chain, 0, k.atHz, rate)), k.expectedDB, k.tolerance)
            << OrbekDSP::filterTypeToString (k.type) << " at " << k.atHz << " Hz";
    }
}

INSTANTIATE_TEST_SUITE_P (Rates, FilterFamilyTest, ::testing::Values (44100.0, 48000.0, 96000.0));

// The chain keeps its state afterwards, so two calls on one channel act like a single longer
// signal.
std::vector<float> runThrough (FilterChain& chain, int channel, const std::vector<float>& input)
{
    std::vector<float> out;
    for (auto x : input)
        out.push_back (chain.processSample (channel, x));
    return out;
}

// Two sines, at 48 kHz about 382 Hz and 9.9 kHz, so both low and high bands are excited. The
// result is the same on each call, which the exact comparisons between chains depend on.
std::vector<float> testSignal()
{
    std::vector<float> s;
    for (int n = 0; n < 2000; ++n)
        s.push_back (static_cast<float> (0.5 * std::sin (n * 0.05) + 0.3 * std::sin (n * 1.3)));
    return s;
}

TEST (FilterChain, FlatShelvesAndPeakPassTheSignalUnchanged)
{
    for (auto type : { FilterType::LowShelf, FilterType::HighShelf, FilterType::Peaking })
    {
        FilterChain chain;
        chain.prepare (48000.0, 1);
        // At 0 dB A is 1, so numerator and denominator are equal and cancel. The tolerance below
        // allows for rounding in the filter's arithmetic.
        chain.addFilter (FilterOrder::SecondOrder, type, 425.0f, 0.707f, 0.0f);
        const auto in = testSignal();
        const auto out = runThrough (chain, 0, in);
        for (std::size_t i = 0; i < in.size(); ++i)
            ASSERT_NEAR (out[i], in[i], 1.0e-5f) << OrbekDSP::filterTypeToString (type) << " sample " << i;
    }
}

TEST (FilterChain, PassFiltersAboveNyquistAreBypassedButShelvesAreNot)
{
    const auto in = testSignal();
    struct Case
    {
        FilterOrder order;
        FilterType type;
        bool bypassed;
    };
    for (const auto& c : { Case { FilterOrder::SecondOrder, FilterType::LowPass, true },
                           Case { FilterOrder::SecondOrder, FilterType::HighPass, true },
                           Case { FilterOrder::SecondOrder, FilterType::AllPass, true },
                           Case { FilterOrder::FirstOrder, FilterType::LowPass, true },
                           Case { FilterOrder::FirstOrder, FilterType::AllPass, true },
                           Case { FilterOrder::SecondOrder, FilterType::LowShelf, false } })
    {
        FilterChain chain;
        chain.prepare (48000.0, 1);
        // 30 kHz is above the 24 kHz Nyquist limit. The 6 dB matters only for the shelf: at 0 dB
        // it would leave the signal nearly unchanged and could not be told from a bypass.
        chain.addFilter (c.order, c.type, 30000.0f, 0.707f, 6.0f);
        const auto out = runThrough (chain, 0, in);
        // Bypass means bit-identical output, so this compares without a tolerance.
        if (c.bypassed)
            EXPECT_EQ (out, in) << OrbekDSP::filterTypeToString (c.type);
        else
            EXPECT_NE (out, in) << OrbekDSP::filterTypeToString (c.type);
    }
}

TEST (FilterChain, TypesWithoutADesignOutputSilence)
{
    // These types give exact zeros, unlike a pass filter above Nyquist, which lets the signal
    // through.
    for (auto type : { FilterType::BandPass, FilterType::Notch, FilterType::Undefined })
    {
        FilterChain chain;
        chain.prepare (48000.0, 1);
        chain.addFilter (FilterOrder::SecondOrder, type, 1000.0f, 0.707f, 0.0f);
        for (auto y : runThrough (chain, 0, testSignal()))
            ASSERT_EQ (y, 0.0f) << OrbekDSP::filterTypeToString (type);
    }
}

TEST (FilterChain, ChannelsKeepTheirOwnState)
{
    // One filter of each order, so both kinds of per-channel state are covered.
    auto build = [] (FilterChain& chain) {
        chain.prepare (48000.0, 2);
        chain.addFilter (FilterOrder::SecondOrder, FilterType::LowShelf, 150.0f, 0.707f, 12.0f);
        chain.addFilter (FilterOrder::FirstOrder, FilterType::LowPass, 3000.0f, 0.707f, 0.0f);
    };
    FilterChain disturbed, clean;
    build (disturbed);
    build (clean);
    // Channel 1 of one chain is driven first. If any state were shared, its channel 0 would then
    // differ from that of the chain which never ran channel 1.
    runThrough (disturbed, 1, testSignal());
    EXPECT_EQ (runThrough (disturbed, 0, testSignal()), runThrough (clean, 0, testSignal()));
}

TEST (FilterChain, UpdateKeepsTheFilterStateSoThereIsNoClick)
{
    FilterChain updated, untouched;
    for (auto* chain : { &updated, &untouched })
    {
        chain->prepare (48000.0, 1);
        chain->addFilter (FilterOrder::SecondOrder, FilterType::Peaking, 425.0f, 1.5f, -8.0f);
    }
    const auto in = testSignal();
    runThrough (updated, 0, in);
    runThrough (untouched, 0, in);
    // The settings are the same as before, so the coefficients should not change, and a difference
    // in the next run could only come from lost state.
    updated.updateFilter (0, 425.0f, 1.5f, -8.0f);
    EXPECT_EQ (runThrough (updated, 0, in), runThrough (untouched, 0, in));
}

TEST (FilterChain, PrepareDropsTheFiltersAndABadOrderAddsNothing)
{
    FilterChain chain;
    chain.prepare (48000.0, 2);
    chain.addFilter (FilterOrder::SecondOrder, FilterType::LowPass, 1000.0f, 0.707f, 0.0f);
    // 2 is neither of the two orders. The call returns false, and the filter added before it stays
    // in place.
    EXPECT_FALSE (chain.addFilter (static_cast<FilterOrder> (2), FilterType::LowPass, 1000.0f, 0.707f, 0.0f));
    EXPECT_EQ (chain.getNumFilters(), 1);

    chain.prepare (44100.0, 1);
    EXPECT_EQ (chain.getNumChannels(), 1);
    EXPECT_EQ (chain.getNumFilters(), 0);
    // With no filters, a prepared chain returns its input exactly.
    EXPECT_EQ (chain.processSample (0, 0.75f), 0.75f);
}

TEST (FilterEnumerations, TextForms)
{
    // The numeric values are pinned too: a zeroed type reads as Undefined. The last row is beyond
    // the range of a signed 32-bit integer, so large values must also end in Unknown.
    const std::pair<unsigned, const char*> types[] = { { 0, "Undefined" }, { 1, "LowPass" },  { 2, "HighPass" },
                                                       { 3, "AllPass" },   { 4, "BandPass" }, { 5, "Notch" },
                                                       { 6, "LowShelf" },  { 7, "HighShelf" }, { 8, "Peaking" },
                                                       { 9, "Unknown" },   { 4000000000u, "Unknown" } };
    for (const auto& [value, text] : types)
        EXPECT_EQ (OrbekDSP::filterTypeToString (static_cast<FilterType> (value)), juce::String (text));

    // Zero is SecondOrder, so a zero-initialised order selects the second-order design.
    const std::pair<unsigned, const char*> orders[] = { { 0, "SecondOrder" }, { 1, "FirstOrder" }, { 2, "Unknown" } };
    for (const auto& [value, text] : orders)
        EXPECT_EQ (OrbekDSP::filterOrderToString (static_cast<FilterOrder> (value)), juce::String (text));
}
} // namespace
