#pragma once

#include "ArtFonts.h"

#include <juce_graphics/juce_graphics.h>

namespace VandrelArt
{
/** The tool-bar strip: fifteen 30 x 30 white silhouettes stacked vertically
    (3 previous, 4 next, 5 save, 6 save as, 7 delete, 10 A, 11 B, 12 copy A to B,
    13 copy B to A, 14 menu; the other cells are empty). Only alpha is used. */
juce::Image drawToolBarStrip (const ArtFonts& fonts);

/** Amplifier head (top 68 x 50) above a speaker cabinet (bottom 68 x 50). */
juce::Image drawAmpIcons();

/** A folder with a gear, 48 x 48. */
juce::Image drawSettingsIcon();

constexpr int toolBarIconSize = 30;
constexpr int toolBarIconCount = 15;

} // namespace VandrelArt
