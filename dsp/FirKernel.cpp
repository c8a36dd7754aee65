/*
 * Computes the FIR sum in tiles of output frames, adding up a tile's whole span in local
 * accumulators before storing it. run() passes its arguments unchanged to the version for the
 * chosen set and does not check the CPU itself. Whether runBaseline() uses SSE or plain loops is
 * settled at compile time.
 */
#include "dsp/FirKernel.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

void FirKernel::run (isa::InstructionSet set, const float* taps, std::size_t span, const float* history, float* out, std::size_t frames) noexcept
{
    switch (set)
    {
        case isa::InstructionSet::avx512: return runAvx512 (taps, span, history, out, frames);
        case isa::InstructionSet::avx2: return runAvx2 (taps, span, history, out, frames);
        case isa::InstructionSet::baseline: break;
    }
    // Also reached by a value without a case above.
    runBaseline (taps, span, history, out, frames);
}

#if defined(__SSE2__)
namespace
{
/** Taps k and k + 4 over 32 frames: the window tap k needs for accumulator
    r + 1 is the one tap k + 4 needs for accumulator r, so nine loads feed
    sixteen multiply-adds. */
inline void tapPairSse (const float* taps, const float* w, __m128 (&acc)[8]) noexcept
{
    const __m128 ta = _mm_set1_ps (taps[0]);
    const __m128 tb = _mm_set1_ps (taps[4]);
    __m128 v = _mm_loadu_ps (w);
    acc[0] = _mm_add_ps (acc[0], _mm_mul_ps (ta, v));
    for (int r = 1; r < 8; ++r)
    {
        v = _mm_loadu_ps (w + 4 * r);
        acc[r] = _mm_add_ps (acc[r], _mm_mul_ps (ta, v));
        acc[r - 1] = _mm_add_ps (acc[r - 1], _mm_mul_ps (tb, v));
    }
    // Accumulator 7 holds frames 28 to 31, so tap k + 4 needs the window at 4 + 28 = 32.
    v = _mm_loadu_ps (w + 32);
    acc[7] = _mm_add_ps (acc[7], _mm_mul_ps (tb, v));
}
} // namespace

void FirKernel::runBaseline (const float* taps, std::size_t span, const float* history, float* out, std::size_t frames) noexcept
{
    // Divides tileFrames evenly; there is no remainder loop, so 40 frames would write 64.
    constexpr std::size_t tile = 32;
    for (std::size_t j0 = 0; j0 < frames; j0 += tile)
    {
        __m128 acc[8];
        for (auto& a : acc)
            a = _mm_setzero_ps();
        const float* x = history + j0;
        // Four pairs cover each 8 taps: at k = 8, s = 1 takes taps 9 and 13.
        for (std::size_t k = 0; k < span; k += 8)
            for (std::size_t s = 0; s < 4; ++s)
                tapPairSse (taps + k + s, x + k + s, acc);
        for (int r = 0; r < 8; ++r)
            _mm_storeu_ps (out + j0 + 4 * static_cast<std::size_t> (r), acc[r]);
    }
}
#else
void FirKernel::runBaseline (const float* taps, std::size_t span, const float* history, float* out, std::size_t frames) noexcept
{
    // A small tile of outputs per pass keeps the accumulators in registers.
    constexpr std::size_t tile = 16;
    for (std::size_t j0 = 0; j0 < frames; j0 += tile)
    {
        // With a span of 0 these stay zero and the output is overwritten with silence.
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
#endif
