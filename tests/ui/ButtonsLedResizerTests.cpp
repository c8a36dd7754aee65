/*
 * Checks the preset button, the tool-bar icon button, the LED and the corner resizer by painting
 * them into images or feeding them made-up mouse events. Painting tests start from a transparent
 * image and compare chosen pixels with colours from an untouched UiTheme, while the widgets read
 * the shared one, so both must agree whenever a test runs. The resizer tests drive press, drag and
 * release through one fixture, which records each reported scale and whether it was the final one.
 * The scale arithmetic is also tested on its own with values that are not finite.
 */
#include "tests/ui/WidgetTestSupport.h"
#include "ui/CustomResizer.h"
#include "ui/PresetButton.h"
#include "ui/ResizerScale.h"
#include "ui/SimpleLed.h"
#include "ui/ToolBarButton.h"
#include "ui/UiTheme.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace
{
using OrbekUI::UiTheme;
using vandrel::test::syntheticMouseEvent;

// Calls paintButton with the wanted state directly, so neither a mouse nor a window is needed. A
// juce::Image is a handle to shared pixels, so the returned one shows what was drawn through g.
template <typename ButtonType>
juce::Image paintButtonState (ButtonType& button, bool highlighted, bool down)
{
    juce::Image image (juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
    juce::Graphics g (image);
    button.paintButton (g, highlighted, down);
    return image;
}

/** Whether any pixel of the area is close to the colour (alpha included). */
bool areaHasColour (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance = 6)
{
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = image.getPixelAt (x, y);
            // The channels are promoted to int before subtracting, so a negative difference is
            // kept and std::abs gives the real distance.
            if (std::abs (p.getRed() - colour.getRed()) <= tolerance
                && std::abs (p.getGreen() - colour.getGreen()) <= tolerance
                && std::abs (p.getBlue() - colour.getBlue()) <= tolerance
                && std::abs (p.getAlpha() - colour.getAlpha()) <= tolerance)
                return true;
        }
    return false;
}

/** Equal within rounding of the renderer. */
::testing::AssertionResult closeColours (juce::Colour actual, juce::Colour expected, int tolerance = 3)
{
    // Returns an AssertionResult and not a bool, so a failing EXPECT_TRUE prints both colours.
    if (std::abs (actual.getRed() - expected.getRed()) <= tolerance
        && std::abs (actual.getGreen() - expected.getGreen()) <= tolerance
        && std::abs (actual.getBlue() - expected.getBlue()) <= tolerance
        && std::abs (actual.getAlpha() - expected.getAlpha()) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual.toDisplayString (true) << " is not "
                                         << expected.toDisplayString (true);
}

bool areaIsEmpty (const juce::Image& image, juce::Rectangle<int> area)
{
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y).getAlpha() != 0)
                return false;
    return true;
}

// Preset button -----------------------------------------------------------------

struct PresetButtonCase
{
    const char* name;
    bool highlighted;
    bool down;
    bool enabled;
    juce::Colour background;
    juce::Colour text;
    juce::Colour arrow;
};

// The text and arrow colours of a case may be translucent, so the test lays them over the
// background before comparing.
class PresetButtonTable : public ::testing::TestWithParam<PresetButtonCase>
{
};

TEST_P (PresetButtonTable, PaintsTheThemeColoursOfItsState)
{
    const auto& c = GetParam();
    OrbekUI::PresetButton button;
    button.setSize (220, 22);
    button.setButtonText ("MMMMMMMM");
    button.setEnabled (c.enabled);
    const auto image = paintButtonState (button, c.highlighted, c.down);

    // Inside the inset, away from the rounded corners, text and arrow.
    EXPECT_EQ (image.getPixelAt (150, 2), c.background);
    // The inset stays clear.
    EXPECT_EQ (image.getPixelAt (110, 0).getAlpha(), 0);
    // Solid glyph strokes in the text colour over the field, and the arrow's
    // middle at the right end.
    const auto textOver = c.background.overlaidWith (c.text);
    EXPECT_TRUE (areaHasColour (image, { 10, 4, 90, 14 }, textOver)) << c.name;
    // Unlike the text, the arrow is compared exactly, at a point well inside its shape where no
    // edge is blended.
    EXPECT_EQ (image.getPixelAt (209, 10), c.background.overlaidWith (c.arrow)) << c.name;
}

