/*
 * Holds the shared style record and the rules that keep a UI scale within the range of its scale
 * list.
 */
#include "ui/UiTheme.h"

#include <algorithm>
#include <cmath>

namespace OrbekUI
{
UiTheme& UiTheme::get()
{
    static UiTheme theme;
    return theme;
}

UiTheme::UiTheme() = default;

float UiTheme::getMinimumScale() const noexcept
{
    if (uiScales.empty())
        return defaultScale;
    // Compares both ends, so a list sorted in descending order works too; entries in between are
    // not looked at.
    return std::min (uiScales.front(), uiScales.back());
}

float UiTheme::getMaximumScale() const noexcept
{
    if (uiScales.empty())
        return defaultScale;
    return std::max (uiScales.front(), uiScales.back());
}

bool UiTheme::isAcceptedScale (double value) const noexcept
{
    return std::isfinite (value) && value >= getMinimumScale() && value <= getMaximumScale();
}

float UiTheme::acceptedScaleOrDefault (double value) const noexcept
{
    return isAcceptedScale (value) ? static_cast<float> (value) : defaultScale;
}

float UiTheme::clampScale (double value) const noexcept
{
    // Must precede the clamp, which would pass NaN through. With the default list 2.3 becomes 2.0
    // here, but 1.0 in acceptedScaleOrDefault.
    if (! std::isfinite (value))
        return defaultScale;
    return std::clamp (static_cast<float> (value), getMinimumScale(), getMaximumScale());
}

void UiTheme::resetProductImages()
{
    productIcon = {};
    makerLogo = {};
    toolBarIcons = {};
}
} // namespace OrbekUI
