#pragma once

#include "dsp/WindowedSincTable.h"

#include <cmath>
#include <stdexcept>

namespace OrbekDSP
{
namespace Interpolators
{
/** Ring index wrapped once: a tap further out than one ring length is a
    caller's fault and stays out of range, to be caught by readTap. */
inline int wrapOnce (int i, int count) noexcept
{
    if (i < 0)
        return i + count;
    if (i >= count)
        return i - count;
    return i;
}

inline float readTap (const float* values, int count, int i)
{
    if (i < 0 || i >= count)
        throw std::runtime_error ("interpolator tap outside the ring of values");
    return values[i];
}

/** The forward taps of the short interpolators use the remainder of division;
    the index itself must lie in the ring. */
inline void checkRing (const float* values, int count, int index)
{
    if (values == nullptr || count <= 0)
        throw std::runtime_error ("interpolator given an empty ring of values");
    if (index < 0 || index >= count)
        throw std::runtime_error ("interpolator index outside the ring of values");
}

struct LinearTraits
{
    static constexpr float latency = 1.0f;

    static float interpolate (const float* values, int count, float x, int index)
    {
        checkRing (values, count, index);
        return (1.0f - x) * values[index] + x * values[(index + 1) % count];
    }
};

struct LagrangeTraits
{
    static constexpr float latency = 2.0f;

    static float interpolate (const float* values, int count, float x, int index)
    {
        checkRing (values, count, index);
        const float s0 = readTap (values, count, wrapOnce (index - 2, count));
        const float s1 = readTap (values, count, wrapOnce (index - 1, count));
        const float s2 = values[index];
        const float s3 = values[(index + 1) % count];
        const float s4 = values[(index + 2) % count];

        const float xp2 = x + 2.0f, xp1 = x + 1.0f, xm1 = x - 1.0f, xm2 = x - 2.0f;

        return s0 * (xp1 * x * xm1 * xm2 / 24.0f)
             - s1 * (xp2 * x * xm1 * xm2 / 6.0f)
             + s2 * (xp2 * xp1 * xm1 * xm2 / 4.0f)
             - s3 * (xp2 * xp1 * x * xm2 / 6.0f)
             + s4 * (xp2 * xp1 * x * xm1 / 24.0f);
    }
};

/** Windowed sinc over zeroCrossings crossings on each side. The point it
    evaluates lies x after index - 1, which is where its latency comes from. */
template <int zeroCrossings>
struct WindowedSincTraits
{
    static_assert (zeroCrossings > 0 && zeroCrossings < windowedSincZeroCrossings);

    static constexpr float latency = static_cast<float> (zeroCrossings);

    static float interpolate (const float* values, int count, float x, int index)
    {
        if (values == nullptr || count <= 0)
            throw std::runtime_error ("interpolator given an empty ring of values");
        // A non-finite fraction would turn into a table index anywhere.
        if (! std::isfinite (x))
            throw std::runtime_error ("interpolator given a non-finite fraction");

        const auto& table = windowedSincTable();
        const auto limit = static_cast<float> (zeroCrossings);
        constexpr int step = windowedSincResolution;

        // The table position moves by whole crossings from tap to tap; only
        // the fraction of the first tap (and of the first tap at or past the
        // centre) is ever computed.
        float h = static_cast<float> (-zeroCrossings) + 1.0f - x;
        float position = std::abs (h) * static_cast<float> (step);
        int entry = static_cast<int> (position);
        float fraction = position - static_cast<float> (entry);
        bool pastCentre = h >= 0.0f;
        float sum = 0.0f;

        for (int g = -zeroCrossings; g <= zeroCrossings; ++g)
        {
            if (g > -zeroCrossings)
            {
                h = static_cast<float> (g) + 1.0f - x;

                if (! pastCentre && h >= 0.0f)
                {
                    pastCentre = true;
                    position = h * static_cast<float> (step);
                    entry = static_cast<int> (position);
                    fraction = position - static_cast<float> (entry);
                }
                else
                {
                    entry += pastCentre ? step : -step;
                }
            }

            if (h == 0.0f)
            {
                sum += readTap (values, count, wrapOnce (index + g, count));
                continue;
            }

            if (std::abs (h) >= limit)
                continue;

            const float weight = table[(size_t) entry] + fraction * (table[(size_t) entry + 1] - table[(size_t) entry]);
            sum += readTap (values, count, wrapOnce (index + g, count)) * weight;
        }

        return sum;
    }
};
} // namespace Interpolators
} // namespace OrbekDSP
