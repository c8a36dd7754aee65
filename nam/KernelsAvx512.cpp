/*
 * Adapts 8- and 16-lane registers to the static interface the shared kernel templates expect, and
 * publishes one constant table of function pointers built on them. Conv, activation and layer jobs
 * pick a register width from their padded row count or width, so the templates work in whole
 * registers without masking a tail. The standard headers come first because the kernel headers are
 * included inside the anonymous namespace and use their declarations.
 */
#include "nam/Kernels.h"

#include <cstring>
#include <immintrin.h>
#include <type_traits>

// GCC's AVX-512 intrinsics fill the unused source of their mask forms with a
// deliberately uninitialised register, which -Wuninitialized and
// -Wmaybe-uninitialized report at every inlined call.
#if defined(__GNUC__) && ! defined(__clang__)
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace nam
{
namespace
{
#include "nam/KernelsYmm.h"

// Eight lanes, but with the 32 registers AVX-512 gives: row counts that are
// an odd multiple of 8 above 8, single-frame tails and the LSTM run here
// (8-row products take KernelsPaired.h's form).
struct Ymm32 : YmmLanes
{
    using M = __mmask8;
    // Raises the frames per group: four row vectors take 6 frames, so 24 accumulators, 4 weights
    // and one broadcast fill 29 registers.
    static constexpr int Regs = 32;

    static M lt (R a, R b) { return _mm256_cmp_ps_mask (a, b, _CMP_LT_OQ); }
    static M gt (R a, R b) { return _mm256_cmp_ps_mask (a, b, _CMP_GT_OQ); }
    static R select (M m, R t, R f) { return _mm256_mask_blend_ps (m, f, t); }
    // One Newton step, e + e (1 - a e), squares the estimate's relative error of at most 2^-14 to
    // roughly 2^-28. A zero input gives NaN, not infinity; the denominator in tanh is at least 1.
    static R reciprocal (R a)
    {
        const R e = _mm256_rcp14_ps (a);
        return _mm256_fmadd_ps (e, _mm256_fnmadd_ps (a, e, _mm256_set1_ps (1.0f)), e);
    }
    static R round (R a) { return _mm256_roundscale_ps (a, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC); }
};

struct Zmm
{
    using R = __m512;
    using M = __mmask16;
    static constexpr int W = 16;
    static constexpr int Regs = 32;

    static R load (const float* p) { return _mm512_loadu_ps (p); }
    static void store (float* p, R v) { _mm512_storeu_ps (p, v); }
    static R set1 (float v) { return _mm512_set1_ps (v); }
    static R zero() { return _mm512_setzero_ps(); }
    static R add (R a, R b) { return _mm512_add_ps (a, b); }
    static R sub (R a, R b) { return _mm512_sub_ps (a, b); }
    static R mul (R a, R b) { return _mm512_mul_ps (a, b); }
    static R div (R a, R b) { return _mm512_div_ps (a, b); }
    static R min (R a, R b) { return _mm512_min_ps (a, b); }
    static R max (R a, R b) { return _mm512_max_ps (a, b); }
    static R fma (R a, R b, R c) { return _mm512_fmadd_ps (a, b, c); }
    static R abs (R a) { return _mm512_abs_ps (a); }
    static R sign (R a) { return _mm512_and_ps (_mm512_set1_ps (-0.0f), a); }
    static R orBits (R a, R b) { return _mm512_or_ps (a, b); }
    static M lt (R a, R b) { return _mm512_cmp_ps_mask (a, b, _CMP_LT_OQ); }
    static M gt (R a, R b) { return _mm512_cmp_ps_mask (a, b, _CMP_GT_OQ); }
    static R select (M m, R t, R f) { return _mm512_mask_blend_ps (m, f, t); }
    static R reciprocal (R a)
    {
        const R e = _mm512_rcp14_ps (a);
        return _mm512_fmadd_ps (e, _mm512_fnmadd_ps (a, e, _mm512_set1_ps (1.0f)), e);
    }
    static R round (R a) { return _mm512_roundscale_ps (a, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC); }
    // Builds the float from its exponent field: n = 3 gives 130 << 23, which is 8.0f. Needs n in
    // [-126, 127], which the clamp in exp ensures.
    static R pow2 (R n)
    {
        return _mm512_castsi512_ps (_mm512_slli_epi32 (_mm512_add_epi32 (_mm512_cvtps_epi32 (n), _mm512_set1_epi32 (127)), 23));
    }
};

#include "nam/KernelsImpl.h"
#include "nam/KernelsPaired.h"

// A coutPad of 24 is no multiple of 16, so it runs as three 8-lane row vectors; 32 runs as two
// 16-lane ones.
void conv (const ConvJob& job)
{
    if (job.coutPad == 8)
        pairedConv (job);
    else if (job.coutPad % Zmm::W == 0)
        convAll<Zmm> (job);
    else
        convAll<Ymm32> (job);
}

void activate (const ActivationJob& job)
{
    if (job.width % Zmm::W == 0)
        activateAll<Zmm> (job);
    else
        activateAll<Ymm32> (job);
}

// Returns false, with nothing written, when the activation kind or the padding has no fused form,
// such as a pad of 32.
bool layer (const LayerJob& job)
{
    if (job.pad == 8)
        return pairedLayer (job);
    if (job.pad % Zmm::W == 0 && layerAll<Zmm> (job))
        return true;
    return layerAll<Ymm32> (job);
}

constexpr Kernels table { KernelChoice::all (Isa::avx512), &conv, &conv, &activate, &lstmAll<Ymm32>, &layer };
} // namespace

const Kernels& detail::avx512Kernels() { return table; }
} // namespace nam
