#pragma once

namespace OrbekDSP
{
/** Reads between the samples of a ring of values. Implementations hold no
    state, so one instance may serve any number of streams. */
class AbstractInterpolator
{
public:
    virtual ~AbstractInterpolator();

    /** The value a fraction x (0 to 1) past sample position index of a ring of
        count values. Throws std::runtime_error when a tap it needs lies
        outside the ring after one wrap. Audio thread. */
    virtual float interpolate (const float* values, int count, float x, int index) const = 0;

    /** Delay in samples that the interpolator's centring adds. */
    virtual float getLatency() const = 0;
};
} // namespace OrbekDSP
