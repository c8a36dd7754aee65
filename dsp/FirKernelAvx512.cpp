#include "dsp/FirKernel.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#include <utility>

// GCC's AVX-512 intrinsics fill the unused source of their mask forms with a
// deliberately uninitialised register, which -Wmaybe-uninitialized reports
// at every inlined call.
#if defined(__GNUC__) && ! defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace
{
/** Four accumulators of sixteen frames for sixteen taps. The shifted input
    windows are cut from aligned loads with valignd instead of being loaded
    unaligned, which would split almost every load across two cache lines. */
template <int S>
__attribute__ ((always_inline)) inline void step (const float* taps,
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
__attribute__ ((always_inline)) inline void group (const float* taps,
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

// Four runs of sixteen taps go side by side, each into its own four
// accumulators: one run alone is a chain of dependent multiply-adds that
// leaves most of the FMA pipes idle.
constexpr std::size_t sideBySide = 4;

void FirKernel::runAvx512 (const float* taps, std::size_t span, const float* history, float* out, std::size_t frames) noexcept
{
    constexpr std::size_t block = sideBySide * spanStep;
    for (std::size_t j0 = 0; j0 < frames; j0 += tileFrames)
    {
        __m512 a[sideBySide][4];
        for (auto& run : a)
            for (auto& acc : run)
                acc = _mm512_setzero_ps();
        const float* x = history + j0;
        std::size_t k = 0;
        for (; k + block <= span; k += block)
#pragma GCC unroll 4
            for (std::size_t g = 0; g < sideBySide; ++g)
                group (taps + k + g * spanStep, x + k + g * spanStep, a[g][0], a[g][1], a[g][2], a[g][3], std::make_integer_sequence<int, 16> {});
        for (; k < span; k += spanStep)
            group (taps + k, x + k, a[0][0], a[0][1], a[0][2], a[0][3], std::make_integer_sequence<int, 16> {});
        for (int r = 0; r < 4; ++r)
        {
            const __m512 sum = _mm512_add_ps (_mm512_add_ps (a[0][r], a[1][r]), _mm512_add_ps (a[2][r], a[3][r]));
            _mm512_storeu_ps (out + j0 + 16 * static_cast<std::size_t> (r), sum);
        }
    }
}
#else
void FirKernel::runAvx512 (const float* taps, std::size_t span, const float* history, float* out, std::size_t frames) noexcept
{
    runBaseline (taps, span, history, out, frames);
}
#endif
