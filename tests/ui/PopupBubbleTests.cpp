/*
 * Checks how a popup bubble counts down, fades, is placed and is painted, from plain arithmetic up
 * to mouse events on a control. The first tests drive the fade state and the layout functions
 * directly with numbers. The fixture tests send mouse calls to a handler, which creates or updates
 * a bubble inside a holder component, and then call the bubble's timer callback by hand. Timer
 * ticks and the clock are separate: ticks move the fade, while the clock decides whether a hover
 * may open a new bubble. The last tests build the bubble component without a handler to check its
 * scale, font and pixels.
 */
#include "tests/ui/WidgetTestSupport.h"
#include "ui/BubbleFade.h"
#include "ui/BubbleLayout.h"
#include "ui/PopupBubbleComponent.h"
#include "ui/PopupBubbleHandler.h"

#include <gtest/gtest.h>

namespace
{
using OrbekUI::BubbleFade;
using OrbekUI::BubbleTiming;
using Step = OrbekUI::BubbleFade::Step;
namespace Placement = OrbekUI::BubblePlacement;

// One step of simulated time. Passing the real timer interval makes the tick counts below match
// what the running timer would need.
constexpr int tick = BubbleTiming::timerIntervalMs;

/** Ticks until the step is no longer `while`, counting the tick that ended it. */
int ticksWhile (BubbleFade& fade, Step whileStep, Step& ended)
{
    // The bound turns a step that never ends into a result of -1 after 9999 ticks, so the test
    // fails instead of hanging. The step is stored on each pass, so the caller can check which one
    // ended the run.
    for (int n = 1; n < 10000; ++n)
        if ((ended = fade.tick (tick)) != whileStep)
            return n;
    return -1;
}

// One timing pair and the tick counts it must give. Both counts include the tick that reports the
// next step, so together they are the bubble's whole life in ticks.
struct FadeCase
{
    // Becomes the test's name suffix, so it must be unique in the table and hold only characters
    // that GoogleTest accepts there.
    const char* name;
    int displayMs;
    int fadeMs;
    int ticksToFadeStart;
    int ticksOfFade;
};

class BubbleFadeTable : public ::testing::TestWithParam<FadeCase>
{
};

TEST_P (BubbleFadeTable, CountsDownThenFadesOut)
{
    const auto& c = GetParam();
    BubbleFade fade;
    fade.setFadeTime (c.fadeMs);
    fade.setDisplayTime (c.displayMs);

    Step ended {};
    // The remaining time is used up in whole ticks, so the count rounds up: 31 ms needs two ticks
    // of 30 ms, while 30 ms needs just one.
    EXPECT_EQ (ticksWhile (fade, Step::countingDown, ended), c.ticksToFadeStart);
    EXPECT_EQ (ended, Step::fadeStarts);
    // The tick that ends the count-down takes no opacity away; the first loss comes with the next
    // tick.
    EXPECT_FLOAT_EQ (fade.getAlpha(), 1.0f);

    // At 0.12 per tick, eight ticks leave 0.04 and the ninth ends the fade, hence 9.
    EXPECT_EQ (ticksWhile (fade, Step::fading, ended), c.ticksOfFade);
    EXPECT_EQ (ended, Step::fadedOut);
}

INSTANTIATE_TEST_SUITE_P (Timings, BubbleFadeTable,
                          ::testing::Values (
                              // 2000 ms: 66 ticks leave 20 ms, the 67th ends it; 0.12 per tick.
                              FadeCase { "hover", BubbleTiming::displayTimeMs, BubbleTiming::fadeTimeMs, 67, 9 },
                              FadeCase { "exit", BubbleTiming::exitDisplayTimeMs, BubbleTiming::fadeTimeMs, 4, 9 },
                              FadeCase { "ownDefaultFade", BubbleTiming::displayTimeMs,
                                         BubbleTiming::bubbleDefaultFadeTimeMs, 67, 7 },
                              FadeCase { "oneTick", 30, BubbleTiming::fadeTimeMs, 1, 9 },
                              FadeCase { "justOverOneTick", 31, BubbleTiming::fadeTimeMs, 2, 9 }),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (BubbleFade, StaysSteadyWithoutADisplayTime)
{
    BubbleFade fade;
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ (fade.tick (tick), Step::steady);
    EXPECT_FLOAT_EQ (fade.getOpacity(), 1.0f);
    // Alpha is -1 while no fade runs, a value outside the 0 to 1 range of a real fade. Opacity
    // reports 1 in that state, so the two getters can't be swapped.
    EXPECT_FLOAT_EQ (fade.getAlpha(), -1.0f);
}

TEST (BubbleFade, LosesAFixedShareOfOpacityPerTick)
{
    BubbleFade fade;
    fade.setFadeTime (BubbleTiming::fadeTimeMs);
    // A display time of one tick makes the very next tick start the fade, which keeps the
    // arithmetic below short.
    fade.setDisplayTime (tick);
    ASSERT_EQ (fade.tick (tick), Step::fadeStarts);
    ASSERT_EQ (fade.tick (tick), Step::fading);
    EXPECT_NEAR (fade.getOpacity(), 0.88f, 1e-6f);
    ASSERT_EQ (fade.tick (tick), Step::fading);
    EXPECT_NEAR (fade.getOpacity(), 0.76f, 1e-6f);
}

TEST (BubbleFade, OnlyKeepVisibleStopsAFade)
{
    BubbleFade fade;
    fade.setFadeTime (BubbleTiming::fadeTimeMs);
    fade.setDisplayTime (tick);
    fade.tick (tick);
    fade.tick (tick);
    ASSERT_TRUE (fade.isFading());

    // Both the fade and the count-down are cleared. If time were left over, the next tick would
    // count down instead of reporting a steady bubble.
    fade.keepVisible();
    EXPECT_FALSE (fade.isFading());
    EXPECT_EQ (fade.getRemainingMs(), 0);
    EXPECT_EQ (fade.tick (tick), Step::steady);
}

TEST (BubbleFade, ANewCountDownDuringAFadeNeitherStopsNorBrightensIt)
{
    BubbleFade fade;
    fade.setFadeTime (BubbleTiming::fadeTimeMs);
    fade.setDisplayTime (tick);
    fade.tick (tick);
    fade.tick (tick);

    // The mouse leaves while the bubble fades: the short count-down ends in
    // the middle of the fade, which must go on from where it is.
    fade.setDisplayTime (BubbleTiming::exitDisplayTimeMs);
    float previous = fade.getOpacity();
    int ticks = 0;
    Step step {};
    // The tick that reports the end leaves the loop before it is counted. One fading tick before
    // the loop, seven inside it and the final one make nine. The limit of 100 stops a fade that
    // never ends.
    while ((step = fade.tick (tick)) != Step::fadedOut && ticks < 100)
    {
        ++ticks;
        // The short count-down runs out inside this loop, so a fade restarted at that moment would
        // jump back to full opacity and fail here.
        EXPECT_LT (fade.getOpacity(), previous) << "tick " << ticks;
        previous = fade.getOpacity();
    }
    EXPECT_EQ (step, Step::fadedOut);
    EXPECT_EQ (ticks, 7); // 9 ticks of fade in all, 1 already gone before
}

struct PlacementCase
{
    int placement;
    juce::Rectangle<int> expected;
};

class BubblePlacementTable : public ::testing::TestWithParam<PlacementCase>
{
};

// The bubble is 60 by 27 with a gap of 12. Above gives y = 300 - 27 - 12 = 261, and left gives x =
// 200 - 60 - 12 = 128. The other axis is centred: x = 200 + 50 - 30 = 220, y = 300 + 20 - 13 =
// 307.
TEST_P (BubblePlacementTable, PlacesBesideTheTarget)
{
    const juce::Rectangle<int> target (200, 300, 100, 40);
    EXPECT_EQ (OrbekUI::placeBubble (GetParam().placement, target, 60, 27, 12), GetParam().expected);
}

// The codes 9 and -1 match no named placement and must fall back to centred, which ignores the
// gap.
INSTANTIATE_TEST_SUITE_P (Codes, BubblePlacementTable,
                          ::testing::Values (PlacementCase { Placement::above, { 220, 261, 60, 27 } },
                                             PlacementCase { Placement::below, { 220, 352, 60, 27 } },
                                             PlacementCase { Placement::left, { 128, 307, 60, 27 } },
                                             PlacementCase { Placement::right, { 312, 307, 60, 27 } },
                                             PlacementCase { Placement::centred, { 220, 307, 60, 27 } },
                                             PlacementCase { 9, { 220, 307, 60, 27 } },
                                             PlacementCase { -1, { 220, 307, 60, 27 } }));

TEST (BubbleLayout, OddSizesTruncateTowardZero)
{
    // With no gap, x is the target's right edge, -11 + 31 = 20. The bubble's width of 41 plays no
    // part on this side.
    const auto bounds = OrbekUI::placeBubble (Placement::right, { -11, -7, 31, 15 }, 41, 27, 0);
    // ty + th/2 - height/2 = -7 + 7 - 13
    EXPECT_EQ (bounds, juce::Rectangle<int> (20, -13, 41, 27));
}

TEST (BubbleLayout, GapFollowsTheScaleTruncated)
{
    EXPECT_EQ (OrbekUI::bubbleGap (12, 1.0f), 12);
    EXPECT_EQ (OrbekUI::bubbleGap (12, 1.5f), 18);
    EXPECT_EQ (OrbekUI::bubbleGap (5, 1.25f), 6);
}

TEST (BubbleLayout, ContentGrowsWithTheTextAndHasOneAndAHalfLines)
{
    const juce::Font font (18.0f);
    const auto shortSize = OrbekUI::bubbleContentSize (font, "1");
    const auto longSize = OrbekUI::bubbleContentSize (font, "-12.5 dB");
    // The height is one and a half times the font height, 18 x 1.5 = 27, whatever the text.
    EXPECT_EQ (shortSize.y, 27);
    EXPECT_EQ (longSize.y, 27);
    EXPECT_GT (shortSize.x, 18);
    EXPECT_GT (longSize.x, shortSize.x + 20);
    // Empty text still gets a width of 18, so the measured text width is not the whole content
    // width.
    EXPECT_EQ (OrbekUI::bubbleContentSize (font, {}).x, 18);
}

/** A control with a bubble whose text and mouse-over state the test sets. */
class BubbleControl : public juce::Component,
                      public OrbekUI::PopupBubbleHandler
{
public:
    juce::String text { "1.0 dB" };
    bool mouseOver = true;

protected:
    juce::Component* getBubbleComponent() override { return this; }
    juce::String getBubbleText() override { return text; }
    bool isMouseOverBubbleComponent() override { return mouseOver; }
};

/** A control inside a holder that takes its bubbles, so no window opens, and a
    clock the test moves. */
class BubbleHandlerTest : public ::testing::Test
{
protected:
    // The holder has to be set as bubble parent before any mouse call, since the bubble is created
    // by those calls.
    BubbleHandlerTest()
    {
        holder.setBounds (0, 0, 400, 300);
        control.setBounds (100, 100, 50, 50);
        holder.addAndMakeVisible (control);
        control.setPopupBubbleParent (&holder);
        control.setPopupBubbleClock (clock.function());
    }

    // Null when no bubble is open. A timer callback can remove the bubble, so fetch the pointer
    // again after each tick rather than keeping it.
    OrbekUI::PopupBubbleComponent* bubble() const { return control.getPopupBubble(); }

    /** Timer ticks until the bubble is gone; -1 if it never goes. */
    int ticksUntilGone (int limit = 1000)
    {
        for (int n = 1; n <= limit; ++n)
        {
            if (bubble() == nullptr)
                return -1;
            bubble()->timerCallback();
            // The clock moves after the callback, so a bubble removed by this tick was removed one
            // tick before the time the clock now shows.
            clock.nowMs += tick;
            if (bubble() == nullptr)
                return n;
        }
        return -1;
    }

    void runTicks (int n)
    {
        // Stops early once the bubble has gone, so callers that rely on it still being open must
        // assert that afterwards.
        for (int i = 0; i < n && bubble() != nullptr; ++i)
        {
            bubble()->timerCallback();
            clock.nowMs += tick;
        }
    }

    // Declared before the control so that it is destroyed after it: the control's bubble is a
    // child of the holder and is removed when the control goes.
    juce::Component holder;
    BubbleControl control;
    vandrel::test::ManualClock clock;
};

TEST_F (BubbleHandlerTest, AControlWithoutPlacementNeverShowsABubble)
{
    // Enabling has no effect while no placement is set, so neither a hover nor a press opens
    // anything.
    control.setPopupBubbleEnabled (true);
    EXPECT_FALSE (control.isPopupBubbleEnabled());
    control.bubbleMouseMove();
    control.bubbleMouseDown();
    control.bubbleMouseUp();
    EXPECT_EQ (bubble(), nullptr);
}

TEST_F (BubbleHandlerTest, SettingAPlacementEnablesAndPlacesTheBubble)
{
    control.setPopupBubblePlacement (Placement::below, 12);
    EXPECT_TRUE (control.isPopupBubbleEnabled());

    control.bubbleMouseMove();
    ASSERT_NE (bubble(), nullptr);
    EXPECT_EQ (bubble()->getParentComponent(), &holder);
    EXPECT_TRUE (bubble()->isVisible());
    EXPECT_EQ (bubble()->getText(), "1.0 dB");
    EXPECT_EQ (bubble()->getFade().getRemainingMs(), BubbleTiming::displayTimeMs);
    // The handler gives the bubble its own fade time, which replaces the default that a bubble
    // built directly starts with.
    EXPECT_EQ (bubble()->getFade().getFadeTimeMs(), BubbleTiming::fadeTimeMs);
    EXPECT_FLOAT_EQ (bubble()->getScale(), 1.0f);
    // 12 pixels under the control's bottom edge, centred on it.
    EXPECT_EQ (bubble()->getY(), 162);
    // The width depends on the measured text, and halving an odd width can shift the centre by a
    // pixel.
    EXPECT_NEAR (bubble()->getBounds().getCentreX(), 125, 1);
    EXPECT_EQ (bubble()->getContentArea().getPosition(), juce::Point<int> (0, 0));
    EXPECT_EQ (bubble()->getContentArea().getWidth(), bubble()->getWidth());
}

TEST_F (BubbleHandlerTest, DisablingRemovesAnOpenBubbleAtOnce)
{
    control.setPopupBubblePlacement (Placement::below, 12);
    control.bubbleMouseMove();
    ASSERT_NE (bubble(), nullptr);
    control.setPopupBubbleEnabled (false);
    EXPECT_EQ (bubble(), nullptr);
    // The one child left is the control itself, so the bubble has really left the holder.
    EXPECT_EQ (holder.getNumChildComponents(), 1);

    control.setPopupBubbleEnabled (true);
    // Moves past the 50 ms reshow delay; without it the hover below would be refused because a
    // bubble was just removed.
    clock.nowMs += 100;
    control.bubbleMouseMove();
    ASSERT_NE (bubble(), nullptr);

    // Removing the placement closes the bubble and disables the feature, and enabling alone can't
    // bring it back.
    control.setPopupBubblePlacement (Placement::none, 0);
    EXPECT_EQ (bubble(), nullptr);
    EXPECT_FALSE (control.isPopupBubbleEnabled());
    control.setPopupBubbleEnabled (true);
    EXPECT_FALSE (control.isPopupBubbleEnabled());
}

TEST_F (BubbleHandlerTest, AnOpenBubbleTakesANewPlacement)
{
    control.setPopupBubblePlacement (Placement::below, 12);
    control.bubbleMouseDown();
    control.setPopupBubblePlacement (Placement::above, 4);
    ASSERT_NE (bubble(), nullptr);
    EXPECT_EQ (bubble()->getPlacement(), Placement::above);
    EXPECT_EQ (bubble()->getDistance(), 4);
    // The new placement is stored at once; the position is checked after a drag has updated the
    // open bubble. The control's top is at 100, so the bubble must end at 96.
    control.bubbleMouseDrag();
    EXPECT_EQ (bubble()->getBottom(), 100 - 4);
}

TEST_F (BubbleHandlerTest, HoverShowsCountsDownAndFadesOut)
{
    control.setPopupBubblePlacement (Placement::below, 12);
    control.bubbleMouseMove();
    ASSERT_NE (bubble(), nullptr);
    EXPECT_EQ (ticksUntilGone(), 67 + 9);
    EXPECT_EQ (holder.getNumChildComponents(), 1);
}

TEST_F (BubbleHandlerTest, NoBubbleWhileTheMouseIsNotOverTheControl)
{
    control.setPopupBubblePlacement (Placement::below, 12);
    control.mouseOver = false;
    control.bubbleMouseMove();
    EXPECT_EQ (bubble(), nullptr);
}

TEST_F (BubbleHandlerTest, LeavingTheControlShortensTheCountDown)
{
    control.setPopupBubblePlacement (Placement::below, 12);
    control.bubbleMouseMove();
    runTicks (10);
    control.bubbleMouseExit();
    ASSERT_NE (bubble(), nullptr);
    // Ten ticks use 300 of the 2000 ms, so about 1700 ms were left. Leaving replaces that
    // remainder with the short time rather than adding to it.
    EXPECT_EQ (bubble()->getFade().getRemainingMs(), BubbleTiming::exitDisplayTimeMs);
    EXPECT_EQ (ticksUntilGone(), 4 + 9);
}

TEST_F (BubbleHandlerTest, APressHoldsTheBubbleUntilReleaseThenCountsDown)
{
    control.setPopupBubblePlacement (Placement::below, 12);
    control.bubbleMouseMove();
    // 67 ticks end the count-down and three more fade, so opacity is at 0.64 when the press
    // arrives.
    runTicks (70); // fading by now
    ASSERT_NE (bubble(), nullptr);
    ASSERT_TRUE (bubble()->getFade().isFading());

    control.text = "2.0 dB";
    control.bubbleMouseDown();
    ASSERT_NE (bubble(), nullptr);
    EXPECT_EQ (bubble()->getText(), "2.0 dB");
    EXPECT_FALSE (bubble()->getFade().isFading());
    // 500 ticks are far more than the 76 that a hovered bubble lasts, so a count-down still
    // running under the press would show up here.
    runTicks (500);
    ASSERT_NE (bubble(), nullptr);

    control.text = "3.0 dB";
    control.bubbleMouseDrag();
    EXPECT_EQ (bubble()->getText(), "3.0 dB");

    control.text = "4.0 dB";
    control.bubbleMouseUp();
    EXPECT_EQ (bubble()->getText(), "4.0 dB");
    EXPECT_EQ (bubble()->getFade().getRemainingMs(), BubbleTiming::displayTimeMs);
    EXPECT_EQ (ticksUntilGone(), 67 + 9);
}

TEST_F (BubbleHandlerTest, APressShowsABubbleEvenWithinTheReshowDelay)
{
    control.setPopupBubblePlacement (Placement::below, 12);
    control.bubbleMouseMove();
    control.hidePopupBubble();
    // The clock has not moved since the removal, so a hover would be refused at this point; a
    // press skips that check.
    control.bubbleMouseDown();
    EXPECT_NE (bubble(), nullptr);
}

struct ReshowCase
{
    double msAfterRemoval;
    bool shows;
};

// The fixture already derives from the GoogleTest base class, so the parameter comes from the
// interface class; TestWithParam would bring in that base a second time.
class BubbleReshowTable : public BubbleHandlerTest,
                          public ::testing::WithParamInterface<ReshowCase>
{
};

TEST_P (BubbleReshowTable, HoverWaitsForTheReshowDelay)
{
    control.setPopupBubblePlacement (Placement::below, 12);
    control.bubbleMouseMove();
    ASSERT_NE (bubble(), nullptr);
    control.hidePopupBubble();

    clock.nowMs += GetParam().msAfterRemoval;
    control.bubbleMouseMove();
    EXPECT_EQ (bubble() != nullptr, GetParam().shows);
}

// The delay must be exceeded, not just reached: 50.0 ms still shows nothing, while 50.5 ms does.
INSTANTIATE_TEST_SUITE_P (Delays, BubbleReshowTable,
                          ::testing::Values (ReshowCase { 0.0, false }, ReshowCase { 10.0, false },
                                             ReshowCase { 50.0, false }, ReshowCase { 50.5, true },
                                             ReshowCase { 51.0, true }, ReshowCase { 5000.0, true }));

TEST_F (BubbleHandlerTest, AFadingBubbleStillGoesWhenTheMouseReturns)
{
    control.setPopupBubblePlacement (Placement::below, 12);
    control.bubbleMouseMove();
    // 67 ticks of count-down and two of fade leave the bubble at 0.76 opacity, with seven ticks to
    // go.
    runTicks (69);
    ASSERT_NE (bubble(), nullptr);
    ASSERT_TRUE (bubble()->getFade().isFading());

    control.bubbleMouseMove();
    // The returning mouse restarts the count-down but not the bubble's brightness, so the running
    // fade still removes it.
    EXPECT_EQ (bubble()->getFade().getRemainingMs(), BubbleTiming::displayTimeMs);
    const int ticks = ticksUntilGone (20);
    EXPECT_GT (ticks, 0);
    EXPECT_LE (ticks, 9);

    // The fade's last tick removed it; within 50 ms a move shows nothing.
    clock.nowMs -= tick;
    clock.nowMs += 20;
    control.bubbleMouseMove();
    EXPECT_EQ (bubble(), nullptr);
    clock.nowMs += 31;
    control.bubbleMouseMove();
    EXPECT_NE (bubble(), nullptr);
}

TEST_F (BubbleHandlerTest, DestroyingTheControlRemovesItsBubble)
{
    auto owned = std::make_unique<BubbleControl>();
    holder.addAndMakeVisible (*owned);
    owned->setPopupBubbleParent (&holder);
    owned->setPopupBubblePlacement (Placement::above, 0);
    owned->bubbleMouseDown();
    // The fixture's control, the owned control and its bubble.
    EXPECT_EQ (holder.getNumChildComponents(), 3);
    owned.reset();
    EXPECT_EQ (holder.getNumChildComponents(), 1);
}

TEST (PopupBubbleComponent, ADesktopBubbleFollowsTheZoomOfTheControlsParent)
{
    juce::Component editorContent;
    editorContent.setBounds (0, 0, 400, 300);
    editorContent.setTransform (juce::AffineTransform::scale (1.5f));
    juce::Component control;
    control.setBounds (10, 20, 40, 40);
    editorContent.addAndMakeVisible (control);

    // The second argument turns on scaling by the parent's transform; the next test passes false
    // and stays at 1.0 under a doubled parent.
    OrbekUI::PopupBubbleComponent bubble (&control, true, {});
    EXPECT_FLOAT_EQ (bubble.getScale(), 1.5f);
    EXPECT_FLOAT_EQ (bubble.getFont().getHeight(), 27.0f);

    bubble.setPlacement (Placement::below, 12);
    bubble.setText ("5");
    // The control covers (15, 30, 60, 60) on screen; the gap is 12 x 1.5.
    EXPECT_EQ (bubble.getY(), 30 + 60 + 18);
    EXPECT_EQ (bubble.getHeight(), 40); // 27 x 1.5, truncated
    EXPECT_NEAR (bubble.getBounds().getCentreX(), 45, 1);
}

TEST (PopupBubbleComponent, WithoutScalingTheFontIsEighteenPixels)
{
    juce::Component parent;
    parent.setTransform (juce::AffineTransform::scale (2.0f));
    juce::Component control;
    parent.addAndMakeVisible (control);
    OrbekUI::PopupBubbleComponent bubble (&control, false, {});
    EXPECT_FLOAT_EQ (bubble.getScale(), 1.0f);
    EXPECT_FLOAT_EQ (bubble.getFont().getHeight(), 18.0f);
    EXPECT_EQ (bubble.getFade().getFadeTimeMs(), BubbleTiming::bubbleDefaultFadeTimeMs);
}

TEST (PopupBubbleComponent, PaintsTheThemeColoursAtItsOpacity)
{
    juce::Component control;
    control.setBounds (0, 0, 40, 40);
    int fadedOut = 0;
    OrbekUI::PopupBubbleComponent bubble (&control, false, [&] { ++fadedOut; });
    bubble.setText ("8");
    bubble.setTopLeftPosition (0, 0);

    // Each call paints into a new transparent image, so the sampled alpha comes from one paint and
    // does not build up over several.
    const auto centreBackground = [&]
    {
        // Left of the text, inside the body: background over transparency
        // (the framework's drop shadow left out).
        juce::Image image (juce::Image::ARGB, bubble.getWidth(), bubble.getHeight(), true);
        juce::Graphics g (image);
        bubble.paint (g);
        return image.getPixelAt (4, bubble.getHeight() / 2);
    };
    const auto steady = centreBackground();
    EXPECT_NEAR (steady.getFloatAlpha(), 0.8f, 0.01f);
    // Forcing full alpha compares the colour alone, as the line above has already checked the
    // transparency.
    EXPECT_EQ (steady.withAlpha (1.0f), juce::Colour (0xff111111));

    // The default fade time has a different loss per tick, so it must be replaced for the 0.76
    // below to hold.
    bubble.setFadeTime (BubbleTiming::fadeTimeMs);
    bubble.setDisplayTime (tick);
    bubble.timerCallback();
    bubble.timerCallback();
    // The first callback starts the fade at full opacity, and the next two take 0.12 each.
    bubble.timerCallback(); // 0.76 opacity
    EXPECT_NEAR (centreBackground().getFloatAlpha(), 0.8f * 0.76f, 0.01f);
    EXPECT_EQ (fadedOut, 0);
    // Seven more ticks finish the fade. The remaining three check that the callback is not called
    // again for a fade that is over.
    for (int i = 0; i < 10; ++i)
        bubble.timerCallback();
    EXPECT_EQ (fadedOut, 1);
}
} // namespace
