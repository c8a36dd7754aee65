#pragma once

#include <juce_graphics/juce_graphics.h>

namespace OrbekUI
{
/** Where the About window puts its parts, in content coordinates. Pure
    arithmetic, so it can be checked without a window. */
struct AboutLayout
{
    /** What the layout depends on: the sizes of the images (empty when there is
        none), the text's laid-out height, the notice font's height and the
        "Ok" button's size. */
    struct Inputs
    {
        int contentWidth = 440;
        juce::Rectangle<int> iconSize;
        int textHeight = 0;
        float noticeFontHeight = 15.0f;
        juce::Rectangle<int> logoSize;
        int okWidth = 0;
        int okHeight = 30;
    };

    static AboutLayout compute (const Inputs& in);

    juce::Rectangle<int> icon, text, notice, logo, ok;
    /** The content height that ends 12 pixels below the "Ok" button. */
    int contentHeight = 0;
};

/** The height a label needs to show its text word-wrapped in `width`: its
    border plus the taller of (lines x font height) and the layout's own
    height, rounded up, plus one. */
int getLabelTextHeight (const juce::String& text, const juce::Font& font, juce::Justification justification,
                        juce::BorderSize<int> border, int width);
} // namespace OrbekUI
