/*
 * Tests the look-and-feel by drawing into transparent images in memory and reading pixels back,
 * and its geometry functions by comparing numbers. paintInto runs one drawing call and returns the
 * image; closeTo and the search helpers then judge single pixels, or find the ink of text whose
 * exact position isn't known. Expected colours come mostly from UiTheme::get(), one object shared
 * by the tests, so a test that changes it has to put it back.
 */
#include "ui/LookAndFeelGeometry.h"
#include "ui/MainLookAndFeel.h"
#include "ui/UiTheme.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using OrbekUI::MainLookAndFeel;
using OrbekUI::UiTheme;
namespace Geometry = OrbekUI::LookAndFeelGeometry;

juce::Image paintInto (int width, int height, const std::function<void (juce::Graphics&)>& draw)
{
    // Cleared to transparent, so zero alpha afterwards means that nothing was drawn at that pixel.
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    draw (g);
    return image;
}

/** Channels within a few steps of each other, so anti-aliasing and premultiplied
    storage don't decide a test. */
::testing::AssertionResult closeTo (juce::Colour actual, juce::Colour expected, int tolerance = 3)
{
    // The channels are unsigned bytes, but the subtraction is done in int, so a difference can be
    // negative and abs works on it. Alpha is compared too: the right colour at the wrong opacity
    // fails.
    const int d[] = { actual.getAlpha() - expected.getAlpha(), actual.getRed() - expected.getRed(),
                      actual.getGreen() - expected.getGreen(), actual.getBlue() - expected.getBlue() };
    for (int channel : d)
        if (std::abs (channel) > tolerance)
            return ::testing::AssertionFailure()
                << "pixel " << actual.toDisplayString (true) << ", expected " << expected.toDisplayString (true);
    return ::testing::AssertionSuccess();
}

/** The most opaque pixel of an image: the core of a glyph stroke. */
juce::Colour mostOpaquePixel (const juce::Image& image)
{
    // Glyph edges are blended, so the pixel with the highest alpha is the one that best shows the
    // colour the text was drawn in. An image without ink gives transparent black, and among equals
    // the first pixel wins.
    juce::Colour best = juce::Colours::transparentBlack;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (const auto c = image.getPixelAt (x, y); c.getAlpha() > best.getAlpha())
                best = c;
    return best;
}

/** True when no pixel of the column range [x0, x1) has any coverage. */
bool columnsEmpty (const juce::Image& image, int x0, int x1)
{
    // An empty range, with x0 equal to x1, counts as empty columns.
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = x0; x < x1; ++x)
            if (image.getPixelAt (x, y).getAlpha() != 0)
                return false;
    return true;
}

/** The pixel that differs most from the background: the ink of text drawn over it. */
juce::Colour strongestInk (const juce::Image& image, juce::Colour background)
{
    // Without an opaque background there is no colour to measure a distance from, so opacity
    // decides. The menu test relies on this for rows whose expected background is the default,
    // transparent Colour.
    if (! background.isOpaque())
        return mostOpaquePixel (image);
    juce::Colour best = background;
    // Starts below zero, so the first pixel is taken even at distance 0. The distance is the sum
    // over red, green and blue, at most 3 x 255 = 765.
    int bestDistance = -1;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            const int distance = std::abs (c.getRed() - background.getRed())
                               + std::abs (c.getGreen() - background.getGreen())
                               + std::abs (c.getBlue() - background.getBlue());
            if (distance > bestDistance)
            {
                bestDistance = distance;
                best = c;
            }
        }
    return best;
}

// Gives -1 when nothing is drawn from the given column on, which also fails a check for a minimum
// column.
int firstColumnWithCoverage (const juce::Image& image, int from)
{
    for (int x = from; x < image.getWidth(); ++x)
        if (! columnsEmpty (image, x, x + 1))
            return x;
    return -1;
}

class MainLookAndFeelTest : public ::testing::Test
{
protected:
    MainLookAndFeel lookAndFeel;
    // A reference to the shared theme and not a copy, so a change to the theme is visible through
    // it.
    const UiTheme& theme = UiTheme::get();
};

//==============================================================================
TEST_F (MainLookAndFeelTest, ColourIdsComeFromTheTheme)
{
    const struct
    {
        int id;
        juce::Colour expected;
    } cases[] = {
        { juce::TextButton::buttonOnColourId, theme.buttonColour },
        { juce::TextButton::buttonColourId, theme.buttonColour },
        { juce::ComboBox::outlineColourId, theme.outlineColour },
        { juce::TextEditor::textColourId, theme.textEditorTextColour },
        { juce::TextEditor::highlightedTextColourId, theme.textEditorHighlightedTextColour },
        { juce::TextEditor::highlightColourId, theme.textEditorHighlightColour },
        { juce::Label::textColourId, theme.textColour },
        { juce::ListBox::backgroundColourId, juce::Colour (0x00000000) },
        { juce::ListBox::outlineColourId, theme.outlineColour },
        { juce::ListBox::textColourId, theme.textColour },
    };
    for (const auto& c : cases)
        EXPECT_EQ (lookAndFeel.findColour (c.id), c.expected) << juce::String::toHexString (c.id);
}