// A theme of its own, separate from UiTheme::get(), so expectations do not move when a test writes
// into the shared one. It is built on the first call and is therefore ready whenever the parameter
// tables are evaluated.
const UiTheme& defaults()
{
    static const UiTheme theme;
    return theme;
}

// Highlighting changes all three colours, pressing only the text, and disabling only halves the
// alpha of the text. The names become part of the test names, for which GoogleTest accepts only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P (
    States, PresetButtonTable,
    ::testing::Values (
        PresetButtonCase { "normal", false, false, true, defaults().presetButtonColour, defaults().accentColour,
                           defaults().iconColour },
        PresetButtonCase { "highlighted", true, false, true, defaults().presetButtonHighlightColour,
                           defaults().accentHighlightColour, defaults().textColour },
        PresetButtonCase { "down", false, true, true, defaults().presetButtonColour,
                           defaults().accentHighlightColour, defaults().iconColour },
        PresetButtonCase { "disabled", false, false, false, defaults().presetButtonColour,
                           defaults().accentColour.withMultipliedAlpha (0.5f), defaults().iconColour }),
    [] (const auto& info) { return std::string (info.param.name); });

// The indents come to 2 + 2 = 4 pixels on each side, which uses up the whole width of 8.
TEST (PresetButton, TooNarrowForItsIndentsDrawsNoText)
{
    OrbekUI::PresetButton button;
    // Indents of 2 + 8 / 2 / 2 on each side leave no width for text.
    button.setSize (8, 22);
    button.setButtonText ("MMMMMMMM");
    const auto image = paintButtonState (button, false, false);
    EXPECT_EQ (image.getPixelAt (4, 2), defaults().presetButtonColour);
    // Only the field and the arrow's colour blended over it appear.
    const auto arrow = defaults().presetButtonColour.overlaidWith (defaults().iconColour);
    EXPECT_TRUE (areaHasColour (image, image.getBounds(), arrow, 1));
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto p = image.getPixelAt (x, y);
            // The accent colour is bluish, while the field and the arrow are close to grey. Blue
            // exceeding red by more than 20 therefore marks a trace of text, even a faint one.
            ASSERT_FALSE (p.getBlue() > p.getRed() + 20) << "accent-coloured pixel at " << x << ", " << y;
        }
}

TEST (PresetButton, ALongNameStopsShortOfTheArrow)
{
    OrbekUI::PresetButton button;
    button.setSize (220, 22);
    button.setButtonText ("MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM");
    const auto image = paintButtonState (button, false, false);
    // The arrow's left corner lies at 203.5; the accent-coloured text ends
    // before it, while the arrow itself is grey.
    EXPECT_TRUE (areaHasColour (image, { 150, 4, 50, 14 }, defaults().presetButtonColour.overlaidWith (defaults().accentColour), 40));
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 202; x < image.getWidth(); ++x)
        {
            const auto p = image.getPixelAt (x, y);
            ASSERT_FALSE (p.getBlue() > p.getRed() + 20) << "text under the arrow at " << x << ", " << y;
        }
}

TEST (PresetButton, FollowsAColourTheProductWritesIntoTheTheme)
{
    auto& theme = UiTheme::get();
    const auto saved = theme.presetButtonColour;
    // Written before the button is created and put back right after painting. The comparison uses
    // the finished image, so it does not need the changed theme.
    theme.presetButtonColour = juce::Colour (0xff336699);
    OrbekUI::PresetButton button;
    button.setSize (220, 22);
    const auto image = paintButtonState (button, false, false);
    theme.presetButtonColour = saved;
    EXPECT_EQ (image.getPixelAt (150, 2), juce::Colour (0xff336699));
}

// Tool-bar button ---------------------------------------------------------------

