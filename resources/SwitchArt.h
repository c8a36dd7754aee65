#pragma once

#include <juce_graphics/juce_graphics.h>

namespace VandrelArt
{
/** The toggle switch: two 64 x 64 frames stacked, off (lever down) above and
    on (lever up, with an amber glow in its bezel) below. */
juce::Image drawSwitchStrip();

constexpr int switchSize = 64;

} // namespace VandrelArt
