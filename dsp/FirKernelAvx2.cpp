#include "dsp/FirKernel.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

__attribute__ ((target ("avx2,fma"))) void FirKernel::runAvx2 (const float* taps,
                                                                std::size_t span,
                                                                const float* history,
                                                                float* out,
                                                                std::size_t frames) noexcept
{
    // Eight accumulators of eight frames each: enough independent chains to
    // cover the FMA latency, and one broadcast tap feeds all eight.
    for (std::size_t j0 = 0; j0 < frames; j0 += tileFrames)
    {
        __m256 a0 = _mm256_setzero_ps(), a1 = _mm256_setzero_ps(), a2 = _mm256_setzero_ps(), a3 = _mm256_setzero_ps();
        __m256 a4 = _mm256_setzero_ps(), a5 = _mm256_setzero_ps(), a6 = _mm256_setzero_ps(), a7 = _mm256_setzero_ps();
        const float* x = history + j0;
        for (std::size_t k = 0; k < span; ++k)
        {
            const __m256 t = _mm256_broadcast_ss (taps + k);
            const float* w = x + k;
            a0 = _mm256_fmadd_ps (t, _mm256_loadu_ps (w), a0);
            a1 = _mm256_fmadd_ps (t, _mm256_loadu_ps (w + 8), a1);
            a2 = _mm256_fmadd_ps (t, _mm256_loadu_ps (w + 16), a2);
            a3 = _mm256_fmadd_ps (t, _mm256_loadu_ps (w + 24), a3);
            a4 = _mm256_fmadd_ps (t, _mm256_loadu_ps (w + 32), a4);
            a5 = _mm256_fmadd_ps (t, _mm256_loadu_ps (w + 40), a5);
            a6 = _mm256_fmadd_ps (t, _mm256_loadu_ps (w + 48), a6);
            a7 = _mm256_fmadd_ps (t, _mm256_loadu_ps (w + 56), a7);
        }
        float* o = out + j0;
        _mm256_storeu_ps (o, a0);
        _mm256_storeu_ps (o + 8, a1);
        _mm256_storeu_ps (o + 16, a2);
        _mm256_storeu_ps (o + 24, a3);
        _mm256_storeu_ps (o + 32, a4);
        _mm256_storeu_ps (o + 40, a5);
        _mm256_storeu_ps (o + 48, a6);
        _mm256_storeu_ps (o + 56, a7);
    }
}
#else
void FirKernel::runAvx2 (const float* taps, std::size_t span, const float* history, float* out, std::size_t frames) noexcept
{
    runBaseline (taps, span, history, out, frames);
}
#endif
