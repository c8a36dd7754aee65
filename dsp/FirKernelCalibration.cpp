/*
 * Times the FIR sum on fixed synthetic buffers, once per instruction set, so that sets can be
 * ranked by measured speed. Both entry points go through the same workload: one gives a single
 * timing for a requested set, the other warms up, compares the available sets and keeps the winner
 * for the life of the process.
 */
#include "dsp/FirKernelCalibration.h"

#include "isa/FastestSet.h"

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
    // Gives a repeatable, varied signal: with i = 3, 111 % 101 = 10, so the value is 9.5 * scale.
    // A scale of 0 yields zeros.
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

    double time (isa::InstructionSet set)
    {
        using Clock = std::chrono::steady_clock;
        const auto start = Clock::now();
        FirKernel::run (set, taps.get(), workloadTaps, history.get(), out.get(), workloadFrames);
        return std::chrono::duration<double> (Clock::now() - start).count();
    }
};
} // namespace

double FirKernelCalibration::timeWorkload (isa::InstructionSet set)
{
    // A set the CPU lacks would die at its first instruction.
    if (! isa::runs (set))
        return std::numeric_limits<double>::infinity();
    // The buffers are filled before the clock starts, but no untimed pass precedes this run.
    Workload w;
    return w.time (set);
}

isa::InstructionSet FirKernelCalibration::calibrate()
{
    // Initialising a function-local static makes concurrent first callers wait for one
    // measurement.
    static const isa::InstructionSet chosen = [] {
        Workload w;
        const auto sets = isa::availableSets();
        // One untimed pass brings code and data into the caches.
        for (auto set : sets)
            w.time (set);
        return isa::chooseFastest (sets, [&w] (isa::InstructionSet set) { return w.time (set); }, calibrationRounds);
    }();
    return chosen;
}
