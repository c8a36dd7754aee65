/*
 * Stacks the About window's parts downwards, each placed from the bottom of the one before, so a
 * taller text pushes the rest down and the content height comes out last.
 */
#include "ui/AboutLayout.h"

#include <cmath>

namespace OrbekUI
{
AboutLayout AboutLayout::compute (const Inputs& in)
{
    AboutLayout l;
    const int cw = in.contentWidth;

    // The product icon at two thirds of its size, the logo at half of it, both centred.
    if (! in.iconSize.isEmpty())
    {
        const int iw = in.iconSize.getWidth(), ih = in.iconSize.getHeight();
        l.icon = { cw / 2 - iw / 3, 8, 2 * iw / 3, 2 * ih / 3 };
    }

    // Without an icon its rectangle stays empty with bottom 0, so the text starts at 8. A 90 x 90
    // icon shrinks to 60 x 60 at y 8 and moves the text to 76.
    l.text = { 0, l.icon.getBottom() + 8, cw, in.textHeight };

    const int noticeWidth = cw - 20;
    l.notice = { cw / 2 - noticeWidth / 2, l.text.getBottom() + 24, noticeWidth,
                 juce::roundToInt (in.noticeFontHeight * 1.2f) };

    if (! in.logoSize.isEmpty())
    {
        const int lw = in.logoSize.getWidth(), lh = in.logoSize.getHeight();
        l.logo = { cw / 2 - lw / 4, l.notice.getBottom(), lw / 2, lh / 2 };
    }
    else
    {
        // With no logo an empty rectangle still marks a place, which puts the button 8 + 12 = 20
        // pixels below the notice.
        l.logo = { 0, l.notice.getBottom() + 8, 0, 0 };
    }

    l.ok = { cw / 2 - in.okWidth / 2, l.logo.getBottom() + 12, in.okWidth, in.okHeight };
    l.contentHeight = l.ok.getBottom() + 12;
    return l;
}

int getLabelTextHeight (const juce::String& text, const juce::Font& font, juce::Justification justification,
                        juce::BorderSize<int> border, int width)
{
    juce::AttributedString attributed;
    attributed.append (text, font);
    attributed.setJustification (justification);
    attributed.setWordWrap (juce::AttributedString::byWord);

    juce::TextLayout layout;
    layout.createLayout (attributed, (float) juce::jmax (1, width - border.getLeftAndRight()));

    const float linesHeight = (float) layout.getNumLines() * font.getHeight();
    return border.getTopAndBottom() + (int) std::ceil (juce::jmax (linesHeight, layout.getHeight())) + 1;
}
} // namespace OrbekUI
