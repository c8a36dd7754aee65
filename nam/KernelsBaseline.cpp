/*
 * Runs the kernels on four-lane SSE registers by instantiating the shared templates over a single
 * type and listing them in one constant table. The fused layer covers only a pad of 8, as two
 * registers; a pad of 16 would take four, so layerAll returns false for it.
 */
#include "nam/Kernels.h"

#include <smmintrin.h>
#include <type_traits>

namespace nam
{
namespace
{
// Four lanes of SSE4.1: the x86-64-v2 baseline has no FMA.
struct Sse
{
    using R = __m128;
    using M = __m128;
    static constexpr int W = 4;
    static constexpr int Regs = 16;
    // Makes lstmAll discard its single-layer form, the one user of lane, and take the general
    // loop.
    static constexpr bool hasLane = false;
    static R lane (R v, int) { return v; }

    static R load (const float* p) { return _mm_loadu_ps (p); }
    static void store (float* p, R v) { _mm_storeu_ps (p, v); }
    static R set1 (float v) { return _mm_set1_ps (v); }
    static R zero() { return _mm_setzero_ps(); }
    static R add (R a, R b) { return _mm_add_ps (a, b); }
    static R sub (R a, R b) { return _mm_sub_ps (a, b); }
    static R mul (R a, R b) { return _mm_mul_ps (a, b); }
    static R div (R a, R b) { return _mm_div_ps (a, b); }
    static R min (R a, R b) { return _mm_min_ps (a, b); }
    static R max (R a, R b) { return _mm_max_ps (a, b); }
    // Rounds after the multiply and again after the add, so the last bits can differ from a true
    // fused multiply-add.
    static R fma (R a, R b, R c) { return _mm_add_ps (_mm_mul_ps (a, b), c); }
    static R abs (R a) { return _mm_andnot_ps (_mm_set1_ps (-0.0f), a); }
    static R sign (R a) { return _mm_and_ps (_mm_set1_ps (-0.0f), a); }
    static R orBits (R a, R b) { return _mm_or_ps (a, b); }
    static M lt (R a, R b) { return _mm_cmplt_ps (a, b); }
    static M gt (R a, R b) { return _mm_cmpgt_ps (a, b); }
    // The blend reads only the sign bit of each mask lane; lt and gt set or clear whole lanes.
    static R select (M m, R t, R f) { return _mm_blendv_ps (f, t, m); }
    static R reciprocal (R a) { return _mm_div_ps (_mm_set1_ps (1.0f), a); }
    static R round (R a) { return _mm_round_ps (a, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC); }
    static R pow2 (R n)
    {
        return _mm_castsi128_ps (_mm_slli_epi32 (_mm_add_epi32 (_mm_cvtps_epi32 (n), _mm_set1_epi32 (127)), 23));
    }
};

#include "nam/KernelsImpl.h"

constexpr Kernels table { KernelChoice::all (Isa::baseline), &convAll<Sse>, &convAll<Sse>, &activateAll<Sse>, &lstmAll<Sse>, &layerAll<Sse> };
} // namespace

const Kernels& detail::baselineKernels() { return table; }
} // namespace nam
