#pragma once

#include <juce_graphics/juce_graphics.h>

namespace OrbekUI
{
class UiTheme;

/** Where the tool bar puts its buttons, for a bar of a given width. Pure
    arithmetic, so it can be checked without a window. */
struct ToolBarLayout
{
    static constexpr int cpuMeterWidth = 32;
    static constexpr int cpuMeterHeight = 12;
    /** Between the CPU meter and the menu button, and between the update
        button and the CPU meter. */
    static constexpr int cpuMeterGap = 8;
    /** Between the preset button and save, and between delete and A. */
    static constexpr int groupGap = 8;

    static ToolBarLayout compute (int barWidth, const UiTheme& theme);

    /** The update button of width `buttonWidth`, full bar height, ending at the
        menu button, or left of the CPU meter when that is shown, so that it
        never covers it. */
    juce::Rectangle<int> updateButtonBounds (int buttonWidth, int barHeight, bool cpuMeterVisible) const;

    juce::Rectangle<int> menu, cpuMeter, previous, next, preset, save, saveAs, deletePreset, a, copy, b;
};
} // namespace OrbekUI