TEST_F (MainLookAndFeelTest, FixedSizesAndFonts)
{
    EXPECT_EQ (lookAndFeel.getDefaultScrollbarWidth(), 10);
    EXPECT_EQ (lookAndFeel.getAlertWindowButtonHeight(), 30);

    juce::Slider slider;
    const auto popupFont = lookAndFeel.getSliderPopupFont (slider);
    EXPECT_FLOAT_EQ (popupFont.getHeight(), 18.0f);
    EXPECT_FALSE (popupFont.isBold());

    juce::TextButton button;
    // The font is 0.8 of the button height, at most 16: 10 gives 8, 20 gives exactly 16, and 24
    // would give 19.2 but is held at 16.
    const struct
    {
        int buttonHeight;
        float fontHeight;
    } fonts[] = { { 10, 8.0f }, { 20, 16.0f }, { 24, 16.0f }, { 5, 4.0f } };
    for (const auto& f : fonts)
    {
        const auto font = lookAndFeel.getTextButtonFont (button, f.buttonHeight);
        EXPECT_FLOAT_EQ (font.getHeight(), f.fontHeight) << f.buttonHeight;
        EXPECT_FALSE (font.isBold());
    }
}

TEST_F (MainLookAndFeelTest, SliderThumbRadiusIsHalfTheCrossSizeUpTo12)
{
    // The horizontal slider counts its height, the others here their width. The half is an
    // integer: 21 / 2 = 10 and 15 / 2 = 7, while 40 / 2 = 20 is cut to 12.
    const struct
    {
        juce::Slider::SliderStyle style;
        int width, height, radius;
    } cases[] = {
        { juce::Slider::LinearHorizontal, 200, 21, 10 }, { juce::Slider::LinearHorizontal, 200, 40, 12 },
        { juce::Slider::LinearVertical, 15, 200, 7 },    { juce::Slider::LinearVertical, 60, 200, 12 },
        { juce::Slider::RotaryVerticalDrag, 9, 80, 4 },
    };
    for (const auto& c : cases)
    {
        juce::Slider slider (c.style, juce::Slider::NoTextBox);
        slider.setSize (c.width, c.height);
        EXPECT_EQ (lookAndFeel.getSliderThumbRadius (slider), c.radius) << c.width << " x " << c.height;
    }
}

TEST_F (MainLookAndFeelTest, SliderLayout)
{
    using S = juce::Slider;
    // The slider is inset at both ends by half its cross size, after the text box has taken its
    // share. With no box that is 40 / 2 = 20, leaving 200 - 40 = 160. A box of 60 on the left
    // moves the start to 60 + 20 = 80 and leaves 100. A box above halves the height to 20, so the
    // inset falls to 10.
    const struct
    {
        S::SliderStyle style;
        S::TextEntryBoxPosition box;
        int boxWidth, boxHeight;
        juce::Rectangle<int> textBox, slider;
    } cases[] = {
        // A 200 x 40 slider with and without text boxes on every side.
        { S::LinearHorizontal, S::NoTextBox, 60, 20, {}, { 20, 0, 160, 40 } },
        { S::LinearHorizontal, S::TextBoxLeft, 60, 20, { 0, 10, 60, 20 }, { 80, 0, 100, 40 } },
        { S::LinearHorizontal, S::TextBoxRight, 60, 20, { 140, 10, 60, 20 }, { 20, 0, 100, 40 } },
        { S::LinearHorizontal, S::TextBoxAbove, 60, 20, { 70, 0, 60, 20 }, { 10, 20, 180, 20 } },
        { S::LinearHorizontal, S::TextBoxBelow, 60, 20, { 70, 20, 60, 20 }, { 10, 0, 180, 20 } },
        // Boxes larger than the room: 30 px stay beside them, 15 px above or below.
        { S::LinearHorizontal, S::TextBoxLeft, 500, 100, { 0, 0, 170, 40 }, { 190, 0, 0, 40 } },
        { S::LinearHorizontal, S::TextBoxBelow, 500, 100, { 0, 15, 200, 25 }, { 7, 0, 186, 15 } },
        // A vertical slider is inset at its ends, a rotary one not at all.
        { S::LinearVertical, S::NoTextBox, 60, 20, {}, { 0, 100, 200, 0 } },
        { S::RotaryVerticalDrag, S::TextBoxBelow, 60, 20, { 70, 20, 60, 20 }, { 0, 0, 200, 20 } },
    };
    // The large box on the left is cut to 200 - 30 = 170. The remaining 30 can't hold two insets
    // of 20, so the slider's width stops at 0. Below, the box is cut to 40 - 15 = 25, and the
    // slider's inset is 15 / 2 = 7.
    for (const auto& c : cases)
    {
        S slider (c.style, c.box);
        slider.setTextBoxStyle (c.box, false, c.boxWidth, c.boxHeight);
        slider.setSize (200, 40);
        const auto layout = lookAndFeel.getSliderLayout (slider);
        // With no text box the bounds of the box aren't compared, just those of the slider.
        if (c.box != S::NoTextBox)
        {
            EXPECT_EQ (layout.textBoxBounds, c.textBox) << "box " << (int) c.box << " style " << (int) c.style;
        }
        EXPECT_EQ (layout.sliderBounds, c.slider) << "box " << (int) c.box << " style " << (int) c.style;
    }
}

