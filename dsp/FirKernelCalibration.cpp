#include "dsp/FirKernelCalibration.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <memory>
#include <new>

namespace
{
constexpr std::size_t workloadTaps = 8192;
constexpr std::size_t workloadFrames = 64;
constexpr int calibrationRounds = 7;

struct AlignedDelete
{
    void operator() (float* p) const noexcept { ::operator delete (p, std::align_val_t { FirKernel::historyAlignment * sizeof (float) }); }
};

using Floats = std::unique_ptr<float[], AlignedDelete>;

Floats alignedFloats (std::size_t count, float scale)
{
    auto* p = static_cast<float*> (::operator new (count * sizeof (float), std::align_val_t { FirKernel::historyAlignment * sizeof (float) }));
    for (std::size_t i = 0; i < count; ++i)
        p[i] = scale * static_cast<float> ((i * 37) % 101) - 0.5f * scale;
    return Floats (p);
}

/** The buffers of one 8192-tap sum, as the convolver lays them out. */
struct Workload
{
    Floats taps = alignedFloats (workloadTaps, 1.0e-3f);
    Floats history = alignedFloats (workloadTaps + 3 * FirKernel::tileFrames + FirKernel::spanStep, 0.01f);
    Floats out = alignedFloats (workloadFrames, 0.0f);

    double time (FirKernel::InstructionSet set)
    {
        using Clock = std::chrono::steady_clock;
        const auto start = Clock::now();
        FirKernel::run (set, taps.get(), workloadTaps, history.get(), out.get(), workloadFrames);
        return std::chrono::duration<double> (Clock::now() - start).count();
    }
};
} // namespace

std::vector<FirKernelCalibration::InstructionSet> FirKernelCalibration::availableSets()
{
    std::vector<InstructionSet> sets;
    for (auto set : { InstructionSet::Baseline, InstructionSet::Avx2, InstructionSet::Avx512 })
        if (FirKernel::isAvailable (set))
            sets.push_back (set);
    return sets;
}

FirKernelCalibration::InstructionSet FirKernelCalibration::chooseFastest (const std::vector<InstructionSet>& candidates, const Timer& timer, int rounds)
{
    if (candidates.empty())
        return InstructionSet::Baseline;
    std::vector<double> fastest (candidates.size(), 0.0);
    for (int r = 0; r < rounds; ++r)
        for (std::size_t i = 0; i < candidates.size(); ++i)
        {
            const double t = timer (candidates[i]);
            fastest[i] = r == 0 ? t : std::min (fastest[i], t);
        }
    std::size_t best = 0;
    for (std::size_t i = 1; i < candidates.size(); ++i)
        if (fastest[i] < fastest[best])
            best = i;
    return candidates[best];
}

double FirKernelCalibration::timeWorkload (InstructionSet set)
{
    // A set the CPU lacks would die at its first instruction.
    if (! FirKernel::isAvailable (set))
        return std::numeric_limits<double>::infinity();
    Workload w;
    return w.time (set);
}

FirKernelCalibration::InstructionSet FirKernelCalibration::calibrate()
{
    static const InstructionSet chosen = [] {
        Workload w;
        const auto sets = availableSets();
        // One untimed pass brings code and data into the caches.
        for (auto set : sets)
            w.time (set);
        return chooseFastest (sets, [&w] (InstructionSet set) { return w.time (set); }, calibrationRounds);
    }();
    return chosen;
}