/** A 30-pixel strip of 15 icons in which only icon 3 is drawn: a full square. */
juce::Image stripWithIconThree()
{
    juce::Image strip (juce::Image::ARGB, 30, 450, true);
    juce::Graphics g (strip);
    g.setColour (juce::Colours::red);
    // Icons are stacked from top to bottom, so icon 3 starts at 3 x 30 = 90. Red is used because
    // no face colour should look like it.
    g.fillRect (0, 90, 30, 30);
    return strip;
}

TEST (ToolBarButton, WithoutAStripDrawsNothing)
{
    OrbekUI::ToolBarButton button;
    button.setSize (22, 22);
    // Highlighted and pressed are both set, so the test also rules out a background drawn for
    // those states.
    EXPECT_TRUE (areaIsEmpty (paintButtonState (button, true, true), { 0, 0, 22, 22 }));
}

TEST (ToolBarButton, DrawsItsIconStretchedInsideTheInsetsOverAShadow)
{
    OrbekUI::ToolBarButton button;
    button.setSize (22, 22);
    button.setIconStrip (stripWithIconThree());
    // The square for icon 2 in the strip is empty, so nothing may appear; a wrong row offset would
    // bring in part of icon 3.
    button.setIconIndex (2);
    EXPECT_TRUE (areaIsEmpty (paintButtonState (button, false, false), { 0, 0, 22, 22 }));

    button.setIconIndex (3);
    const auto image = paintButtonState (button, false, false);
    const auto face = defaults().iconColour;
    // With insets of one pixel, the 30-pixel icon is fitted into 22 - 2 = 20 pixels, covering 1 to
    // 20 in both directions. The shadow lies one pixel further right and down, so it alone reaches
    // 21.
    EXPECT_EQ (image.getPixelAt (1, 1), face);
    EXPECT_EQ (image.getPixelAt (20, 20), face);
    EXPECT_EQ (image.getPixelAt (0, 10).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (10, 0).getAlpha(), 0);
    // One pixel right and below the icon only the shadow shows.
    EXPECT_TRUE (closeColours (image.getPixelAt (21, 21), juce::Colours::black.withAlpha (0.6f)));
    // Only the alpha of the icon counts: its red never shows.
    EXPECT_NE (image.getPixelAt (10, 10), juce::Colours::red);
}

struct FaceCase
{
    const char* name;
    bool enabled;
    bool active;
    bool highlighted;
    bool down;
    juce::Colour face;
};

class ToolBarFaceTable : public ::testing::TestWithParam<FaceCase>
{
};

TEST_P (ToolBarFaceTable, ColoursTheIconByState)
{
    const auto& c = GetParam();
    OrbekUI::ToolBarButton button;
    button.setSize (22, 22);
    button.setIconStrip (stripWithIconThree());
    button.setIconIndex (3);
    button.setEnabled (c.enabled);
    button.setActive (c.active);
    EXPECT_EQ (button.getFaceColour (c.highlighted, c.down), c.face);

    const auto image = paintButtonState (button, c.highlighted, c.down);
    // Over the shadow of the neighbouring pixel, the face at its own alpha.
    EXPECT_TRUE (closeColours (image.getPixelAt (10, 10), juce::Colours::black.withAlpha (0.6f).overlaidWith (c.face)))
        << c.name;
}

// The rows fix the precedence: disabled beats everything, then pressed, then hovered, then active.
// "activePressed" is pressed without being highlighted, so pressed must not depend on the hover
// flag.
INSTANTIATE_TEST_SUITE_P (
    States, ToolBarFaceTable,
    ::testing::Values (FaceCase { "normal", true, false, false, false, defaults().iconColour },
                       FaceCase { "hovered", true, false, true, false, defaults().iconHoverColour },
                       FaceCase { "pressed", true, false, true, true, defaults().iconPressedColour },
                       FaceCase { "active", true, true, false, false, defaults().iconActiveColour },
                       FaceCase { "activeHovered", true, true, true, false, defaults().iconHoverColour },
                       FaceCase { "activePressed", true, true, false, true, defaults().iconPressedColour },
                       FaceCase { "disabled", false, false, false, false, defaults().iconColour.withAlpha (0.3f) },
                       FaceCase { "disabledActivePressed", false, true, true, true,
                                  defaults().iconColour.withAlpha (0.3f) }),
    [] (const auto& info) { return std::string (info.param.name); });