TEST_F (MainLookAndFeelTest, BarAndTwoValueSlidersKeepTheClassicLayout)
{
    using S = juce::Slider;
    // With a box of 80 and a radius of 12 at each end, the two-value slider starts at 80 + 12 = 92
    // and is 200 - 80 - 24 = 96 wide. The vertical one is inset in height: 40 - 24 = 16.
    const struct
    {
        S::SliderStyle style;
        juce::Rectangle<int> textBox, slider;
    } cases[] = {
        // A bar holds its text box over its whole area inside a 1-pixel border.
        { S::LinearBar, { 0, 0, 200, 40 }, { 1, 1, 198, 38 } },
        // The classic layout insets by the thumb radius (12 here), not by half the height.
        { S::TwoValueHorizontal, { 0, 10, 80, 20 }, { 92, 0, 96, 40 } },
        { S::ThreeValueVertical, { 0, 10, 80, 20 }, { 80, 12, 120, 16 } },
    };
    for (const auto& c : cases)
    {
        S slider (c.style, S::TextBoxLeft);
        slider.setTextBoxStyle (S::TextBoxLeft, false, 80, 20);
        slider.setSize (200, 40);
        const auto layout = lookAndFeel.getSliderLayout (slider);
        EXPECT_EQ (layout.textBoxBounds, c.textBox) << (int) c.style;
        EXPECT_EQ (layout.sliderBounds, c.slider) << (int) c.style;
    }
}

//==============================================================================
TEST_F (MainLookAndFeelTest, PopupMenuItemSizes)
{
    // A separator is a tenth of the standard height in integer division, so 35 gives 3 and 9 gives
    // 0. A standard height of 0 or less means that none was given, and the separator is then 10
    // high.
    const struct
    {
        int standardHeight;
        int separatorHeight;
    } separators[] = { { 24, 2 }, { 35, 3 }, { 9, 0 }, { 0, 10 }, { -1, 10 } };
    for (const auto& s : separators)
    {
        // Both start at -1, which no row expects, so a size that is never written fails the test.
        int w = -1, h = -1;
        lookAndFeel.getIdealPopupMenuItemSize ({}, true, s.standardHeight, w, h);
        EXPECT_EQ (w, 50) << s.standardHeight;
        EXPECT_EQ (h, s.separatorHeight) << s.standardHeight;
    }

    const auto menuFont = lookAndFeel.getPopupMenuFont();
    // Measures the text on its own from its glyphs and rounds up, so the expected width doesn't
    // come from the function under test.
    const auto textWidth = [] (juce::Font font, const juce::String& text) {
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (font, text, 0.0f, 0.0f);
        return static_cast<int> (std::ceil (glyphs.getBoundingBox (0, -1, true).getWidth()));
    };

    // The font must fit the row with a factor of 1.3 to spare: 13 / 1.3 = 10, and 24 / 1.3 = 18.5
    // unless the menu font is smaller. With no standard height it works the other way, and the row
    // grows from the menu font.
    const struct
    {
        int standardHeight;
        float fontHeight;
        int height;
    } items[] = {
        { 24, std::min (menuFont.getHeight(), 24 / 1.3f), 24 },
        { 13, 10.0f, 13 },
        { 0, menuFont.getHeight(), juce::roundToInt (menuFont.getHeight() * 1.3f) },
    };
    for (const auto& item : items)
    {
        int w = -1, h = -1;
        lookAndFeel.getIdealPopupMenuItemSize ("Show bubbles", false, item.standardHeight, w, h);
        EXPECT_EQ (h, item.height) << item.standardHeight;
        // One row height is added on either side of the text, so a row of 24 adds 48 to the width.
        EXPECT_EQ (w, textWidth (menuFont.withHeight (item.fontHeight), "Show bubbles") + 2 * item.height)
            << item.standardHeight;
    }
}

TEST_F (MainLookAndFeelTest, SectionHeaderIsTheItemGrownByHalfItsHeightAndAQuarterOfItsWidth)
{
    int itemW = 0, itemH = 0;
    lookAndFeel.getIdealPopupMenuItemSize ("Interface", false, -1, itemW, itemH);

    int w = 0, h = 0;
    lookAndFeel.getIdealPopupMenuSectionHeaderSize ("Interface", juce::PopupMenu::Options(), w, h);
    // The halves and quarters are integer divisions: an item 23 high makes a header of 23 + 11 =
    // 34.
    EXPECT_EQ (h, itemH + itemH / 2);
    EXPECT_EQ (w, itemW + itemW / 4);

    // JUCE's own menu sizes its header items the same way with the V4 sizes.
    juce::LookAndFeel_V4 plain;
    int plainW = 0, plainH = 0, plainItemW = 0, plainItemH = 0;
    // The look-and-feel is passed in, and the sizes must come from that one: the item it is
    // compared with is measured by the plain V4 object.
    MainLookAndFeel::getIdealPopupMenuSectionHeaderSize (plain, "Interface", {}, plainW, plainH);
    plain.getIdealPopupMenuItemSize ("Interface", false, -1, plainItemW, plainItemH);
    EXPECT_EQ (plainH, plainItemH + plainItemH / 2);
    EXPECT_EQ (plainW, plainItemW + plainItemW / 4);
}

