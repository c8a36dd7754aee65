/*
 * Builds the table of kernel functions models call, either mixed per family from the calibrated
 * choice or taken whole from one forced set.
 */
#include "nam/Kernels.h"

#include "nam/IsaCalibration.h"

#include <atomic>

namespace nam
{
namespace
{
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

Isa capped (Isa set)
{
    return isa::runs (set) ? set : isa::bestIsa();
}

// Set while a test or benchmark forces one instruction set.
std::atomic<const Kernels*>& forcedKernels()
{
    static std::atomic<const Kernels*> forced { nullptr };
    return forced;
}
} // namespace

Kernels composeKernels (const KernelChoice& choice)
{
    KernelChoice c = choice;
    // Capped before it is stored, so the choice in the result names the sets that really run.
    for (Isa& isa : c.isa)
        isa = capped (isa);
    const Kernels& layer = kernelsFor (c.of (KernelFamily::layer));
    return Kernels { c,
                     kernelsFor (c.of (KernelFamily::dense)).conv,
                     kernelsFor (c.of (KernelFamily::head)).head,
                     layer.activate,
                     kernelsFor (c.of (KernelFamily::lstm)).lstm,
                     layer.layer };
}

const Kernels& activeKernels()
{
    if (const Kernels* forced = forcedKernels().load (std::memory_order_acquire))
        return *forced;
    // Reached only when nothing is forced, so a forced set never triggers the timing; once made,
    // the table is kept for later unforced calls.
    static const Kernels calibrated = composeKernels (calibrateKernels());
    return calibrated;
}

void setActiveIsa (Isa isa)
{
    // The address outlives this call, so kernelsFor() must return tables that are never destroyed,
    // not temporaries.
    forcedKernels().store (&kernelsFor (capped (isa)), std::memory_order_release);
}

void useCalibratedKernels()
{
    forcedKernels().store (nullptr, std::memory_order_release);
}
} // namespace nam
