#pragma once

#include <juce_graphics/juce_graphics.h>

namespace VandrelArt
{
/** The application icon as SVG text: a few plain shapes and flat fills (JUCE
    parses it with its own reader), a small amplifier head on a dark tile. */
juce::String makeAppIconSvg();

/** The same icon drawn from that SVG at 32 x 32. Null when the SVG does not parse. */
juce::Image drawSmallAppIcon (const juce::String& svg);

} // namespace VandrelArt