// LED -----------------------------------------------------------------------------

juce::Image ledImage()
{
    // Two square frames on top of each other: the upper one is the off state, the lower one the on
    // state. They differ only in green.
    juce::Image image (juce::Image::ARGB, 10, 20, true);
    juce::Graphics g (image);
    g.setColour (juce::Colour (0xff202020));
    g.fillRect (0, 0, 10, 10);
    g.setColour (juce::Colour (0xff20e020));
    g.fillRect (0, 10, 10, 10);
    return image;
}

struct LedCase
{
    float requested;
    float stored;
};

class LedTable : public ::testing::TestWithParam<LedCase>
{
};

TEST_P (LedTable, BlendsTheOnFrameOverTheOffFrameByLevel)
{
    OrbekUI::SimpleLed led;
    led.setImage (ledImage());
    led.setSize (30, 30);
    led.setLevel (GetParam().requested);
    EXPECT_FLOAT_EQ (led.getLevel(), GetParam().stored);

    const auto pixel = vandrel::test::paintToImage (led).getPixelAt (15, 15);
    // At level 0.5 the expected green is halfway between 32 and 224, that is 128. Green is the
    // channel to compare because red and blue are the same in both frames. Alpha must stay at 255,
    // so the blend may not let the background through.
    const auto expected = juce::Colour (0xff202020).interpolatedWith (juce::Colour (0xff20e020), GetParam().stored);
    EXPECT_NEAR (pixel.getGreen(), expected.getGreen(), 2);
    EXPECT_EQ (pixel.getAlpha(), 255);
}

// Levels outside 0 to 1 are stored at the nearer end. NaN has no nearer end and is stored as 0.
INSTANTIATE_TEST_SUITE_P (Levels, LedTable,
                          ::testing::Values (LedCase { 0.0f, 0.0f }, LedCase { 0.5f, 0.5f }, LedCase { 1.0f, 1.0f },
                                             LedCase { 7.0f, 1.0f }, LedCase { -3.0f, 0.0f },
                                             LedCase { std::numeric_limits<float>::quiet_NaN(), 0.0f }));

TEST (SimpleLed, WithoutAnImagePaintsNothing)
{
    OrbekUI::SimpleLed led;
    led.setSize (10, 10);
    // Full level, so that a blank result cannot be explained by the LED being off.
    led.setLevel (1.0f);
    EXPECT_TRUE (areaIsEmpty (vandrel::test::paintToImage (led), { 0, 0, 10, 10 }));
}

// Resizer -------------------------------------------------------------------------

/** A resizer at the corner of an 800 x 400 target, recording what it reports. */
class ResizerTest : public ::testing::Test
{
protected:
    struct Report
    {
        float scale;
        bool finished;
    };

    // The callback stores into reports through this, so the recorded list belongs to the fixture
    // and starts empty for each test.
    ResizerTest()
    {
        target->setBounds (0, 0, 800, 400);
        resizer = std::make_unique<OrbekUI::CustomResizer> (target.get(), [this] (float scale, bool finished)
                                                            { reports.push_back ({ scale, finished }); });
        resizer->setBounds (780, 380, 20, 20);
    }

    void press() { resizer->mouseDown (event ({ 10.0f, 10.0f }, false)); }
    // dx and dy are measured from the press at (10, 10), not from the previous drag event. Two
    // calls with 80 and 160 thus mean 160 in total, not 240.
    void dragBy (float dx, float dy) { resizer->mouseDrag (event ({ 10.0f + dx, 10.0f + dy }, true)); }
    // The release carries the position of the press. A final scale that matches the last drag must
    // therefore have been remembered and not worked out from this event.
    void release() { resizer->mouseUp (event ({ 10.0f, 10.0f }, true)); }

