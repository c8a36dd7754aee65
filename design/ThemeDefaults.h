#pragma once

// Default tints of the UI theme that the art preview shows the icons in too,
// so the preview follows the theme. Plain constants as 0xAARRGGBB, free of JUCE.

#include <cstdint>

namespace ThemeDefaults
{
/** The tool bar's icons at rest. */
constexpr std::uint32_t iconColour = 0xffdadada;
/** Secondary text, and the icon widgets at rest. */
constexpr std::uint32_t secondaryTextColour = 0xffb0b0b0;
} // namespace ThemeDefaults
