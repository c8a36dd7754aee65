#include "dsp/PanLaw.h"

#include <algorithm>
#include <cmath>

namespace OrbekDSP
{
namespace
{
// 2^0.75: the gain at a hard side.
constexpr float sideGain = 1.681792830507f;
} // namespace

float getPanGains (const float& pan, float& left, float& right) noexcept
{
    // Clamped so an out-of-range pan never takes the root of a negative number.
    const float p = std::clamp ((pan + 1.0f) / 2.0f, 0.0f, 1.0f);
    left = std::pow (std::sqrt (1.0f - p), 1.5f) * sideGain;
    right = std::pow (std::sqrt (p), 1.5f) * sideGain;
    return right;
}

juce::String getPanText (double pan)
{
    if (pan == 0.0)
        return "Center";

    const auto percent = static_cast<long long> (std::round (std::abs (100.0 * pan)));
    return juce::String (percent) + (pan > 0.0 ? "% R" : "% L");
}
} // namespace OrbekDSP
