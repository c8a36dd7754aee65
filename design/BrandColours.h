#pragma once

// The product's own colours as 0xAARRGGBB, shared by the editor's theme and the
// art generator, so a colour is changed in this file alone. Plain constants,
// free of JUCE (juce::Colour takes them as they are).

#include <cstdint>

namespace BrandColours
{
/** Behind the whole editor, round the panel and the tool bar. */
constexpr std::uint32_t background = 0xff080808;
/** Under the panel picture, where it leaves the panel uncovered. */
constexpr std::uint32_t panelFill = 0xff222222;
/** The faceplate's metal before its grain and light. */
constexpr std::uint32_t faceplate = 0xff161616;
/** The amber accent: the printed name, the switches' glow, highlighted and pressed icons. */
constexpr std::uint32_t amber = 0xffcc7f20;
/** The deeper amber of controls that are on. */
constexpr std::uint32_t deepAmber = 0xff9c6f08;
/** The cream of the printed names and scales. */
constexpr std::uint32_t print = 0xffece1c6;
/** The gold of the piping round the panel and of the divider. */
constexpr std::uint32_t piping = 0xffa87a1c;
} // namespace BrandColours
