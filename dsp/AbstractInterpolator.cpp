/*
 * Defines the interface's virtual destructor out of line, in one place.
 */
#include "dsp/AbstractInterpolator.h"

namespace OrbekDSP
{
AbstractInterpolator::~AbstractInterpolator() = default;
} // namespace OrbekDSP
