#pragma once

#include "ArtFonts.h"

#include "design/ToolBarIcons.h"

#include <juce_graphics/juce_graphics.h>

namespace VandrelArt
{
/** The tool-bar strip: ToolBarIcons::count cells of 30 x 30 stacked vertically,
    holding white silhouettes at the indices ToolBarIcons names (the other cells
    are empty). Only alpha is used. */
juce::Image drawToolBarStrip (const ArtFonts& fonts);

/** Amplifier head (top 68 x 50) above a speaker cabinet (bottom 68 x 50). */
juce::Image drawAmpIcons();

/** A folder with a gear, 48 x 48. */
juce::Image drawSettingsIcon();

constexpr int toolBarIconSize = 30;
constexpr int toolBarIconCount = ToolBarIcons::count;

} // namespace VandrelArt
