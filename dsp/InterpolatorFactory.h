#pragma once

#include "dsp/AbstractInterpolator.h"

#include <memory>

namespace OrbekDSP
{
/** 0 linear, 1 five-point Lagrange, 2 windowed sinc of 64 taps, 3 of 128
    taps; any other number gives null. Allocates: not on the audio thread. */
std::unique_ptr<AbstractInterpolator> createInterpolator (int type);
} // namespace OrbekDSP
