#pragma once

#include <optional>

namespace OrbekUI
{
class UiTheme;

/** The zoom a corner drag asks for: the drag's x and y offsets, each relative
    to the target's size at the press and at the scale of the previous step,
    added to the scale at the press; the smaller of the two wins, then it is
    kept within the theme's scales. Nothing when the result is not a finite
    number (a target of no width or height, a non-finite offset). */
std::optional<float> scaleForCornerDrag (float scaleAtDragStart, float currentScale, float dx, float dy,
                                         int widthAtDragStart, int heightAtDragStart, const UiTheme& theme);

/** The zoom of a component's transform: the square root of its absolute
    determinant. */
float scaleOfTransform (double determinant) noexcept;
} // namespace OrbekUI
