#pragma once

#include <juce_graphics/juce_graphics.h>

// The standalone window's placement arithmetic, apart from any window so that
// it can be checked on its own.
namespace StandaloneLayout
{
/** A stored window coordinate that means "never stored". */
constexpr int unsetCoordinate = -100;

/** Where a window of `size` goes: at the stored corner clamped into the user
    area of its display, or centred on the main display when either stored
    coordinate is unset. */
juce::Rectangle<int> windowBounds (int storedX, int storedY, juce::Point<int> size,
                                   juce::Rectangle<int> storedDisplayArea, juce::Rectangle<int> mainDisplayArea);

/** `window` moved, not resized, into `area`; one larger than the area keeps
    its top left corner (and so its title bar) at the area's. */
juce::Rectangle<int> keptWithin (juce::Rectangle<int> window, juce::Rectangle<int> area);

/** The feedback-loop bar: the strip just under the editor's tool bar, both
    scaled with the editor. */
juce::Rectangle<int> notificationBounds (juce::Rectangle<int> content, float editorScale, int toolBarHeight);
} // namespace StandaloneLayout
