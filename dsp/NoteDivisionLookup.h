#pragma once

#include "dsp/NoteDivision.h"

namespace OrbekDSP
{
/** The entry of the shared note-division table nearest to a 0..1 position;
    distances are single-precision and a tie goes to the earlier entry. */
const NoteDivision& findNearestNoteDivision (float position) noexcept;
} // namespace OrbekDSP
