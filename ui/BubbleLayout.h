#pragma once

#include <juce_graphics/juce_graphics.h>

namespace OrbekUI
{
/** Where a value bubble sits relative to its control. Any other value is
    treated as centred; none disables the bubble. */
namespace BubblePlacement
{
enum : int
{
    none = 0,
    above = 1,
    below = 2,
    left = 3,
    right = 4,
    centred = 5
};
} // namespace BubblePlacement

/** The bubble's bounds for a content of width x height beside the target area,
    `gap` pixels away, in the target area's coordinates. Integer halves are
    truncated toward zero, so odd sizes lean the same way on every control. */
juce::Rectangle<int> placeBubble (int placement, juce::Rectangle<int> targetArea, int width, int height, int gap);

/** The pixel gap for a distance at a scale, truncated. */
int bubbleGap (int distance, float scale) noexcept;

/** Content size of a one-line text in a font: the text's ink width rounded up
    plus room for the rounded ends, and one and a half lines of height. */
juce::Point<int> bubbleContentSize (const juce::Font& font, const juce::String& text);
} // namespace OrbekUI
