#pragma once

#include "ArtFonts.h"

#include <juce_graphics/juce_graphics.h>

namespace VandrelArt
{
/** The amplifier front panel, 1200 x 504, with the printed names, scales and
    ON marks at the positions where the main panel places its controls. */
juce::Image drawFrontPanel (const ArtFonts& fonts);

constexpr int panelWidth = 1200;
constexpr int panelHeight = 504;
/** The part of the picture the main panel shows (the last rows lie under its edge). */
constexpr int panelVisibleHeight = 500;

} // namespace VandrelArt