    juce::MouseEvent event (juce::Point<float> position, bool dragged)
    {
        return syntheticMouseEvent (*resizer, position, { 10.0f, 10.0f }, dragged);
    }

    std::unique_ptr<juce::Component> target = std::make_unique<juce::Component>();
    std::unique_ptr<OrbekUI::CustomResizer> resizer;
    std::vector<Report> reports;
};

TEST_F (ResizerTest, ReportsTheSmallerOfTheTwoDirections)
{
    press();
    dragBy (40.0f, 10.0f);
    ASSERT_EQ (reports.size(), 1u);
    // Horizontally 1 + 40 / 800 = 1.05, vertically 1 + 10 / 400 = 1.025; the smaller one is
    // reported.
    EXPECT_FLOAT_EQ (reports[0].scale, 1.025f);
    EXPECT_FALSE (reports[0].finished);
}

struct DragCase
{
    const char* name;
    float startScale;
    float dx;
    float dy;
    float expected;
};

class ResizerDragTable : public ResizerTest,
                         public ::testing::WithParamInterface<DragCase>
{
};

TEST_P (ResizerDragTable, KeepsTheScaleWithinTheThemesRange)
{
    const auto& c = GetParam();
    // The start scale is taken from the target's transform when the press arrives, so the
    // transform has to be set before press().
    target->setTransform (juce::AffineTransform::scale (c.startScale));
    press();
    dragBy (c.dx, c.dy);
    release();
    ASSERT_EQ (reports.size(), 2u);
    EXPECT_NEAR (reports[0].scale, c.expected, 1e-5f);
    EXPECT_NEAR (reports[1].scale, c.expected, 1e-5f);
    EXPECT_TRUE (reports[1].finished);
}

INSTANTIATE_TEST_SUITE_P (Drags, ResizerDragTable,
                          ::testing::Values (DragCase { "farUpLeft", 1.0f, -5000.0f, -5000.0f, 0.75f },
                                             DragCase { "farDownRight", 1.0f, 5000.0f, 5000.0f, 2.0f },
                                             DragCase { "fromZoomed", 1.5f, 80.0f, 80.0f, 1.65f },
                                             DragCase { "noMove", 1.25f, 0.0f, 0.0f, 1.25f },
                                             DragCase { "zoomBeyondRangeStartsAtTheEdge", 3.0f, 0.0f, 0.0f, 2.0f }),
                          [] (const auto& info) { return std::string (info.param.name); });

// The scale at the press remains the base of each sum; only the factor on the movement comes from
// the previous step. Height would give 1.2 and 1.44 here, so the width decides both times.
TEST_F (ResizerTest, EachStepScalesByTheScaleOfTheStepBefore)
{
    press();
    dragBy (80.0f, 80.0f); // 1 + 1 x 80 / 800 = 1.1
    dragBy (160.0f, 160.0f); // 1 + 1.1 x 160 / 800 = 1.22
    release();
    ASSERT_EQ (reports.size(), 3u);
    EXPECT_NEAR (reports[0].scale, 1.1f, 1e-5f);
    EXPECT_NEAR (reports[1].scale, 1.22f, 1e-5f);
    EXPECT_NEAR (reports[2].scale, 1.22f, 1e-5f);
    EXPECT_TRUE (reports[2].finished);
    EXPECT_FLOAT_EQ (resizer->getCurrentScale(), 1.22f);
}

TEST_F (ResizerTest, AReleaseWithoutAnAcceptedPressReportsNothing)
{
    release();
    EXPECT_TRUE (reports.empty());
    dragBy (100.0f, 100.0f);
    EXPECT_TRUE (reports.empty());

    // A press and release without a drag still reports the start scale once, as final. The second
    // release finds no press in progress and adds nothing.
    press();
    release();
    release();
    ASSERT_EQ (reports.size(), 1u);
    EXPECT_FLOAT_EQ (reports[0].scale, 1.0f);
}

