/*
 * Scans the whole note-division table, keeping the closest entry so far.
 */
#include "dsp/NoteDivisionLookup.h"

#include <cmath>

namespace OrbekDSP
{
const NoteDivision& findNearestNoteDivision (float position) noexcept
{
    const NoteDivision* nearest = &noteDivisions.front();
    float nearestDistance = std::abs (nearest->position - position);

    for (const auto& division : noteDivisions)
    {
        const float distance = std::abs (division.position - position);

        // A NaN position makes this comparison false for every entry, so the first one is
        // returned.
        if (distance < nearestDistance)
        {
            nearest = &division;
            nearestDistance = distance;
        }
    }

    return *nearest;
}
} // namespace OrbekDSP
