#pragma once

#include "dsp/FirKernel.h"

/** Picks the FIR sum's instruction set by what runs fastest on this machine
    (isa::chooseFastest), not by what the CPU supports. */
class FirKernelCalibration
{
public:
    /** One run of an 8192-tap sum over 64 frames, timed with the steady clock;
        infinite, without running it, for a set this CPU lacks. Allocates. */
    static double timeWorkload (isa::InstructionSet set);

    /** Times every available set once per process (well under a millisecond)
        and returns the fastest; later and concurrent calls return the same.
        Thread-safe; not on the audio thread (a product calls this when it
        starts, before any impulse response is built). */
    static isa::InstructionSet calibrate();
};
