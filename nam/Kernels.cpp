#include "nam/Kernels.h"

#include <atomic>

namespace nam
{
namespace
{
std::atomic<Isa>& chosenIsa()
{
    static std::atomic<Isa> isa { bestIsa() };
    return isa;
}

const Kernels& kernelsFor (Isa isa)
{
    switch (isa)
    {
        case Isa::avx512: return detail::avx512Kernels();
        case Isa::avx2: return detail::avx2Kernels();
        case Isa::baseline: break;
    }
    return detail::baselineKernels();
}
} // namespace

Isa bestIsa()
{
#if defined(__x86_64__) || defined(_M_X64)
    __builtin_cpu_init();
    if (__builtin_cpu_supports ("avx512f") && __builtin_cpu_supports ("avx512vl")
        && __builtin_cpu_supports ("avx512dq") && __builtin_cpu_supports ("avx512bw"))
        return Isa::avx512;
    if (__builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma"))
        return Isa::avx2;
#endif
    return Isa::baseline;
}

const Kernels& activeKernels()
{
    return kernelsFor (chosenIsa().load());
}

void setActiveIsa (Isa isa)
{
    const Isa best = bestIsa();
    chosenIsa().store (static_cast<int> (isa) > static_cast<int> (best) ? best : isa);
}
} // namespace nam