//==============================================================================
TEST (LookAndFeelGeometry, ToggleSwitchProportions)
{
    // For a height of 21 the rows fit a track of 20 x 5 / 3 = 33.3, cut to 33. The text starts 10
    // further on, at 43, and leaves 2 free at the right: 200 - 43 - 2 = 155. The thumb is centred
    // at 20 / 2 = 10 when off and at 33 - 10 = 23 when on. In the last row 10 - 15 - 2 is
    // negative, so the text width is 0.
    const struct
    {
        int height, width, trackWidth, textX, textWidth;
        float thumbOffX, thumbOnX;
    } cases[] = {
        { 21, 200, 33, 43, 155, 10.0f, 23.0f },
        { 30, 120, 48, 58, 60, 14.5f, 33.5f },
        { 4, 10, 5, 15, 0, 1.5f, 3.5f },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (Geometry::toggleTrackWidth (c.height), c.trackWidth) << c.height;
        const auto text = Geometry::toggleTextArea (c.width, c.height);
        EXPECT_EQ (text, juce::Rectangle<int> (c.textX, 0, c.textWidth, c.height)) << c.height;
        EXPECT_FLOAT_EQ (Geometry::toggleThumbCentre (c.height, false).x, c.thumbOffX);
        EXPECT_FLOAT_EQ (Geometry::toggleThumbCentre (c.height, true).x, c.thumbOnX);
        EXPECT_FLOAT_EQ (Geometry::toggleThumbCentre (c.height, true).y, 0.5f * (float) (c.height - 1));
    }
}

TEST (LookAndFeelGeometry, ScrollbarThumbNeverNegative)
{
    // The thumb is inset by 2 on each long side and by 1 at each end: 10 - 4 = 6 across, and from
    // 40 + 1 with 60 - 2 = 58 along the bar.
    EXPECT_EQ (Geometry::scrollbarThumb (0, 0, 10, 200, true, 40, 60), juce::Rectangle<float> (2, 41, 6, 58));
    EXPECT_EQ (Geometry::scrollbarThumb (0, 5, 300, 10, false, 40, 60), juce::Rectangle<float> (41, 7, 58, 6));
    // A bar 3 wide and a thumb of 1 would give -1 in both directions; each is held at 0 on its
    // own.
    EXPECT_EQ (Geometry::scrollbarThumb (0, 0, 3, 200, true, 40, 1), juce::Rectangle<float> (2, 41, 0, 0));
}

TEST (LookAndFeelGeometry, SeparatorLineAndTextButtonArea)
{
    // JUCE rounds halves to even: a 10-pixel row draws its line at y 4.
    EXPECT_EQ (Geometry::popupSeparatorLine ({ 0, 0, 100, 10 }), juce::Rectangle<int> (5, 4, 90, 1));
    // The same rounding at its smallest: 2 / 2 - 0.5 = 0.5 goes to 0, so the line lies on the
    // first row of the area, at y 30.
    EXPECT_EQ (Geometry::popupSeparatorLine ({ 0, 30, 100, 2 }), juce::Rectangle<int> (5, 30, 90, 1));
    // Taking 5 from each side of 8 pixels would give -2, and the row has no height, so both sizes
    // are 0.
    EXPECT_EQ (Geometry::popupSeparatorLine ({ 0, 0, 8, 0 }), juce::Rectangle<int> (5, 0, 0, 0));

    // An 80 x 30 button: the corner (15) limits the indents to 2 + 15 / 2 = 9.
    EXPECT_EQ (Geometry::textButtonTextArea (80, 30, 16.0f, false, false), juce::Rectangle<int> (9, 4, 62, 22));
    // A wide, tall button with a small font: the indent is round(0.6 x 10) = 6.
    EXPECT_EQ (Geometry::textButtonTextArea (200, 60, 10.0f, false, false), juce::Rectangle<int> (6, 4, 188, 52));
    // A 20-pixel button: the corner limits the indent to 2 + 10 / 2 = 7, connected 2 + 10 / 4 = 4.
    EXPECT_EQ (Geometry::textButtonTextArea (80, 20, 16.0f, true, false), juce::Rectangle<int> (4, 4, 69, 12));
}

TEST (LookAndFeelGeometry, AlertAreas)
{
    // The icon box is 50 square and sits 15 in from the left and the top. Text beside it starts
    // after 15 + 50 + 15 = 80, so at x 100 with 220 left; without an icon it keeps the full width.
    // Either way the text starts 15 lower and loses 15 in height.
    const juce::Rectangle<int> textArea (20, 40, 300, 100);
    EXPECT_EQ (Geometry::alertIconBox (textArea), juce::Rectangle<int> (35, 55, 50, 50));
    EXPECT_EQ (Geometry::alertTextArea (textArea, true), juce::Rectangle<int> (100, 55, 220, 85));
    EXPECT_EQ (Geometry::alertTextArea (textArea, false), juce::Rectangle<int> (20, 55, 300, 85));
}

