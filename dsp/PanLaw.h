#pragma once

#include <juce_core/juce_core.h>

namespace OrbekDSP
{
/** Pan law with +4.5 dB at a hard side and unity at the centre. pan runs from
    -1 (left) to 1 (right); values beyond are treated as the nearer end.
    Writes both gains and returns the right one. Any thread. */
float getPanGains (const float& pan, float& left, float& right) noexcept;

/** "Center" for exactly 0, otherwise the rounded percentage and the side,
    such as "25% L". */
juce::String getPanText (double pan);
} // namespace OrbekDSP
