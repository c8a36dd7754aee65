/*
 * Pins down the default look of the UI and the rules for its zoom factor. Colours are checked
 * through a table of member pointers, sizes and texts one by one. The scale tests compare three
 * answers to the same number: whether it is accepted, what replaces it if not, and where clamping
 * puts it. Except for the test of the shared instance, they work on a UiTheme of their own, so a
 * change made in one test cannot reach another.
 */
#include "ui/UiTheme.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using OrbekUI::UiTheme;

// One row of the palette check. The member pointer lets a single loop read any colour field, and
// the name is there for the failure message, since a member pointer cannot be printed usefully.
struct ColourDefault
{
    const char* name;
    juce::Colour UiTheme::*field;
    // Alpha is the top byte: 0x70000000 is black at 112 of 255, and 0x00080808 is fully
    // transparent yet still has to keep its colour digits.
    juce::uint32 argb;
};

// The palette as the style guide gives it; a wrong digit here shows on screen.
const ColourDefault colourDefaults[] = {
    { "backgroundColour", &UiTheme::backgroundColour, 0x00080808 },
    { "menuBackgroundColour", &UiTheme::menuBackgroundColour, 0xff080808 },
    { "buttonColour", &UiTheme::buttonColour, 0xff00427e },
    { "buttonTextColour", &UiTheme::buttonTextColour, 0xfffefefe },
    { "itemHighlightColour", &UiTheme::itemHighlightColour, 0xff282828 },
    { "buttonHighlightColour", &UiTheme::buttonHighlightColour, 0xff0882d0 },
    { "outlineColour", &UiTheme::outlineColour, 0xff1d1d1d },
    { "textColour", &UiTheme::textColour, 0xfff0f0f0 },
    { "secondaryTextColour", &UiTheme::secondaryTextColour, 0xffb0b0b0 },
    { "selectedItemColour", &UiTheme::selectedItemColour, 0xff1a4a63 },
    { "dimmedTextColour", &UiTheme::dimmedTextColour, 0xff878787 },
    { "presetButtonColour", &UiTheme::presetButtonColour, 0x70000000 },
    { "presetButtonHighlightColour", &UiTheme::presetButtonHighlightColour, 0xd0000000 },
    { "accentHighlightColour", &UiTheme::accentHighlightColour, 0xff61bbd8 },
    { "accentColour", &UiTheme::accentColour, 0xff52a8c7 },
    { "iconColour", &UiTheme::iconColour, 0xffdadada },
    { "iconHoverColour", &UiTheme::iconHoverColour, 0xffffffff },
    { "iconPressedColour", &UiTheme::iconPressedColour, 0xff65bedb },
    { "iconActiveColour", &UiTheme::iconActiveColour, 0xff46ca36 },
    { "textEditorBackgroundColour", &UiTheme::textEditorBackgroundColour, 0xff050505 },
    { "textEditorOutlineColour", &UiTheme::textEditorOutlineColour, 0xff444444 },
    { "textEditorFocusedOutlineColour", &UiTheme::textEditorFocusedOutlineColour, 0xff52a8c7 },
    { "textEditorTextColour", &UiTheme::textEditorTextColour, 0xffdddddd },
    { "textEditorHighlightedTextColour", &UiTheme::textEditorHighlightedTextColour, 0xffeeeeee },
    { "textEditorHighlightColour", &UiTheme::textEditorHighlightColour, 0xff4298b7 },
    { "bubbleBackgroundColour", &UiTheme::bubbleBackgroundColour, 0xff111111 },
    { "bubbleOutlineColour", &UiTheme::bubbleOutlineColour, 0xff444444 },
    { "bubbleTextColour", &UiTheme::bubbleTextColour, 0xffdddddd },
    { "tooltipBackgroundColour", &UiTheme::tooltipBackgroundColour, 0xfffeffcd },
    { "tooltipOutlineColour", &UiTheme::tooltipOutlineColour, 0xff444444 },
    { "tooltipTextColour", &UiTheme::tooltipTextColour, 0xff111111 },
    { "alertBackgroundColour", &UiTheme::alertBackgroundColour, 0xff121212 },
    { "alertWarningColour", &UiTheme::alertWarningColour, 0xffffba0f },
    { "alertInfoColour", &UiTheme::alertInfoColour, 0xff14abf6 },
    { "popupBackgroundColour", &UiTheme::popupBackgroundColour, 0xff202022 },
    { "comboBoxBackgroundColour", &UiTheme::comboBoxBackgroundColour, 0xff121212 },
    { "listBackgroundColour", &UiTheme::listBackgroundColour, 0xff121212 },
    { "listSelectedRowColour", &UiTheme::listSelectedRowColour, 0xff00427e },
    { "scrollBarThumbHoverColour", &UiTheme::scrollBarThumbHoverColour, 0xff404040 },
    { "scrollBarThumbColour", &UiTheme::scrollBarThumbColour, 0xff323232 },
};

TEST (UiThemeDefaults, Palette)
{
    const UiTheme theme;
    // A field missing from the table is not checked, so a new colour in the theme needs a row of
    // its own.
    for (const auto& expected : colourDefaults)
        EXPECT_EQ ((theme.*expected.field).getARGB(), expected.argb) << expected.name;
}