//==============================================================================
TEST_F (MainLookAndFeelTest, ScrollbarThumbColourPerState)
{
    juce::ScrollBar bar (true);
    // Hover picks the colour and the enabled state picks the opacity, independently: a disabled
    // bar under the mouse still gets the hover colour, at 0.3.
    const struct
    {
        bool enabled, mouseOver;
        juce::Colour expected;
    } cases[] = {
        { true, false, theme.scrollBarThumbColour },
        { true, true, theme.scrollBarThumbHoverColour },
        { false, false, theme.scrollBarThumbColour.withAlpha (0.3f) },
        { false, true, theme.scrollBarThumbHoverColour.withAlpha (0.3f) },
    };
    for (const auto& c : cases)
    {
        bar.setEnabled (c.enabled);
        const auto image = paintInto (10, 200, [&] (juce::Graphics& g) {
            lookAndFeel.drawScrollbar (g, bar, 0, 0, 10, 200, true, 40, 60, c.mouseOver, false);
        });
        // The thumb runs from about y 41 to 99, so row 70 is well inside it and row 20 well above
        // it.
        EXPECT_TRUE (closeTo (image.getPixelAt (5, 70), c.expected)) << c.enabled << c.mouseOver;
        EXPECT_EQ (image.getPixelAt (5, 20).getAlpha(), 0) << "no track is drawn";
        EXPECT_EQ (image.getPixelAt (0, 70).getAlpha(), 0) << "2 px inset";
    }
}

TEST_F (MainLookAndFeelTest, ScrollbarWithoutThumbDrawsNothing)
{
    juce::ScrollBar bar (true);
    // Mouse-over is passed as true, so not even the hover state may bring out a thumb that has no
    // size.
    for (int thumbSize : { 0, -5 })
    {
        const auto image = paintInto (10, 200, [&] (juce::Graphics& g) {
            lookAndFeel.drawScrollbar (g, bar, 0, 0, 10, 200, true, 40, thumbSize, true, false);
        });
        EXPECT_TRUE (columnsEmpty (image, 0, 10)) << thumbSize;
    }
}

TEST_F (MainLookAndFeelTest, TextButtonBackgroundPerState)
{
    juce::TextButton button ("Ok");
    button.setSize (80, 30);
    // Only the highlight changes the fill; the pressed flag alone leaves the normal colour.
    const struct
    {
        bool highlighted, down;
        juce::Colour expected;
    } cases[] = {
        { false, false, theme.buttonColour },
        { false, true, theme.buttonColour },
        { true, false, theme.buttonHighlightColour },
        { true, true, theme.buttonHighlightColour },
    };
    for (const auto& c : cases)
    {
        const auto image = paintInto (80, 30, [&] (juce::Graphics& g) {
            // The red passed as background colour must be ignored in favour of the theme, or the
            // fill check would fail.
            lookAndFeel.drawButtonBackground (g, button, juce::Colours::red, c.highlighted, c.down);
        });
        EXPECT_TRUE (closeTo (image.getPixelAt (40, 15), c.expected)) << c.highlighted << c.down;
        EXPECT_LT (image.getPixelAt (40, 0).getBrightness(), c.expected.getBrightness()) << "darker outline";
        EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0) << "rounded corner";
    }
}

TEST_F (MainLookAndFeelTest, TextButtonTextColourPerState)
{
    // The toggle state chooses the colour, and a disabled button halves its alpha whichever colour
    // that is.
    const struct
    {
        bool enabled, toggled;
        juce::Colour expected;
    } cases[] = {
        { true, false, theme.buttonTextColour },
        { false, false, theme.buttonTextColour.withMultipliedAlpha (0.5f) },
        { true, true, theme.iconPressedColour },
        { false, true, theme.iconPressedColour.withMultipliedAlpha (0.5f) },
    };
    for (const auto& c : cases)
    {
        juce::TextButton button ("MWM");
        button.setSize (120, 30);
        button.setEnabled (c.enabled);
        button.setToggleState (c.toggled, juce::dontSendNotification);
        const auto image = paintInto (120, 30, [&] (juce::Graphics& g) {
            lookAndFeel.drawButtonText (g, button, false, false);
        });
        // Finds the text by its most opaque pixel, since its position depends on the font. The
        // tolerance is doubled because a stroke may not cover that pixel completely.
        EXPECT_TRUE (closeTo (mostOpaquePixel (image), c.expected, 6)) << c.enabled << c.toggled;
    }
}

TEST_F (MainLookAndFeelTest, ToggleButtonIsASwitchWithTextBesideIt)
{
    juce::ToggleButton button ("Show bubbles");
    button.setSize (200, 21);
    // Set on the button itself, so the check shows that the text takes the button's own colour and
    // not one from the theme.
    button.setColour (juce::ToggleButton::textColourId, juce::Colours::yellow);

    for (bool on : { false, true })
    {
        button.setToggleState (on, juce::dontSendNotification);
        const auto image = paintInto (200, 21, [&] (juce::Graphics& g) {
            lookAndFeel.drawToggleButton (g, button, false, false);
        });
        // For a height of 21 the thumb is centred at 10 when off and at 23 when on. The other
        // position must be fully transparent, since a switch has no filled track.
        const int thumbX = on ? 23 : 10;
        const int otherX = on ? 10 : 23;
        EXPECT_TRUE (closeTo (image.getPixelAt (thumbX, 10), juce::Colours::white)) << on;
        EXPECT_EQ (image.getPixelAt (otherX, 10).getAlpha(), 0) << on;
        // The track is 33 wide, so the columns from 34 up to 43, where the text area starts, must
        // be free.
        EXPECT_TRUE (columnsEmpty (image, 34, 43)) << "the text starts 10 px after the track";
        EXPECT_GE (firstColumnWithCoverage (image, 34), 43);
        // Cuts away the switch: its opaque white thumb would otherwise be found in place of the
        // text.
        auto text = image.getClippedImage ({ 43, 0, 157, 21 });
        EXPECT_TRUE (closeTo (mostOpaquePixel (text), juce::Colours::yellow, 6));
    }
}

