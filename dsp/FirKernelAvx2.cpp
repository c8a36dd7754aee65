#include "dsp/FirKernel.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

namespace
{
/** Taps k and k + 8 for a tile of 64 frames (eight accumulators of eight).
    The window tap k needs for accumulator r + 1 is the one tap k + 8 needs for
    accumulator r, so nine loads feed sixteen multiply-adds; unaligned loads
    that split across cache lines make the loads the limit, not the FMAs. */
__attribute__ ((always_inline)) inline void tapPair (const float* taps, const float* w, __m256 (&acc)[8])
{
    const __m256 ta = _mm256_broadcast_ss (taps);
    const __m256 tb = _mm256_broadcast_ss (taps + 8);
    __m256 v = _mm256_loadu_ps (w);
    acc[0] = _mm256_fmadd_ps (ta, v, acc[0]);
    for (int r = 1; r < 8; ++r)
    {
        v = _mm256_loadu_ps (w + 8 * r);
        // Keeps the window in a register: folded into both multiply-adds as a
        // memory operand, it would be loaded twice and the saving lost.
        __asm__ ("" : "+x"(v));
        acc[r] = _mm256_fmadd_ps (ta, v, acc[r]);
        acc[r - 1] = _mm256_fmadd_ps (tb, v, acc[r - 1]);
    }
    v = _mm256_loadu_ps (w + 64);
    acc[7] = _mm256_fmadd_ps (tb, v, acc[7]);
}
} // namespace

void FirKernel::runAvx2 (const float* taps, std::size_t span, const float* history, float* out, std::size_t frames) noexcept
{
    for (std::size_t j0 = 0; j0 < frames; j0 += tileFrames)
    {
        __m256 acc[8];
        for (auto& a : acc)
            a = _mm256_setzero_ps();
        const float* x = history + j0;
        for (std::size_t k = 0; k < span; k += spanStep)
            for (std::size_t s = 0; s < 8; ++s)
                tapPair (taps + k + s, x + k + s, acc);
        for (int r = 0; r < 8; ++r)
            _mm256_storeu_ps (out + j0 + 8 * r, acc[r]);
    }
}
#else
void FirKernel::runAvx2 (const float* taps, std::size_t span, const float* history, float* out, std::size_t frames) noexcept
{
    runBaseline (taps, span, history, out, frames);
}
#endif
