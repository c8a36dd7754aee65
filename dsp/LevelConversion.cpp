/*
 * Turns decibels into linear amplitude; 20 dB gives 2e-4.
 */
#include "dsp/LevelConversion.h"

#include <cmath>

namespace OrbekDSP
{
float decibelsToLevel (float decibels) noexcept
{
    return std::pow (10.0f, decibels / 20.0f) * 2.0e-5f;
}
} // namespace OrbekDSP