TEST_F (MainLookAndFeelTest, TextEditorFillAndOutline)
{
    juce::TextEditor editor;
    editor.setSize (100, 30);
    const auto fill = paintInto (100, 30, [&] (juce::Graphics& g) {
        lookAndFeel.fillTextEditorBackground (g, 100, 30, editor);
    });
    EXPECT_TRUE (closeTo (fill.getPixelAt (50, 15), theme.textEditorBackgroundColour));
    EXPECT_EQ (fill.getPixelAt (50, 0).getAlpha(), 0) << "inset by one pixel";
    EXPECT_EQ (fill.getPixelAt (0, 15).getAlpha(), 0) << "inset by one pixel";

    const auto outline = paintInto (100, 30, [&] (juce::Graphics& g) {
        lookAndFeel.drawTextEditorOutline (g, 100, 30, editor);
    });
    // The line covers this row only in part, so the alpha is set aside and the colour gets a wider
    // tolerance.
    EXPECT_TRUE (closeTo (outline.getPixelAt (50, 1).withAlpha (1.0f), theme.textEditorOutlineColour, 10));
    EXPECT_EQ (outline.getPixelAt (50, 15).getAlpha(), 0);

    editor.setEnabled (false);
    const auto disabled = paintInto (100, 30, [&] (juce::Graphics& g) {
        lookAndFeel.drawTextEditorOutline (g, 100, 30, editor);
    });
    // All 100 columns are searched, so this covers the whole editor and not just the sampled edge.
    EXPECT_TRUE (columnsEmpty (disabled, 0, 100)) << "a disabled editor has no outline";
}

TEST_F (MainLookAndFeelTest, PopupMenuItemPerState)
{
    const juce::Rectangle<int> area (0, 0, 200, 24);
    // An empty Colour stands for nothing drawn. An inactive item ignores the highlight and halves
    // the alpha of its text. A tick colours the dot with or without the highlight; on a
    // highlighted item without a tick, the dot position shows the highlight itself.
    const struct
    {
        bool active, highlighted, ticked;
        juce::Colour background, dot, text;
    } cases[] = {
        { true, false, false, {}, {}, theme.secondaryTextColour },
        { true, true, false, theme.itemHighlightColour, theme.itemHighlightColour, theme.textColour },
        { false, true, false, {}, {}, theme.secondaryTextColour.withMultipliedAlpha (0.5f) },
        { false, false, false, {}, {}, theme.secondaryTextColour.withMultipliedAlpha (0.5f) },
        { true, false, true, {}, theme.iconPressedColour, theme.secondaryTextColour },
        { true, true, true, theme.itemHighlightColour, theme.iconPressedColour, theme.textColour },
    };
    for (const auto& c : cases)
    {
        const auto image = paintInto (200, 24, [&] (juce::Graphics& g) {
            lookAndFeel.drawPopupMenuItem (g, area, false, c.active, c.highlighted, c.ticked, false, "MWM", {},
                                           nullptr, nullptr);
        });
        const auto label = ::testing::Message() << c.active << c.highlighted << c.ticked;
        // Icon column: 1 + 5 px in, round(22 / 1.3) = 17 wide, centred at 14.5.
        EXPECT_TRUE (closeTo (image.getPixelAt (14, 12), c.dot)) << label;
        // Far to the right of the short text, so this pixel holds nothing but the background.
        EXPECT_TRUE (closeTo (image.getPixelAt (190, 12), c.background)) << label;
        // Starts where the icon column ends, at 1 + 5 + 17 = 23, so the tick's dot can't be
        // mistaken for text.
        const auto text = image.getClippedImage ({ 23, 4, 60, 16 });
        EXPECT_TRUE (closeTo (strongestInk (text, c.background), c.text, 8)) << label;
    }
}

