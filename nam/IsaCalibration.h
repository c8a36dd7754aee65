#pragma once

#include "nam/Kernels.h"

#include <functional>
#include <vector>

namespace nam
{
/** Seconds one run of a family's workload took on one instruction set. */
using WorkloadTimer = std::function<double (KernelFamily, Isa)>;

/** For every family, isa::chooseFastest over that family's workload: what is
    fastest for one shape of work need not be for another on the same CPU. */
KernelChoice chooseFastest (const std::vector<Isa>& candidates, const WorkloadTimer& timer, int rounds);

/** One run of the family's small fixed workload (shaped like the models'
    own layers at 64 frames) on the real kernels, timed with the steady clock.
    Allocates. */
double timeWorkload (KernelFamily family, Isa isa);

/** Times every family on every instruction set the CPU runs, once per
    process (a few milliseconds), and returns the fastest of each; later and
    concurrent calls return that same choice. activeKernels() runs it when it
    has not run yet, but hosts load models on the audio thread: a product calls
    this when it starts, so the timing never lands in an audio callback.
    Thread-safe; not on the audio thread. */
KernelChoice calibrateKernels();
} // namespace nam
