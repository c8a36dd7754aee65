// The FIR sum on every instruction set this CPU runs against plain
// double-precision sums, and the calibration that picks among them.

#include "tests/support/TestSignals.h"
#include "dsp/FirKernel.h"
#include "dsp/FirKernelCalibration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace
{
using Isa = isa::InstructionSet;

// The result becomes part of a test name, where GoogleTest allows only letters, digits and
// underscores and wants each name unique, so the three words must stay distinct.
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

// Memory from the aligned form of operator new has to be released with the same alignment; the
// default deleter of unique_ptr would call plain delete[] instead.
struct AlignedDelete
{
    void operator() (float* p) const noexcept { ::operator delete (p, std::align_val_t { 64 }); }
};

/** `count` floats on a 64-byte boundary, copied from `values` and zero beyond. */
std::unique_ptr<float[], AlignedDelete> aligned (const std::vector<float>& values, std::size_t count)
{
    auto* p = static_cast<float*> (::operator new (count * sizeof (float), std::align_val_t { 64 }));
    std::fill (p, p + count, 0.0f);
    // The smaller of the two lengths bounds the copy, so a longer `values` is cut at `count` and a
    // shorter one keeps the zeros filled in above.
    std::copy (values.begin(), values.begin() + static_cast<std::ptrdiff_t> (std::min (count, values.size())), p);
    return std::unique_ptr<float[], AlignedDelete> (p);
}

class FirKernelSum : public ::testing::TestWithParam<Isa>
{
protected:
    // A skip raised in SetUp keeps the test body from running, so the kernel of a set this CPU
    // lacks is not entered.
    void SetUp() override
    {
        if (! isa::runs (GetParam()))
            GTEST_SKIP() << isaName (GetParam()) << " is not available on this CPU";
    }
};

TEST_P (FirKernelSum, MatchesPlainSums)
{
    struct Shape
    {
        std::size_t span, frames;
    };
    // Spans are multiples of 16 and frame counts multiples of 64; a new shape should keep to that
    // unless the kernel is known to take others.
    const Shape shapes[] = { { 16, 64 }, { 32, 128 }, { 48, 64 }, { 1024, 192 }, { 8208, 64 }, { 8208, 512 } };
    for (const auto& s : shapes)
    {
        const auto taps = vandrel::test::noise (s.span, 3);
        // The sum reads no further than index frames + span - 2, which is 78 for the first shape.
        // The samples beyond are noise too, so adding one of them by mistake would change the
        // result.
        const std::size_t historyLength = s.frames + s.span + FirKernel::tileFrames;
        const auto history = vandrel::test::noise (historyLength, 4);
        const auto alignedTaps = aligned (taps, s.span);
        const auto alignedHistory = aligned (history, historyLength);
        // NaN fails ASSERT_NEAR, so a frame the kernel leaves unwritten can't pass by chance.
        std::vector<float> out (s.frames, NAN);
        FirKernel::run (GetParam(), alignedTaps.get(), s.span, alignedHistory.get(), out.data(), s.frames);
        for (std::size_t j = 0; j < s.frames; ++j)
        {
            double expected = 0.0;
            // Tap k meets history[j + k], both running forwards: the kernel doesn't reverse the
            // taps.
            for (std::size_t k = 0; k < s.span; ++k)
                expected += static_cast<double> (taps[k]) * history[j + k];
            // Rounding errors grow roughly with the square root of the number of products: 3.2e-5
            // is allowed for span 16, 2.56e-4 for 1024.
            ASSERT_NEAR (out[j], expected, 2.0e-6 * std::sqrt (static_cast<double> (s.span)) * 4.0)
                << "span " << s.span << " frames " << s.frames << " frame " << j;
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Sets, FirKernelSum, ::testing::Values (Isa::baseline, Isa::avx2, Isa::avx512),
                          [] (const ::testing::TestParamInfo<Isa>& info) { return isaName (info.param); });

TEST (FirKernelCalibration, RealTimingsPickAnAvailableSetOnce)
{
    for (auto set : isa::availableSets())
    {
        EXPECT_TRUE (isa::runs (set));
        const double t = FirKernelCalibration::timeWorkload (set);
        EXPECT_GT (t, 0.0);
    }
    const Isa chosen = FirKernelCalibration::calibrate();
    EXPECT_TRUE (isa::runs (chosen));
    EXPECT_EQ (FirKernelCalibration::calibrate(), chosen) << "the choice stays fixed once made";
}
} // namespace

namespace
{
// On a CPU without AVX-512 (or without AVX2), asking for the set's timing
// must not run it: the first instruction would stop the program.
TEST (FirKernelCalibration, NeverRunsASetTheCpuLacks)
{
    for (auto set : { Isa::baseline, Isa::avx2, Isa::avx512 })
    {
        const double t = FirKernelCalibration::timeWorkload (set);
        // Infinity exceeds every finite time, so a set that can't run could not win a search for
        // the shortest.
        if (isa::runs (set))
            EXPECT_TRUE (std::isfinite (t) && t > 0.0) << isaName (set);
        else
            EXPECT_TRUE (std::isinf (t)) << isaName (set) << " is not available, yet was timed";
    }
    const auto sets = isa::availableSets();
    EXPECT_NE (std::find (sets.begin(), sets.end(), FirKernelCalibration::calibrate()), sets.end());
}

// scripts/emulated-checks runs the tests on CPUs that QEMU models and names
// the widest set each has; elsewhere nothing says what the CPU should have.
TEST (FirKernelCalibration, SeesTheSetTheEmulatedCpuHas)
{
    const char* expected = std::getenv ("VANDREL_EXPECT_ISA");
    if (expected == nullptr || *expected == '\0')
        GTEST_SKIP() << "VANDREL_EXPECT_ISA (baseline, avx2 or avx512) is unset: only the emulated checks know the CPU";
    const auto named = isa::fromName (expected);
    ASSERT_TRUE (named.has_value()) << "VANDREL_EXPECT_ISA=" << expected;
    const Isa widest = *named;

    EXPECT_EQ (isaName (isa::bestIsa()), isaName (widest));
    // The casts rely on the enumerators being declared from narrowest to widest. With avx2
    // expected, baseline and avx2 must run and avx512 must not.
    for (auto set : { Isa::baseline, Isa::avx2, Isa::avx512 })
        EXPECT_EQ (isa::runs (set), static_cast<int> (set) <= static_cast<int> (widest)) << isaName (set);
    // A narrower set may prove faster, hence at most the widest and not equal to it.
    EXPECT_LE (static_cast<int> (FirKernelCalibration::calibrate()), static_cast<int> (widest));
}
} // namespace