// The resizer has to notice that its target is gone. The press is then not accepted, so the drag
// and the release that follow are ignored too.
TEST_F (ResizerTest, ATargetDeletedBeforeThePressIsIgnored)
{
    target.reset();
    press();
    dragBy (100.0f, 100.0f);
    release();
    EXPECT_TRUE (reports.empty());
}

TEST_F (ResizerTest, ATargetDeletedDuringTheDragStillGetsTheLastScaleOnRelease)
{
    press();
    dragBy (80.0f, 80.0f);
    target.reset();
    // Without the target there is no size to divide by, so this drag reports nothing and the 1.1
    // from before stays the last scale.
    dragBy (400.0f, 400.0f);
    release();
    ASSERT_EQ (reports.size(), 2u);
    EXPECT_NEAR (reports[1].scale, 1.1f, 1e-5f);
    EXPECT_TRUE (reports[1].finished);
}

TEST_F (ResizerTest, ATargetWithoutSizeGivesNoScale)
{
    // The height alone would give a usable scale of 1.025 for the first drag, but a width of 0
    // rules out any result. Both drags are skipped, and the release reports the unchanged start
    // scale.
    target->setBounds (0, 0, 0, 400);
    press();
    dragBy (40.0f, 10.0f);
    dragBy (0.0f, 10.0f);
    release();
    ASSERT_EQ (reports.size(), 1u);
    EXPECT_FLOAT_EQ (reports[0].scale, 1.0f);
    EXPECT_TRUE (reports[0].finished);
}

TEST_F (ResizerTest, ADegenerateTransformStartsFromAScaleInRange)
{
    // A scale of 0 is below the range, so the press starts from the lower limit of 0.75.
    target->setTransform (juce::AffineTransform::scale (0.0f));
    press();
    release();
    ASSERT_EQ (reports.size(), 1u);
    EXPECT_FLOAT_EQ (reports[0].scale, 0.75f);
}

TEST (ResizerScale, NonFiniteDragsGiveNoScale)
{
    const UiTheme theme;
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE (OrbekUI::scaleForCornerDrag (1.0f, 1.0f, 40.0f, 10.0f, 0, 400, theme).has_value());
    EXPECT_FALSE (OrbekUI::scaleForCornerDrag (1.0f, 1.0f, 0.0f, 0.0f, 0, 0, theme).has_value());
    EXPECT_FALSE (OrbekUI::scaleForCornerDrag (1.0f, 1.0f, nan, 10.0f, 800, 400, theme).has_value());
    // Minus infinity is the smaller direction and could have been limited to 0.75. It is refused
    // all the same, so bad input leads to no scale and not to a jump to the limit.
    EXPECT_FALSE (OrbekUI::scaleForCornerDrag (1.0f, 1.0f, inf, -inf, 800, 400, theme).has_value());
    EXPECT_FALSE (OrbekUI::scaleForCornerDrag (nan, 1.0f, 0.0f, 0.0f, 800, 400, theme).has_value());
    EXPECT_FLOAT_EQ (*OrbekUI::scaleForCornerDrag (1.0f, 1.0f, 40.0f, 10.0f, 800, 400, theme), 1.025f);
    // The result is the square root of the magnitude: 1.5 x 1.5 = 2.25 gives 1.5, and the sign of
    // -4 is dropped before taking the root, giving 2.
    EXPECT_FLOAT_EQ (OrbekUI::scaleOfTransform (2.25), 1.5f);
    EXPECT_FLOAT_EQ (OrbekUI::scaleOfTransform (-4.0), 2.0f);
}

TEST_F (ResizerTest, ShowsTheCornerResizeCursor)
{
    // The resize cursor is expected before any mouseEnter, so it has to be set when the resizer is
    // created.
    EXPECT_EQ (resizer->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::BottomRightCornerResizeCursor));
    resizer->mouseExit (event ({ 10.0f, 10.0f }, false));
    EXPECT_EQ (resizer->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
    resizer->mouseEnter (event ({ 10.0f, 10.0f }, false));
    EXPECT_EQ (resizer->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::BottomRightCornerResizeCursor));
}
} // namespace
