#pragma once

#include "isa/InstructionSet.h"

#include <cstddef>

/** The inner loop of the impulse-response convolver: a direct FIR sum over a
    block of frames, with vectorised versions picked at run time.

    For every frame j below `frames`:
        out[j] = sum over k below `span` of taps[k] x history[j + k]
    `frames` must be a multiple of tileFrames, `span` a multiple of spanStep, and
    `history` 64-byte aligned with at least frames + span + tileFrames readable
    samples. The taps are read from `taps` only, so a caller pads them with
    zeros to line the history reads up on aligned addresses. */
class FirKernel
{
public:
    static constexpr std::size_t tileFrames = 64;
    static constexpr std::size_t spanStep = 16;
    static constexpr std::size_t historyAlignment = 16; // in floats: 64 bytes

    /** Runs the sum with the given instruction set, which this CPU must run
        (isa::runs). Audio thread; never allocates. */
    static void run (isa::InstructionSet set, const float* taps, std::size_t span, const float* history, float* out, std::size_t frames) noexcept;

    static void runBaseline (const float* taps, std::size_t span, const float* history, float* out, std::size_t frames) noexcept;
    static void runAvx2 (const float* taps, std::size_t span, const float* history, float* out, std::size_t frames) noexcept;
    static void runAvx512 (const float* taps, std::size_t span, const float* history, float* out, std::size_t frames) noexcept;
};
