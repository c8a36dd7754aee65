#pragma once

#include <array>

namespace OrbekDSP
{
/** Entries per zero crossing of the sinc, and zero crossings covered. */
constexpr int windowedSincResolution = 100;
constexpr int windowedSincZeroCrossings = 100;
constexpr int windowedSincTableSize = windowedSincResolution * windowedSincZeroCrossings + 1;

/** sinc(i / 100) under the falling half of a Hann window that reaches zero at
    the last entry. Computed on first use, read-only afterwards; call it once
    before the audio thread does. */
const std::array<float, windowedSincTableSize>& windowedSincTable();
} // namespace OrbekDSP
