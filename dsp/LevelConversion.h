#pragma once

namespace OrbekDSP
{
/** Decibels to a linear level on the kit's noise scale: 0 dB is 2e-5, so the
    noise blocks take levels that read like a sound-pressure scale. */
float decibelsToLevel (float decibels) noexcept;
} // namespace OrbekDSP
