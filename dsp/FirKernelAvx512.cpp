#include "dsp/FirKernel.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#include <utility>

namespace
{
/** Four accumulators of sixteen frames for sixteen taps. The shifted input
    windows are cut from aligned loads with valignd instead of being loaded
    unaligned, which would split almost every load across two cache lines. */
template <int S>
__attribute__ ((target ("avx512f"), always_inline)) inline void step (const float* taps,
                                                                       __m512 v0, __m512 v1, __m512 v2, __m512 v3, __m512 v4,
                                                                       __m512& a0, __m512& a1, __m512& a2, __m512& a3)
{
    const __m512 t = _mm512_set1_ps (taps[S]);
    if constexpr (S == 0)
    {
        a0 = _mm512_fmadd_ps (t, v0, a0);
        a1 = _mm512_fmadd_ps (t, v1, a1);
        a2 = _mm512_fmadd_ps (t, v2, a2);
        a3 = _mm512_fmadd_ps (t, v3, a3);
    }
    else
    {
        a0 = _mm512_fmadd_ps (t, _mm512_castsi512_ps (_mm512_alignr_epi32 (_mm512_castps_si512 (v1), _mm512_castps_si512 (v0), S)), a0);
        a1 = _mm512_fmadd_ps (t, _mm512_castsi512_ps (_mm512_alignr_epi32 (_mm512_castps_si512 (v2), _mm512_castps_si512 (v1), S)), a1);
        a2 = _mm512_fmadd_ps (t, _mm512_castsi512_ps (_mm512_alignr_epi32 (_mm512_castps_si512 (v3), _mm512_castps_si512 (v2), S)), a2);
        a3 = _mm512_fmadd_ps (t, _mm512_castsi512_ps (_mm512_alignr_epi32 (_mm512_castps_si512 (v4), _mm512_castps_si512 (v3), S)), a3);
    }
}

template <int... S>
__attribute__ ((target ("avx512f"), always_inline)) inline void group (const float* taps,
                                                                        const float* x,
                                                                        __m512& a0, __m512& a1, __m512& a2, __m512& a3,
                                                                        std::integer_sequence<int, S...>)
{
    const __m512 v0 = _mm512_load_ps (x);
    const __m512 v1 = _mm512_load_ps (x + 16);
    const __m512 v2 = _mm512_load_ps (x + 32);
    const __m512 v3 = _mm512_load_ps (x + 48);
    const __m512 v4 = _mm512_load_ps (x + 64);
    (step<S> (taps, v0, v1, v2, v3, v4, a0, a1, a2, a3), ...);
}
} // namespace

__attribute__ ((target ("avx512f"))) void FirKernel::runAvx512 (const float* taps,
                                                                 std::size_t span,
                                                                 const float* history,
                                                                 float* out,
                                                                 std::size_t frames) noexcept
{
    for (std::size_t j0 = 0; j0 < frames; j0 += tileFrames)
    {
        __m512 a0 = _mm512_setzero_ps(), a1 = _mm512_setzero_ps(), a2 = _mm512_setzero_ps(), a3 = _mm512_setzero_ps();
        const float* x = history + j0;
        for (std::size_t k = 0; k < span; k += spanStep)
            group (taps + k, x + k, a0, a1, a2, a3, std::make_integer_sequence<int, 16> {});
        float* o = out + j0;
        _mm512_storeu_ps (o, a0);
        _mm512_storeu_ps (o + 16, a1);
        _mm512_storeu_ps (o + 32, a2);
        _mm512_storeu_ps (o + 48, a3);
    }
}
#else
void FirKernel::runAvx512 (const float* taps, std::size_t span, const float* history, float* out, std::size_t frames) noexcept
{
    runBaseline (taps, span, history, out, frames);
}
#endif
