/*
 * Sizes a bubble from its text and places it beside a target rectangle, using whole pixels and no
 * state.
 */
#include "ui/BubbleLayout.h"

#include <cmath>

namespace OrbekUI
{
juce::Rectangle<int> placeBubble (int placement, juce::Rectangle<int> targetArea, int width, int height, int gap)
{
    const int tx = targetArea.getX();
    const int ty = targetArea.getY();
    const int tw = targetArea.getWidth();
    const int th = targetArea.getHeight();

    // Each half is truncated separately: a target 41 wide at x 10 with a bubble 20 wide gives 10 +
    // 20 - 10 = 20.
    const int centredX = tx + tw / 2 - width / 2;
    const int centredY = ty + th / 2 - height / 2;

    switch (placement)
    {
        case BubblePlacement::above: return { centredX, ty - height - gap, width, height };
        case BubblePlacement::below: return { centredX, ty + th + gap, width, height };
        case BubblePlacement::left: return { tx - width - gap, centredY, width, height };
        case BubblePlacement::right: return { tx + tw + gap, centredY, width, height };
        // The value none also ends up here and gets centred bounds, so leaving out a disabled
        // bubble is up to the caller.
        default: return { centredX, centredY, width, height };
    }
}

int bubbleGap (int distance, float scale) noexcept
{
    return static_cast<int> (static_cast<float> (distance) * scale);
}

juce::Point<int> bubbleContentSize (const juce::Font& font, const juce::String& text)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    // Whitespace counts towards this width, so spaces at the ends widen the bubble.
    const auto inkWidth = glyphs.getBoundingBox (0, -1, true).getWidth();
    return { static_cast<int> (std::ceil (inkWidth)) + 18, static_cast<int> (font.getHeight() * 1.5f) };
}
} // namespace OrbekUI