TEST (UiThemeDefaults, SizesScalesAndTexts)
{
    const UiTheme theme;
    EXPECT_EQ (theme.toolBarButtonY, 1);
    EXPECT_EQ (theme.controlInsetX, 1);
    EXPECT_EQ (theme.controlInsetY, 1);
    EXPECT_EQ (theme.toolBarButtonWidth, 22);
    EXPECT_EQ (theme.toolBarButtonHeight, 22);
    EXPECT_EQ (theme.toolBarHeight, 24);
    EXPECT_EQ (theme.presetButtonWidth, 220);
    EXPECT_EQ (theme.resizerSize, 20);
    // The order matters as well as the values, because the first and last entries give the limits
    // of the accepted range.
    EXPECT_EQ (theme.uiScales, (std::vector<float> { 0.75f, 1.0f, 1.25f, 1.5f, 1.75f, 2.0f }));
    EXPECT_EQ (theme.savePresetTooltip, "Save preset");
    EXPECT_EQ (theme.savePresetAsTooltip, "Save preset as...");
    EXPECT_EQ (theme.deletePresetTooltip, "Delete preset");
    EXPECT_EQ (theme.switchToATooltip, "Switch to state A");
    EXPECT_EQ (theme.switchToBTooltip, "Switch to state B");
    EXPECT_EQ (theme.copyAToBTooltip, "Copy A to B");
    EXPECT_EQ (theme.copyBToATooltip, "Copy B to A");
    // A fresh theme carries no images and no about text; these belong to a product and are filled
    // in later.
    EXPECT_TRUE (theme.productIcon.isNull());
    EXPECT_TRUE (theme.makerLogo.isNull());
    EXPECT_TRUE (theme.toolBarIcons.isNull());
    EXPECT_TRUE (theme.aboutText.isEmpty());
}

TEST (UiThemeInstance, OneRecordPerProcess)
{
    // Comparing addresses shows that both calls return the same object and not two equal copies.
    EXPECT_EQ (&UiTheme::get(), &UiTheme::get());
}

TEST (UiThemeBranding, ResetDropsOnlyTheImages)
{
    UiTheme theme;
    // The image has a real size because an empty one would count as null, and the checks after the
    // reset would then pass without a reset.
    const juce::Image image (juce::Image::ARGB, 4, 4, true);
    theme.productIcon = image;
    theme.makerLogo = image;
    theme.toolBarIcons = image;
    theme.aboutText = "Credits";
    // Both colours differ from their defaults, so a reset that also restored the palette would be
    // noticed: the default accent is 0xff52a8c7 and the default background is transparent.
    theme.accentColour = juce::Colour (0xff9c6f08);
    theme.backgroundColour = juce::Colour (0xff080808);

    theme.resetProductImages();

    EXPECT_TRUE (theme.productIcon.isNull());
    EXPECT_TRUE (theme.makerLogo.isNull());
    EXPECT_TRUE (theme.toolBarIcons.isNull());
    EXPECT_EQ (theme.aboutText, "Credits");
    EXPECT_EQ (theme.accentColour.getARGB(), 0xff9c6f08u);
    EXPECT_EQ (theme.backgroundColour.getARGB(), 0xff080808u);
}

// Neither NaN nor an infinity is a usable scale. NaN also fails every ordered comparison, so a
// plain range check written as "too small or too large" would let it through.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// One input with the three answers expected for it.
struct ScaleCase
{
    double value;
    bool accepted;
    // The value itself when it is accepted, otherwise the default of 1.0.
    float acceptedOrDefault;
    // Finite values go to the nearest limit, while values that are not finite go to 1.0.
    float clamped;
};

TEST (UiThemeScale, OnlyFiniteValuesInsideTheListAreAccepted)
{
    // The limits are 0.75 and 2.0, both included. 1.3 is accepted though it is not in the list, so
    // the entries mark a range and not a set of choices. 0.7499 is refused: the default gives 1.0
    // but clamping gives 0.75. 1.0e300 is too large for a float yet finite, so it clamps to 2.0,
    // whereas infinity gives 1.0.
    const ScaleCase cases[] = {
        { 0.75, true, 0.75f, 0.75f },   { 1.0, true, 1.0f, 1.0f },       { 1.3, true, 1.3f, 1.3f },
        { 2.0, true, 2.0f, 2.0f },      { 0.7499, false, 1.0f, 0.75f },  { 2.0001, false, 1.0f, 2.0f },
        { 0.0, false, 1.0f, 0.75f },    { -1.5, false, 1.0f, 0.75f },    { 1.0e300, false, 1.0f, 2.0f },
        { nan, false, 1.0f, 1.0f },     { inf, false, 1.0f, 1.0f },      { -inf, false, 1.0f, 1.0f },
    };
    const UiTheme theme;
    for (const auto& c : cases)
    {
        EXPECT_EQ (theme.isAcceptedScale (c.value), c.accepted) << c.value;
        EXPECT_FLOAT_EQ (theme.acceptedScaleOrDefault (c.value), c.acceptedOrDefault) << c.value;
        EXPECT_FLOAT_EQ (theme.clampScale (c.value), c.clamped) << c.value;
    }
}

TEST (UiThemeScale, RangeFollowsTheFirstAndLastEntries)
{
    UiTheme theme;
    // The list runs downwards here, so the smallest entry is the last one. The minimum must still
    // be 0.5 and the maximum 2.5, and 2.25 between two entries is accepted.
    theme.uiScales = { 2.5f, 1.0f, 0.5f };
    EXPECT_FLOAT_EQ (theme.getMinimumScale(), 0.5f);
    EXPECT_FLOAT_EQ (theme.getMaximumScale(), 2.5f);
    EXPECT_TRUE (theme.isAcceptedScale (2.25));
    EXPECT_FLOAT_EQ (theme.clampScale (0.1), 0.5f);

    // With no entries the range shrinks to 1.0: that value is accepted, 1.5 is refused, and
    // clamping 1.5 gives 1.0 instead of reading from an empty list.
    theme.uiScales.clear();
    EXPECT_TRUE (theme.isAcceptedScale (1.0));
    EXPECT_FALSE (theme.isAcceptedScale (1.5));
    EXPECT_FLOAT_EQ (theme.clampScale (1.5), 1.0f);
}
} // namespace