TEST_F (MainLookAndFeelTest, PopupMenuSeparatorSubmenuArrowAndBackground)
{
    const auto separator = paintInto (100, 10, [&] (juce::Graphics& g) {
        // The item is also passed as active and highlighted. A separator must ignore both, so the
        // rows next to its line stay empty, and so does column 4, just before the line's start at
        // 5.
        lookAndFeel.drawPopupMenuItem (g, { 0, 0, 100, 10 }, true, true, true, false, false, {}, {}, nullptr, nullptr);
    });
    EXPECT_TRUE (closeTo (separator.getPixelAt (50, 4), theme.secondaryTextColour.withAlpha (0.5f)));
    EXPECT_EQ (separator.getPixelAt (50, 3).getAlpha(), 0);
    EXPECT_EQ (separator.getPixelAt (50, 5).getAlpha(), 0);
    EXPECT_EQ (separator.getPixelAt (4, 4).getAlpha(), 0);

    // The submenu arrow ends the text area, in the accent colour.
    const auto withSubmenu = paintInto (200, 24, [&] (juce::Graphics& g) {
        lookAndFeel.drawPopupMenuItem (g, { 0, 0, 200, 24 }, false, true, false, false, true, "Scale", {}, nullptr,
                                       nullptr);
    });
    // The clip keeps the last 30 columns, well clear of the label, so that the strongest pixel
    // belongs to the arrow.
    EXPECT_TRUE (closeTo (mostOpaquePixel (withSubmenu.getClippedImage ({ 170, 0, 30, 24 })), theme.iconColour, 8));

    const auto background = paintInto (100, 50, [&] (juce::Graphics& g) {
        lookAndFeel.drawPopupMenuBackground (g, 100, 50);
    });
    EXPECT_TRUE (closeTo (background.getPixelAt (50, 25), theme.menuBackgroundColour));
    EXPECT_TRUE (closeTo (background.getPixelAt (0, 25), theme.outlineColour));
    // The last pixel on both axes is checked, so the outline must reach the bottom right corner
    // without rounding.
    EXPECT_TRUE (closeTo (background.getPixelAt (99, 49), theme.outlineColour));
}

TEST_F (MainLookAndFeelTest, ComboBoxArrowPerState)
{
    for (bool enabled : { true, false })
    {
        juce::ComboBox box;
        box.setEnabled (enabled);
        const auto image = paintInto (120, 24, [&] (juce::Graphics& g) {
            lookAndFeel.drawComboBox (g, 120, 24, false, 0, 0, 120, 24, box);
        });
        // Asks the geometry for the arrow so that the sample follows its shape. Two pixels below
        // the top the arrow is still narrow and its edges blend with the background, hence the
        // wide tolerance of 40.
        const auto arrow = Geometry::comboBoxArrow (120, 24).getBounds();
        const auto tip = arrow.getCentre().withY (arrow.getY() + 2.0f);
        EXPECT_TRUE (closeTo (image.getPixelAt ((int) tip.x, (int) tip.y),
                              enabled ? theme.buttonTextColour : theme.accentColour, 40))
            << enabled;
        EXPECT_TRUE (closeTo (image.getPixelAt (20, 12), theme.comboBoxBackgroundColour)) << enabled;
        EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0) << "rounded, no outline";
    }
}

TEST_F (MainLookAndFeelTest, TooltipAndLinearSlider)
{
    const auto tooltip = paintInto (120, 24, [&] (juce::Graphics& g) {
        lookAndFeel.drawTooltip (g, "Save preset", 120, 24);
    });
    EXPECT_TRUE (closeTo (tooltip.getPixelAt (3, 3), theme.tooltipBackgroundColour));
    EXPECT_TRUE (closeTo (tooltip.getPixelAt (0, 0), theme.tooltipOutlineColour)) << "square corners";
    // The clip leaves out the border, which might differ from the background more than the text
    // does.
    EXPECT_TRUE (closeTo (strongestInk (tooltip.getClippedImage ({ 20, 4, 80, 16 }), theme.tooltipBackgroundColour),
                          theme.tooltipTextColour, 8));

    juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    slider.setSize (200, 21);
    const auto image = paintInto (200, 21, [&] (juce::Graphics& g) {
        // The position of 100 puts the thumb halfway between the ends at 10 and 190. Column 150 is
        // therefore clear of the thumb and shows the bare track.
        lookAndFeel.drawLinearSlider (g, 10, 0, 180, 21, 100.0f, 10.0f, 190.0f, juce::Slider::LinearHorizontal,
                                      slider);
    });
    EXPECT_TRUE (closeTo (image.getPixelAt (100, 10), juce::Colours::white)) << "thumb at the position";
    EXPECT_EQ (image.getPixelAt (150, 10).getAlpha(), 0) << "the track is only outlined";
    EXPECT_GT (image.getPixelAt (150, 1).getAlpha(), 128) << "track outline";
}

TEST_F (MainLookAndFeelTest, FrameworkBubbleIsTranslucentMenuBackground)
{
    // juce::BubbleComponent is abstract, so both content methods need a body before one can be
    // made. The content stays empty, as the drawing call is given its body rectangle directly.
    struct EmptyBubble : juce::BubbleComponent
    {
        void getContentSize (int& w, int& h) override { w = h = 0; }
        void paintContent (juce::Graphics&, int, int) override {}
    } bubble;
    const auto image = paintInto (120, 60, [&] (juce::Graphics& g) {
        lookAndFeel.drawBubble (g, bubble, { 60.0f, 58.0f }, { 10.0f, 5.0f, 100.0f, 40.0f });
    });
    EXPECT_TRUE (closeTo (image.getPixelAt (60, 25), theme.menuBackgroundColour.withAlpha (0.7f)));
    // The body ends at y 5 + 40 = 45 and the tip is at 58, so at row 50 just the arrow may have
    // ink: below the middle, but not at column 15.
    EXPECT_GT (image.getPixelAt (60, 50).getAlpha(), 0) << "the arrow reaches towards the tip";
    EXPECT_EQ (image.getPixelAt (15, 50).getAlpha(), 0);
}

