#pragma once

#include "ArtFonts.h"

#include <juce_graphics/juce_graphics.h>

namespace VandrelArt
{
/** The maker's word mark "Orbek engineering" beside its emblem, 192 x 50, white on transparent. */
juce::Image drawMakerLogo (const ArtFonts& fonts);

/** The emblem alone, as a path in a box of the given size at (x, y): a ring
    crossed by a tilted orbit with a small satellite. */
juce::Path makerEmblem (float x, float y, float size);

} // namespace VandrelArt
