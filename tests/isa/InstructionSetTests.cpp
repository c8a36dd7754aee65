// Which instruction set a CPU gets, from the features it reports, and the
// choice among the sets by timing.

#include "isa/FastestSet.h"
#include "isa/InstructionSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace
{
using Isa = isa::InstructionSet;

// XCR0 as operating systems set it: x87, SSE and AVX state; with AVX-512 also
// the mask registers and both halves of the wider state.
constexpr std::uint64_t savesYmm = 0x7;
// 0xe7 is savesYmm (0x7) plus the bits 0x20, 0x40 and 0x80. The XCR0 cases below clear those three
// one at a time, so each has to be required on its own for AVX-512.
constexpr std::uint64_t savesZmm = 0xe7;

isa::CpuFeatures sse42Only()
{
    // Relies on the defaults of CpuFeatures meaning that nothing is reported. The makers below
    // start from the same defaults and add to them, so a feature that was on by default would leak
    // into their cases too.
    return {};
}

isa::CpuFeatures avxOnly()
{
    isa::CpuFeatures f;
    f.avx = true;
    f.osxsave = true;
    f.xcr0 = savesYmm;
    return f;
}

isa::CpuFeatures avx2AndFma()
{
    isa::CpuFeatures f = avxOnly();
    f.avx2 = true;
    f.fma = true;
    return f;
}

isa::CpuFeatures fullAvx512()
{
    isa::CpuFeatures f = avx2AndFma();
    f.avx512f = f.avx512vl = f.avx512dq = f.avx512bw = true;
    // Replaces the XCR0 inherited from avxOnly. Left at 0x7, this would be a CPU with the AVX-512
    // features but without the saved state, which the cases expect to get avx2.
    f.xcr0 = savesZmm;
    return f;
}

// Takes the features by value, so a case changes its own copy and can be written as a departure
// from a complete CPU. Change is a template parameter because each lambda has a type of its own.
template <typename Change>
isa::CpuFeatures with (isa::CpuFeatures f, Change change)
{
    change (f);
    return f;
}

struct CpuCase
{
    const char* name;
    isa::CpuFeatures features;
    Isa expected;
};

TEST (BestIsa, EachCpuGetsTheWidestSetItAndItsOsFullySupport)
{
    // A missing piece drops the CPU to the widest set that is still complete, not to the next one
    // down by name. Clearing 0x20 from 0xe7 leaves 0xc7, which still holds all of 0x7, so the
    // answer is avx2; clearing 0x4 leaves 0xe3, which lacks part of 0x7, so it is baseline
    // although the AVX-512 bits are set.
    const CpuCase cases[] = {
        // Real CPUs, as their CPUID and a current kernel report them.
        { "Nehalem (SSE4.2, no AVX)", sse42Only(), Isa::baseline },
        { "Sandy Bridge (AVX, no AVX2 or FMA)", avxOnly(), Isa::baseline },
        { "Haswell (AVX2, FMA)", avx2AndFma(), Isa::avx2 },
        { "Skylake-X (AVX-512 F/CD/VL/DQ/BW)", fullAvx512(), Isa::avx512 },
        { "Ice Lake (AVX-512 with VBMI, VNNI...)", fullAvx512(), Isa::avx512 },
        { "Zen 2 (AVX2, FMA; XCR0 with PKRU)", with (avx2AndFma(), [] (auto& f) { f.xcr0 = savesYmm | 0x200; }), Isa::avx2 },
        { "Zen 4 (AVX-512 on 256-bit units)", with (fullAvx512(), [] (auto& f) { f.xcr0 = savesZmm | 0x200; }), Isa::avx512 },
        { "Zen 5 (full-width AVX-512)", with (fullAvx512(), [] (auto& f) { f.xcr0 = savesZmm | 0x200; }), Isa::avx512 },
        // What virtual machines and odd kernels report.
        { "AVX-512F without VL, BW or DQ", with (fullAvx512(), [] (auto& f) { f.avx512vl = f.avx512bw = f.avx512dq = false; }), Isa::avx2 },
        { "AVX-512 without VL", with (fullAvx512(), [] (auto& f) { f.avx512vl = false; }), Isa::avx2 },
        { "AVX-512 without DQ", with (fullAvx512(), [] (auto& f) { f.avx512dq = false; }), Isa::avx2 },
        { "AVX-512 without BW", with (fullAvx512(), [] (auto& f) { f.avx512bw = false; }), Isa::avx2 },
        { "AVX-512 without AVX2", with (fullAvx512(), [] (auto& f) { f.avx2 = false; }), Isa::baseline },
        { "AVX-512 without FMA", with (fullAvx512(), [] (auto& f) { f.fma = false; }), Isa::baseline },
        { "AVX-512 without AVX2 or FMA", with (fullAvx512(), [] (auto& f) { f.avx2 = f.fma = false; }), Isa::baseline },
        { "AVX2 without FMA", with (avx2AndFma(), [] (auto& f) { f.fma = false; }), Isa::baseline },
        { "FMA without AVX2", with (avx2AndFma(), [] (auto& f) { f.avx2 = false; }), Isa::baseline },
        { "AVX2 and FMA without the AVX bit", with (avx2AndFma(), [] (auto& f) { f.avx = false; }), Isa::baseline },
        { "AVX2 without OSXSAVE (XCR0 unreadable)", with (avx2AndFma(), [] (auto& f) { f.osxsave = false; f.xcr0 = 0; }), Isa::baseline },
        { "AVX-512 without OSXSAVE, whatever XCR0 holds", with (fullAvx512(), [] (auto& f) { f.osxsave = false; }), Isa::baseline },
        { "AVX2 with XCR0 saving SSE state only", with (avx2AndFma(), [] (auto& f) { f.xcr0 = 0x3; }), Isa::baseline },
        { "AVX2 with XCR0 saving the upper halves but not SSE", with (avx2AndFma(), [] (auto& f) { f.xcr0 = 0x5; }), Isa::baseline },
        { "AVX-512 with XCR0 saving no AVX-512 state", with (fullAvx512(), [] (auto& f) { f.xcr0 = savesYmm; }), Isa::avx2 },
        { "AVX-512 with XCR0 lacking the mask registers", with (fullAvx512(), [] (auto& f) { f.xcr0 = savesZmm & ~std::uint64_t { 0x20 }; }), Isa::avx2 },
        { "AVX-512 with XCR0 lacking the upper sixteen registers", with (fullAvx512(), [] (auto& f) { f.xcr0 = savesZmm & ~std::uint64_t { 0x80 }; }), Isa::avx2 },
        { "AVX-512 with XCR0 lacking the upper halves of ZMM0-15", with (fullAvx512(), [] (auto& f) { f.xcr0 = savesZmm & ~std::uint64_t { 0x40 }; }), Isa::avx2 },
        { "AVX-512 state saved but no AVX state", with (fullAvx512(), [] (auto& f) { f.xcr0 = savesZmm & ~std::uint64_t { 0x4 }; }), Isa::baseline },
    };
    // Compares the names rather than the enum values so that a failure prints readable sets.
    // RoundTripAndRejectOthers below shows that the names are distinct.
    for (const auto& c : cases)
        EXPECT_STREQ (isa::nameOf (isa::bestIsa (c.features)), isa::nameOf (c.expected)) << c.name;
}

TEST (BestIsa, ThisCpuRunsExactlyTheSetsUpToItsBest)
{
    const Isa best = isa::bestIsa();
    // The overload without arguments has to agree with the one given the detected features, which
    // ties the table above to the real CPU.
    EXPECT_EQ (best, isa::bestIsa (isa::cpuFeatures()));
    std::vector<Isa> expected;
    for (auto set : isa::allSets)
    {
        // Depends on the enumerators being numbered from narrowest to widest: a set runs exactly
        // when its number is no higher than that of the best.
        EXPECT_EQ (isa::runs (set), static_cast<int> (set) <= static_cast<int> (best)) << isa::nameOf (set);
        if (isa::runs (set))
            expected.push_back (set);
    }
    // Vector equality also compares order, so availableSets() has to list the sets in the order of
    // allSets.
    EXPECT_EQ (isa::availableSets(), expected);
    EXPECT_TRUE (isa::runs (Isa::baseline));
}

TEST (InstructionSetNames, RoundTripAndRejectOthers)
{
    for (auto set : isa::allSets)
        EXPECT_EQ (isa::fromName (isa::nameOf (set)), set);
    // Near misses: an empty name, wrong case, a prefix, a longer name, a trailing space and a
    // feature that is not a set. A lookup that trimmed, ignored case or matched prefixes would
    // accept one of them.
    for (const char* other : { "", "AVX2", "avx", "avx512f", "baseline ", "sse4.2" })
        EXPECT_FALSE (isa::fromName (other).has_value()) << '"' << other << '"';
}

struct ChoiceCase
{
    const char* name;
    std::vector<double> baseline, avx2, avx512; // one timing per round, the last repeated
    Isa expected;
};

TEST (FastestSet, PicksTheSetWithTheLeastMinimumTime)
{
    // The minimum decides, not the mean. In the lucky run avx2 has the minimum 2.5 against 3,
    // though its mean of about 4.8 is worse; in the busy spell avx512 has 3 against 4, though its
    // mean is about 14.3.
    const ChoiceCase cases[] = {
        { "widest fastest", { 9 }, { 5 }, { 3 }, Isa::avx512 },
        { "wide path slower than the narrower", { 9 }, { 3 }, { 5 }, Isa::avx2 },
        { "baseline fastest", { 1 }, { 3 }, { 5 }, Isa::baseline },
        { "one lucky run counts, the busy ones do not", { 9 }, { 6, 2.5, 6 }, { 3, 3, 3 }, Isa::avx2 },
        { "a busy spell on the fastest does not hide it", { 9 }, { 4, 4, 4 }, { 20, 20, 3 }, Isa::avx512 },
        { "a tie keeps the narrower", { 9 }, { 3 }, { 3 }, Isa::avx2 },
    };
    for (const auto& c : cases)
    {
        std::size_t calls[3] = {};
        std::vector<Isa> order;
        const auto timer = [&] (Isa set) {
            order.push_back (set);
            const auto& times = set == Isa::baseline ? c.baseline : set == Isa::avx2 ? c.avx2 : c.avx512;
            const std::size_t n = calls[static_cast<int> (set)]++;
            // The index stops at the last entry, so a list of one value such as { 9 } gives 9 in
            // each round, while { 20, 20, 3 } gives 3 only from the third call on.
            return times[std::min (n, times.size() - 1)];
        };
        // Three rounds are needed: with two, the busy spell would never reach its 3 and avx2 would
        // win.
        EXPECT_EQ (isa::chooseFastest ({ Isa::baseline, Isa::avx2, Isa::avx512 }, timer, 3), c.expected) << c.name;
        // Each round visits every path in turn.
        ASSERT_EQ (order.size(), 9u);
        // The expected sequence is 0, 1, 2, 0, 1, 2 and so on, which also needs the enumerators to
        // be 0, 1 and 2. Interleaving spreads a slow spell over the sets instead of letting it
        // fall on one.
        for (std::size_t i = 0; i < order.size(); ++i)
            EXPECT_EQ (static_cast<int> (order[i]), static_cast<int> (i % 3)) << c.name;
    }
}

TEST (FastestSet, TimesOnlyTheCandidates)
{
    std::vector<Isa> timed;
    // A single candidate is still timed in all five rounds; there is no shortcut for a choice that
    // is already settled.
    const auto pick = isa::chooseFastest ({ Isa::avx2 }, [&timed] (Isa set) { timed.push_back (set); return 1.0; }, 5);
    EXPECT_EQ (pick, Isa::avx2);
    EXPECT_EQ (timed, std::vector<Isa> (5, Isa::avx2));
    // With no candidates the result is the baseline, the one set that every CPU is expected to
    // run.
    EXPECT_EQ (isa::chooseFastest ({}, [] (Isa) { return 1.0; }, 5), Isa::baseline);
}

} // namespace
