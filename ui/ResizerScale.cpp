/*
 * Turns drag offsets and transforms into zoom factors, without keeping any state.
 */
#include "ui/ResizerScale.h"

#include "ui/UiTheme.h"

#include <algorithm>
#include <cmath>

namespace OrbekUI
{
std::optional<float> scaleForCornerDrag (float scaleAtDragStart, float currentScale, float dx, float dy,
                                         int widthAtDragStart, int heightAtDragStart, const UiTheme& theme)
{
    // From scale 1, dx 100 on a width of 400 gives 1.25 and dy 20 on a height of 200 gives 1.1, so
    // 1.1 goes on to the clamp.
    const float byWidth = scaleAtDragStart + currentScale * dx / static_cast<float> (widthAtDragStart);
    const float byHeight = scaleAtDragStart + currentScale * dy / static_cast<float> (heightAtDragStart);
    if (! std::isfinite (byWidth) || ! std::isfinite (byHeight))
        return std::nullopt;
    return theme.clampScale (std::min (byWidth, byHeight));
}

float scaleOfTransform (double determinant) noexcept
{
    // A uniform zoom of 2 has determinant 4.
    return static_cast<float> (std::sqrt (std::abs (determinant)));
}
} // namespace OrbekUI
