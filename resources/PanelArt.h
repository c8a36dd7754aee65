#pragma once

#include "ArtFonts.h"

#include "design/PanelLayout.h"

#include <juce_graphics/juce_graphics.h>

namespace VandrelArt
{
/** The amplifier front panel, 1200 x 504, with the printed names, scales and
    ON marks at the positions where the main panel places its controls. */
juce::Image drawFrontPanel (const ArtFonts& fonts);

constexpr int panelWidth = PanelLayout::width;
/** The part of the picture the main panel shows. */
constexpr int panelVisibleHeight = PanelLayout::height;
/** A few rows more than it shows, which lie under its edge. */
constexpr int panelHeight = panelVisibleHeight + 4;

} // namespace VandrelArt
