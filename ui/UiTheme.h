#pragma once

#include "design/ThemeDefaults.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace OrbekUI
{
/**
    The one style record of the whole user interface: tool-bar sizes, the dark
    palette, the UI scales and the command tooltips, plus four assets that the
    product supplies (About images and text, tool-bar icon strip).

    Painting code reads it at every paint and keeps no copy, so the branding the
    product editor writes before its children exist reaches every widget. The
    toolkit's defaults are neutral: a transparent tool bar, no icons, no logo.

    Message thread only; get() itself may be called from any thread.
*/
class UiTheme
{
public:
    /** The process-wide record, built with the defaults on the first call. */
    static UiTheme& get();

    /** A record holding the toolkit's defaults. The program uses get(); a separate
        record only serves code that wants the defaults side by side with it. */
    UiTheme();

    int toolBarButtonY = 1;
    int controlInsetX = 1;
    int controlInsetY = 1;
    int toolBarButtonWidth = 22;
    int toolBarButtonHeight = 22;
    int toolBarHeight = 24;
    int presetButtonWidth = 220;
    int resizerSize = 20;

    juce::Colour backgroundColour { 0x00080808 };
    juce::Colour menuBackgroundColour { 0xff080808 };
    juce::Colour buttonColour { 0xff00427e };
    juce::Colour buttonTextColour { 0xfffefefe };
    juce::Colour itemHighlightColour { 0xff282828 };
    juce::Colour buttonHighlightColour { 0xff0882d0 };
    juce::Colour outlineColour { 0xff1d1d1d };
    juce::Colour textColour { 0xfff0f0f0 };
    juce::Colour secondaryTextColour { ThemeDefaults::secondaryTextColour };
    juce::Colour selectedItemColour { 0xff1a4a63 };
    juce::Colour dimmedTextColour { 0xff878787 };
    juce::Colour presetButtonColour { 0x70000000 };
    juce::Colour presetButtonHighlightColour { 0xd0000000 };
    juce::Colour accentHighlightColour { 0xff61bbd8 };
    juce::Colour accentColour { 0xff52a8c7 };
    juce::Colour iconColour { ThemeDefaults::iconColour };
    juce::Colour iconHoverColour { 0xffffffff };
    juce::Colour iconPressedColour { 0xff65bedb };
    juce::Colour iconActiveColour { 0xff46ca36 };
    juce::Colour textEditorBackgroundColour { 0xff050505 };
    juce::Colour textEditorOutlineColour { 0xff444444 };
    juce::Colour textEditorFocusedOutlineColour { 0xff52a8c7 };
    juce::Colour textEditorTextColour { 0xffdddddd };
    juce::Colour textEditorHighlightedTextColour { 0xffeeeeee };
    juce::Colour textEditorHighlightColour { 0xff4298b7 };
    juce::Colour bubbleBackgroundColour { 0xff111111 };
    juce::Colour bubbleOutlineColour { 0xff444444 };
    juce::Colour bubbleTextColour { 0xffdddddd };
    juce::Colour tooltipBackgroundColour { 0xfffeffcd };
    juce::Colour tooltipOutlineColour { 0xff444444 };
    juce::Colour tooltipTextColour { 0xff111111 };
    juce::Colour alertBackgroundColour { 0xff121212 };
    juce::Colour alertWarningColour { 0xffffba0f };
    juce::Colour alertInfoColour { 0xff14abf6 };
    juce::Colour popupBackgroundColour { 0xff202022 };
    juce::Colour comboBoxBackgroundColour { 0xff121212 };
    juce::Colour listBackgroundColour { 0xff121212 };
    juce::Colour listSelectedRowColour { 0xff00427e };
    juce::Colour scrollBarThumbHoverColour { 0xff404040 };
    juce::Colour scrollBarThumbColour { 0xff323232 };

    /** Offered by the main menu in this order; the first and last entries bound
        every scale the editor accepts. */
    std::vector<float> uiScales { 0.75f, 1.0f, 1.25f, 1.5f, 1.75f, 2.0f };

    juce::String savePresetTooltip { "Save preset" };
    juce::String savePresetAsTooltip { "Save preset as..." };
    juce::String deletePresetTooltip { "Delete preset" };
    juce::String switchToATooltip { "Switch to state A" };
    juce::String switchToBTooltip { "Switch to state B" };
    juce::String copyAToBTooltip { "Copy A to B" };
    juce::String copyBToATooltip { "Copy B to A" };

    juce::Image productIcon;
    juce::Image makerLogo;
    juce::String aboutText;
    /** Square icons stacked vertically, each as wide as the strip. */
    juce::Image toolBarIcons;

    /** The scale used wherever a stored or requested one is not acceptable. */
    static constexpr float defaultScale = 1.0f;

    /** The smallest and largest entries of uiScales (1.0 for an empty list). */
    float getMinimumScale() const noexcept;
    float getMaximumScale() const noexcept;

    /** True for a finite value between getMinimumScale() and getMaximumScale(). */
    bool isAcceptedScale (double value) const noexcept;

    /** The value itself when isAcceptedScale, else defaultScale. For a scale read
        from the settings file or asked for through the menu. */
    float acceptedScaleOrDefault (double value) const noexcept;

    /** A finite value brought into the accepted range; a non-finite one gives
        defaultScale. For a scale that follows the mouse, which may overshoot. */
    float clampScale (double value) const noexcept;

    /** Drops the three images the product supplies (icon, logo, tool-bar icons).
        Colours and the About text keep what the product wrote. */
    void resetProductImages();

    JUCE_DECLARE_NON_COPYABLE (UiTheme)
};
} // namespace OrbekUI