TEST_F (MainLookAndFeelTest, CornerResizerStaysInItsCornerAndBrightensOnHover)
{
    // Adds up the alpha of all pixels, so that hovered and normal drawings can be compared as one
    // number, and checks on the way that the upper left half stays empty.
    const auto inkOf = [&] (bool mouseOver) {
        const auto image = paintInto (20, 20, [&] (juce::Graphics& g) {
            lookAndFeel.drawCornerResizer (g, 20, 20, mouseOver, false);
        });
        int total = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
            {
                const int alpha = image.getPixelAt (x, y).getAlpha();
                total += alpha;
                // The first visible line (i = 0.15) runs from (3, 21) to (21, 3).
                if (x + y < 20)
                {
                    // Points on the first line have x + y = 24. The limit of 20 leaves room for
                    // the line's thickness and its blended edge.
                    EXPECT_EQ (alpha, 0) << x << ", " << y;
                }
            }
        return total;
    };
    // The multiplication comes first, so the integer arithmetic keeps the factor at 1.5; 3 / 2 on
    // its own would be 1.
    EXPECT_GT (inkOf (true), inkOf (false) * 3 / 2);

    const auto frame = paintInto (50, 50, [&] (juce::Graphics& g) {
        lookAndFeel.drawResizableFrame (g, 50, 50, juce::BorderSize<int> (4));
    });
    EXPECT_TRUE (columnsEmpty (frame, 0, 50)) << "no frame";
}

TEST_F (MainLookAndFeelTest, ReadsTheThemeAtEveryPaint)
{
    // The look-and-feel was built by the fixture before this change, so a colour copied in its
    // constructor would show up as the old one.
    auto& writable = UiTheme::get();
    const auto saved = writable.buttonColour;
    writable.buttonColour = juce::Colour (0xff9c6f08);

    juce::TextButton button;
    button.setSize (40, 20);
    const auto image = paintInto (40, 20, [&] (juce::Graphics& g) {
        lookAndFeel.drawButtonBackground (g, button, {}, false, false);
    });
    // Put back as soon as the drawing is done, because later tests read the same theme object.
    writable.buttonColour = saved;
    EXPECT_TRUE (closeTo (image.getPixelAt (20, 10), juce::Colour (0xff9c6f08)));
}

//==============================================================================
TEST_F (MainLookAndFeelTest, TypefaceFollowsTheStyle)
{
    // The default sans-serif family, "Calibri" and "Carlito" must all end up as Carlito. There are
    // two faces, and italic has none of its own: bold with italic gives the bold one.
    const struct
    {
        juce::Font font;
        const char* style;
    } cases[] = {
        { juce::Font (16.0f, juce::Font::plain), "Regular" },
        { juce::Font (16.0f, juce::Font::bold), "Bold" },
        { juce::Font (16.0f, juce::Font::bold | juce::Font::italic), "Bold" },
        { juce::Font ("Calibri", 12.0f, juce::Font::plain), "Regular" },
        { juce::Font ("Calibri", 12.0f, juce::Font::bold), "Bold" },
        { juce::Font ("Carlito", 12.0f, juce::Font::bold), "Bold" },
    };
    for (const auto& c : cases)
    {
        const auto face = lookAndFeel.getTypefaceForFont (c.font);
        ASSERT_NE (face, nullptr);
        EXPECT_EQ (face->getName(), "Carlito") << c.font.toString();
        EXPECT_EQ (face->getStyle(), c.style) << c.font.toString();
    }

    // Whatever face the system finds for this family will do, as long as it isn't Carlito.
    const auto other = lookAndFeel.getTypefaceForFont (juce::Font ("DejaVu Sans", 12.0f, juce::Font::plain));
    ASSERT_NE (other, nullptr);
    EXPECT_NE (other->getName(), "Carlito") << "other families are the system's";
}

TEST_F (MainLookAndFeelTest, BoldTextIsDrawnBoldWhenTheLookAndFeelIsTheDefault)
{
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    // A face that was cached earlier would be returned without asking the new default
    // look-and-feel, so the cache is emptied before the fonts are made.
    juce::Typeface::clearTypefaceCache();
    const juce::Font plain (20.0f, juce::Font::plain);
    const juce::Font bold (20.0f, juce::Font::bold);
    EXPECT_EQ (plain.getTypefacePtr()->getStyle(), "Regular");
    EXPECT_EQ (bold.getTypefacePtr()->getStyle(), "Bold");
    // The width is measured as well, because a bold name with the plain face's metrics would pass
    // the style checks alone.
    EXPECT_GT (bold.getStringWidthFloat ("Vandrel"), plain.getStringWidthFloat ("Vandrel"));
    // The fixture destroys its look-and-feel after this body, so the global default must let go of
    // it first. Emptying the cache again keeps the faces resolved here from reaching later tests.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    juce::Typeface::clearTypefaceCache();
}
} // namespace
