#pragma once

#include "dsp/FirKernel.h"

#include <functional>
#include <vector>

/** Picks the FIR sum's instruction set by what runs fastest on this machine,
    not by what the CPU supports: a wider path can lose (a CPU that splits
    wide operations in two, or slows its clock for them). */
class FirKernelCalibration
{
public:
    using InstructionSet = FirKernel::InstructionSet;
    /** Seconds one run of the workload took on one instruction set. */
    using Timer = std::function<double (InstructionSet)>;

    /** The instruction sets this CPU runs, narrowest first. */
    static std::vector<InstructionSet> availableSets();

    /** The candidate whose fastest of `rounds` timings is the least; each round
        times every candidate in turn, so a busy spell of the machine falls on
        all of them alike. A tie goes to the earlier candidate. */
    static InstructionSet chooseFastest (const std::vector<InstructionSet>& candidates, const Timer& timer, int rounds);

    /** One run of an 8192-tap sum over 64 frames, timed with the steady clock;
        infinite, without running it, for a set this CPU lacks. Allocates. */
    static double timeWorkload (InstructionSet set);

    /** Times every available set once per process (well under a millisecond)
        and returns the fastest; later and concurrent calls return the same.
        Thread-safe; not on the audio thread (a product calls this when it
        starts, before any impulse response is built). */
    static InstructionSet calibrate();
};
