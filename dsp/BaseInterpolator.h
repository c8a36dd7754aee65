#pragma once

#include "dsp/AbstractInterpolator.h"
#include "dsp/InterpolatorTraits.h"

namespace OrbekDSP
{
/** Binds one set of interpolation traits to the abstract interface. size is
    the interpolator's nominal tap count class (2 linear, 5 Lagrange, 16 and
    32 for the two sinc lengths); it only names the instance. */
template <typename Traits, int size>
class BaseInterpolator : public AbstractInterpolator
{
public:
    static constexpr int nominalSize = size;

    float interpolate (const float* values, int count, float x, int index) const override
    {
        return Traits::interpolate (values, count, x, index);
    }

    float getLatency() const override { return Traits::latency; }
};

using LinearInterpolator = BaseInterpolator<Interpolators::LinearTraits, 2>;
using LagrangeInterpolator = BaseInterpolator<Interpolators::LagrangeTraits, 5>;
using Sinc64Interpolator = BaseInterpolator<Interpolators::WindowedSincTraits<32>, 16>;
using Sinc128Interpolator = BaseInterpolator<Interpolators::WindowedSincTraits<64>, 32>;
} // namespace OrbekDSP
