/*
 * Turns the size of a control into the rectangles, points and paths that the look and feel paints
 * or lays out with. The functions keep no state and depend on their arguments and the constants
 * below. Two pairs must agree: linearSliderTrack adds back the room that sliderLayout takes off
 * the ends of a linear slider, and alertTextArea clears the space that alertIconBox fills.
 */
#include "ui/LookAndFeelGeometry.h"

#include <algorithm>

namespace OrbekUI::LookAndFeelGeometry
{
namespace
{
constexpr int alertHalfButtonHeight = 15;
constexpr int alertIconSide = 50;
constexpr int alertIconInset = 15;
// The icon's inset of 15, its side of 50 and a gap of 15 before the text. It is a separate number,
// so it has to be changed along with the inset or the side.
constexpr int alertIconSpace = 80;
constexpr int toggleTextGap = 10;
} // namespace

juce::Rectangle<float> scrollbarThumb (int x, int y, int width, int height, bool isVertical, int thumbStart,
                                       int thumbSize)
{
    if (isVertical)
        return { static_cast<float> (x + 2), static_cast<float> (thumbStart + 1),
                 static_cast<float> (std::max (width - 4, 0)), static_cast<float> (std::max (thumbSize - 2, 0)) };
    return { static_cast<float> (thumbStart + 1), static_cast<float> (y + 2),
             static_cast<float> (std::max (thumbSize - 2, 0)), static_cast<float> (std::max (height - 4, 0)) };
}

juce::Rectangle<int> textButtonTextArea (int width, int height, float fontHeight, bool connectedOnLeft,
                                         bool connectedOnRight)
{
    // For a 100 x 30 button with font height 16, yIndent is 4, cornerSize 15 and scaledFontHeight
    // 10. A free side is indented by min (10, 2 + 7) = 9, a connected one by min (10, 2 + 3) = 5.
    // The resulting width is not clamped and can be negative on very narrow buttons, so callers
    // check it.
    const int yIndent = std::min (4, juce::roundToInt (static_cast<float> (height) * 0.3f));
    const int cornerSize = std::min (width, height) / 2;
    const int scaledFontHeight = juce::roundToInt (fontHeight * 0.6f);
    const int leftIndent = std::min (scaledFontHeight, 2 + cornerSize / (connectedOnLeft ? 4 : 2));
    const int rightIndent = std::min (scaledFontHeight, 2 + cornerSize / (connectedOnRight ? 4 : 2));
    return { leftIndent, yIndent, width - leftIndent - rightIndent, height - 2 * yIndent };
}

int toggleTrackWidth (int buttonHeight)
{
    // Multiplies before dividing to lose less to integer rounding: a height of 25 gives 5 * 24 / 3
    // = 40.
    return (5 * (buttonHeight - 1)) / 3;
}

juce::Point<float> toggleThumbCentre (int buttonHeight, bool isOn)
{
    const float edge = static_cast<float> (buttonHeight - 1);
    // The centre sits half the track's height in from either end: at height 25 that is x = 12 when
    // off and 40 - 12 = 28 when on.
    const float x = isOn ? static_cast<float> (toggleTrackWidth (buttonHeight)) - 0.5f * edge : 0.5f * edge;
    return { x, 0.5f * edge };
}

juce::Rectangle<int> toggleTextArea (int width, int buttonHeight)
{
    const int trackWidth = toggleTrackWidth (buttonHeight);
    const int textX = trackWidth + toggleTextGap;
    // Leaves 2 pixels free at the right; the max keeps the width from going below 0.
    return { textX, 0, std::max (width - textX, 2) - 2, buttonHeight };
}

int popupSeparatorHeight (int standardMenuItemHeight)
{
    return standardMenuItemHeight > 0 ? standardMenuItemHeight / 10 : 10;
}

juce::Rectangle<int> popupSeparatorLine (juce::Rectangle<int> area)
{
    auto r = area.reduced (5, 0);
    // In a row 9 high this removes 4 pixels, so the line is the fifth and has 4 on both sides.
    r.removeFromTop (juce::roundToInt (static_cast<float> (r.getHeight()) * 0.5f - 0.5f));
    return r.removeFromTop (1);
}

juce::Path comboBoxArrow (int width, int height)
{
    // The arrow is centred across a square at the right end. For a 100 x 24 box, a is 12, cx is 88
    // and top is 12 - 3 = 9, so the triangle spans x 82 to 94 and y 9 to 16.2.
    const float a = 0.5f * static_cast<float> (height);
    const int m = std::min (width, height);
    const float cx = static_cast<float> (width - m + std::max (m - 4, 0) / 2 + 2);
    const float top = static_cast<float> (std::max (height - 4, 0) / 2 + 2) - 0.25f * a;
    juce::Path arrow;
    arrow.addTriangle (cx - 0.5f * a, top, cx, top + 0.6f * a, cx + 0.5f * a, top);
    return arrow;
}

juce::Rectangle<float> linearSliderTrack (int x, int y, int width, int height, bool isHorizontal)
{
    if (isHorizontal)
    {
        const int thickness = height - 1;
        // Extends the track past both ends of the slider area by the radius, so that the thumb's
        // centre can reach the area's ends while the thumb stays inside the rounded caps. An area
        // at x = 10, 80 wide and 21 high, gives a track from 0 to 100, 20 thick.
        const int radius = static_cast<int> (static_cast<float> (thickness) / 2.0f);
        return juce::Rectangle<int> (x - radius, y, width + 2 * radius, thickness).toFloat();
    }
    const int thickness = width - 1;
    const int radius = static_cast<int> (static_cast<float> (thickness) / 2.0f);
    return juce::Rectangle<int> (x, y - radius, thickness, height + 2 * radius).toFloat();
}

juce::Slider::SliderLayout sliderLayout (juce::Rectangle<int> localBounds,
                                         juce::Slider::TextEntryBoxPosition textBoxPosition, int textBoxWidth,
                                         int textBoxHeight, bool isHorizontal, bool isVertical)
{
    using Slider = juce::Slider;
    const bool besideSlider = textBoxPosition == Slider::TextBoxLeft || textBoxPosition == Slider::TextBoxRight;
    const int w = localBounds.getWidth();
    const int h = localBounds.getHeight();
    // A box at the side leaves the slider at least 30 pixels of width, one above or below at least
    // 15 of height: in a width of 100, a requested 80 becomes 70. When there is less room than
    // that, the box shrinks to 0.
    const int boxWidth = std::max (0, std::min (besideSlider ? w - 30 : w, textBoxWidth));
    const int boxHeight = std::max (0, std::min (besideSlider ? h : h - 15, textBoxHeight));

    Slider::SliderLayout layout;
    layout.sliderBounds = localBounds;

    if (textBoxPosition != Slider::NoTextBox)
    {
        const int boxX = textBoxPosition == Slider::TextBoxLeft    ? 0
                       : textBoxPosition == Slider::TextBoxRight ? w - boxWidth
                                                                 : (w - boxWidth) / 2;
        const int boxY = textBoxPosition == Slider::TextBoxAbove   ? 0
                       : textBoxPosition == Slider::TextBoxBelow ? h - boxHeight
                                                                 : (h - boxHeight) / 2;
        layout.textBoxBounds = { boxX, boxY, boxWidth, boxHeight };

        switch (textBoxPosition)
        {
            case Slider::TextBoxLeft: layout.sliderBounds.removeFromLeft (boxWidth); break;
            case Slider::TextBoxRight: layout.sliderBounds.removeFromRight (boxWidth); break;
            case Slider::TextBoxAbove: layout.sliderBounds.removeFromTop (boxHeight); break;
            case Slider::TextBoxBelow: layout.sliderBounds.removeFromBottom (boxHeight); break;
            case Slider::NoTextBox: break;
        }
    }

    // Runs after the text box is cut off, so the inset follows the height or width that is left:
    // 100 x 21 becomes x = 10, width 80. Rotary sliders are neither horizontal nor vertical and
    // keep the whole area.
    if (isHorizontal)
        layout.sliderBounds = layout.sliderBounds.reduced (layout.sliderBounds.getHeight() / 2, 0);
    else if (isVertical)
        layout.sliderBounds = layout.sliderBounds.reduced (0, layout.sliderBounds.getWidth() / 2);
    return layout;
}

juce::Rectangle<int> alertIconBox (juce::Rectangle<int> textArea)
{
    return { textArea.getX() + alertIconInset, textArea.getY() + alertHalfButtonHeight, alertIconSide,
             alertIconSide };
}

juce::Rectangle<int> alertTextArea (juce::Rectangle<int> textArea, bool hasIcon)
{
    const int iconWidth = hasIcon ? alertIconSpace : 0;
    // The size shrinks by as much as the origin moves, so the right and bottom edges stay where
    // they were. Neither dimension is clamped.
    return { textArea.getX() + iconWidth, textArea.getY() + alertHalfButtonHeight, textArea.getWidth() - iconWidth,
             textArea.getHeight() - alertHalfButtonHeight };
}
} // namespace OrbekUI::LookAndFeelGeometry

