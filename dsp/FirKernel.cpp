#include "dsp/FirKernel.h"

FirKernel::InstructionSet FirKernel::best() noexcept
{
    if (isAvailable (InstructionSet::Avx512))
        return InstructionSet::Avx512;
    if (isAvailable (InstructionSet::Avx2))
        return InstructionSet::Avx2;
    return InstructionSet::Baseline;
}

bool FirKernel::isAvailable (InstructionSet set) noexcept
{
#if defined(__x86_64__) || defined(__i386__)
    switch (set)
    {
        case InstructionSet::Baseline: return true;
        case InstructionSet::Avx2: return __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma");
        case InstructionSet::Avx512: return __builtin_cpu_supports ("avx512f");
    }
    return false;
#else
    return set == InstructionSet::Baseline;
#endif
}

void FirKernel::run (InstructionSet set, const float* taps, std::size_t span, const float* history, float* out, std::size_t frames) noexcept
{
    switch (set)
    {
        case InstructionSet::Avx512: return runAvx512 (taps, span, history, out, frames);
        case InstructionSet::Avx2: return runAvx2 (taps, span, history, out, frames);
        case InstructionSet::Baseline: break;
    }
    runBaseline (taps, span, history, out, frames);
}

void FirKernel::runBaseline (const float* taps, std::size_t span, const float* history, float* out, std::size_t frames) noexcept
{
    // A small tile of outputs per pass keeps the accumulators in registers; the
    // loop over the tile has no dependency between lanes, so the compiler
    // vectorises it with the baseline instruction set.
    constexpr std::size_t tile = 16;
    for (std::size_t j0 = 0; j0 < frames; j0 += tile)
    {
        float acc[tile] = {};
        const float* x = history + j0;
        for (std::size_t k = 0; k < span; ++k)
        {
            const float t = taps[k];
            for (std::size_t r = 0; r < tile; ++r)
                acc[r] += t * x[k + r];
        }
        for (std::size_t r = 0; r < tile; ++r)
            out[j0 + r] = acc[r];
    }
}
