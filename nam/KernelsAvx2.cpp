#include "nam/Kernels.h"

#include <immintrin.h>
#include <type_traits>

namespace nam
{
namespace
{
#include "nam/KernelsYmm.h"

struct Avx2 : YmmLanes
{
    using M = __m256;
    static constexpr int Regs = 16;

    static M lt (R a, R b) { return _mm256_cmp_ps (a, b, _CMP_LT_OQ); }
    static M gt (R a, R b) { return _mm256_cmp_ps (a, b, _CMP_GT_OQ); }
    static R select (M m, R t, R f) { return _mm256_blendv_ps (f, t, m); }
    /** The 12-bit estimate and one Newton step: a divide's accuracy at a
        fraction of its cost. */
    static R reciprocal (R a)
    {
        const R e = _mm256_rcp_ps (a);
        return _mm256_fmadd_ps (e, _mm256_fnmadd_ps (a, e, _mm256_set1_ps (1.0f)), e);
    }
    static R round (R a) { return _mm256_round_ps (a, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC); }
};

#include "nam/KernelsImpl.h"

constexpr Kernels table { KernelChoice::all (Isa::avx2), &convAll<Avx2>, &convAll<Avx2>, &activateAll<Avx2>, &lstmAll<Avx2>, &layerAll<Avx2> };
} // namespace

const Kernels& detail::avx2Kernels() { return table; }
} // namespace nam
