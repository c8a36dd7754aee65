/*
 * Places the tool bar's items from both ends: the menu and CPU meter follow the bar's right edge,
 * while the other buttons chain rightwards from x = 0, whatever the bar's width.
 */
#include "ui/ToolBarLayout.h"

#include "ui/UiTheme.h"

namespace OrbekUI
{
ToolBarLayout ToolBarLayout::compute (int barWidth, const UiTheme& theme)
{
    const int y = theme.toolBarButtonY;
    const int bw = theme.toolBarButtonWidth;
    const int bh = theme.toolBarButtonHeight;

    ToolBarLayout l;
    l.menu = { barWidth - bw, y, bw, bh };
    // With the default theme and a 600 wide bar, the menu starts at 578 and the meter at 538,
    // centred vertically at y = 6.
    l.cpuMeter = { l.menu.getX() - cpuMeterWidth - cpuMeterGap, y + (bh - cpuMeterHeight) / 2, cpuMeterWidth,
                   cpuMeterHeight };

    l.previous = { 0, y, bw, bh };
    l.next = l.previous.withX (l.previous.getRight());
    l.preset = { l.next.getRight(), y, theme.presetButtonWidth, bh };
    l.save = { l.preset.getRight() + groupGap, y, bw, bh };
    l.saveAs = l.save.withX (l.save.getRight());
    l.deletePreset = l.saveAs.withX (l.saveAs.getRight());
    l.a = { l.deletePreset.getRight() + groupGap, y, bw, bh };
    l.copy = l.a.withX (l.a.getRight());
    l.b = l.copy.withX (l.copy.getRight());
    return l;
}

juce::Rectangle<int> ToolBarLayout::updateButtonBounds (int buttonWidth, int barHeight, bool cpuMeterVisible) const
{
    // For that bar the right edge is 530 with the meter shown, 578 without.
    const int right = cpuMeterVisible ? cpuMeter.getX() - cpuMeterGap : menu.getX();
    return { right - buttonWidth, 0, buttonWidth, barHeight };
}
} // namespace OrbekUI
