/*
 * Checks which film-strip frame knobs and switches choose for a value or state, and how knobs,
 * sliders and toggles raise, update and drop their popup bubbles. Frame tests paint a control from
 * a coded strip and compare a pixel with colourForFrame, so the colour tells which frame was
 * drawn. Bubble tests put the control in a holder and give it a bubble parent and placement before
 * the first event. Mouse and wheel events are built by hand and passed straight to the handlers,
 * and bubble time passes by calling timerCallback, so no message loop has to run.
 */
#include "tests/ui/WidgetTestSupport.h"
#include "ui/FilmStrip.h"
#include "ui/LinearSlider.h"
#include "ui/RotaryKnobSlider.h"
#include "ui/ToggleButton.h"
#include "ui/ToggleSwitchButton.h"
#include "ui/ToggleSwitchButtonContainer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using vandrel::test::codedStrip;
using vandrel::test::colourForFrame;
using vandrel::test::paintToImage;
using vandrel::test::syntheticMouseEvent;
namespace Placement = OrbekUI::BubblePlacement;

// One row of the table: the input may lie outside 0 to 1 or not be finite, the expected frame
// stays within 0 to 127.
struct FrameCase
{
    double proportion;
    int frame;
};

class KnobFrameTable : public ::testing::TestWithParam<FrameCase>
{
};

TEST_P (KnobFrameTable, ChoosesTheFrameForAProportion)
{
    EXPECT_EQ (OrbekUI::knobFrameForProportion (GetParam().proportion), GetParam().frame);
}

// The rows fit proportion times 127 rounded up, then held to 0 to 127. 0.001 gives 0.127 and so
// frame 1, where rounding to nearest would give 0; 0.5 gives 63.5 and so 64. The first frame is
// thus kept for the very bottom of the range. NaN has to land on frame 0, as it has no order a
// plain clamp could use.
INSTANTIATE_TEST_SUITE_P (Proportions, KnobFrameTable,
                          ::testing::Values (FrameCase { 0.0, 0 }, FrameCase { 0.001, 1 },
                                             FrameCase { 1.0 / 127.0, 1 }, FrameCase { 1.5 / 127.0, 2 },
                                             FrameCase { 0.5, 64 }, FrameCase { 0.999, 127 }, FrameCase { 1.0, 127 },
                                             FrameCase { -0.2, 0 }, FrameCase { 1.7, 127 },
                                             FrameCase { std::numeric_limits<double>::quiet_NaN(), 0 },
                                             FrameCase { std::numeric_limits<double>::infinity(), 127 }));

/** A knob with a strip of 128 coded 16 x 16 frames. */
class KnobTest : public ::testing::Test
{
protected:
    KnobTest()
    {
        knob.setRange (-12.0, 12.0);
        // Setting the strip also sizes the knob to one frame, so the fixture needs no setSize and
        // the centre pixel lies at 8, 8.
        knob.setKnobImage (codedStrip (side, OrbekUI::knobFrameCount));
    }

    juce::Colour paintedCentre()
    {
        // Paints afresh at every call, so the colour follows the value the knob holds at that
        // moment.
        return paintToImage (knob).getPixelAt (side / 2, side / 2);
    }

    static constexpr int side = 16;
    OrbekUI::RotaryKnobSlider knob;
};

TEST_F (KnobTest, TakesTheSizeOfOneSquareFrame)
{
    // A separate knob, as the fixture's has already taken its size from the 16 pixel strip. 16384
    // rows over 128 frames make a frame of 128 x 128.
    OrbekUI::RotaryKnobSlider big;
    big.setKnobImage (juce::Image (juce::Image::ARGB, 128, 16384, true));
    EXPECT_EQ (big.getWidth(), 128);
    EXPECT_EQ (big.getHeight(), 128);
    big.setTopLeftPosition (101, 40);
    // The centre is in the parent's coordinates: 101 + 64 = 165 and 40 + 64 = 104.
    EXPECT_EQ (big.getKnobCentre(), juce::Point<int> (165, 104));
}

struct KnobValueCase
{
    double value;
    int frame;
};

// Adds the parameter through WithParamInterface because KnobTest already derives from
// testing::Test; TestWithParam would bring in a second Test base.
class KnobPaintTable : public KnobTest,
                       public ::testing::WithParamInterface<KnobValueCase>
{
};

TEST_P (KnobPaintTable, PaintsTheFrameOfItsValue)
{
    knob.setValue (GetParam().value, juce::dontSendNotification);
    // Checks the reported frame and the painted one apart, so a failure shows whether the choice
    // or the drawing went wrong.
    EXPECT_EQ (knob.getCurrentFrame(), GetParam().frame);
    EXPECT_EQ (paintedCentre(), colourForFrame (GetParam().frame));
}

// Over the range of 24 the step of 0.024 is a proportion of 0.001, the smallest non-zero row of
// the frame table, and must already leave frame 0.
INSTANTIATE_TEST_SUITE_P (Values, KnobPaintTable,
                          ::testing::Values (KnobValueCase { -12.0, 0 }, KnobValueCase { -12.0 + 0.024, 1 },
                                             KnobValueCase { 0.0, 64 }, KnobValueCase { 12.0, 127 }));

TEST_F (KnobTest, FollowsTheSkewOfTheSlider)
{
    // The skew puts -6 at proportion 0.5, hence frame 64. By plain distance -6 is a quarter of the
    // way, 0.25 * 127 = 31.75, which would show frame 32.
    knob.setSkewFactorFromMidPoint (-6.0);
    knob.setValue (-6.0, juce::dontSendNotification);
    EXPECT_EQ (knob.getCurrentFrame(), 64);
}

TEST_F (KnobTest, DrawsTheFrameUnscaledInTheMiddle)
{
    // The knob grows to 32 x 32 while the frame stays 16 x 16, so it covers pixels 8 to 23 both
    // ways. The probes at 7 and 24 sit just outside and must be clear; 8 is the first covered
    // pixel.
    knob.setSize (side * 2, side * 2);
    knob.setValue (12.0, juce::dontSendNotification);
    const auto image = paintToImage (knob);
    EXPECT_EQ (image.getPixelAt (side, side), colourForFrame (127));
    EXPECT_EQ (image.getPixelAt (side / 2 - 1, side / 2 - 1).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (side / 2, side / 2), colourForFrame (127));
    EXPECT_EQ (image.getPixelAt (side + side / 2, side + side / 2).getAlpha(), 0);
}

TEST (RotaryKnobSlider, WithoutAnImagePaintsNothingButStillShowsBubbles)
{
    // Declared before the knob so that it is destroyed after it: the knob is its child and holds a
    // pointer to it as bubble parent.
    juce::Component holder;
    holder.setSize (200, 200);
    OrbekUI::RotaryKnobSlider knob;
    knob.setBounds (10, 10, 50, 50);
    holder.addAndMakeVisible (knob);
    knob.setPopupBubbleParent (&holder);
    knob.setPopupBubblePlacement (Placement::below, 12);

    const auto image = paintToImage (knob);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0) << x << ", " << y;

    knob.setValue (0.25, juce::dontSendNotification);
    knob.mouseDown (syntheticMouseEvent (knob, { 25.0f, 25.0f }));
    ASSERT_NE (knob.getPopupBubble(), nullptr);
    EXPECT_EQ (knob.getPopupBubble()->getText(), knob.getTextFromValue (0.25));
    // No release here: it would move the real pointer, which only tests
    // holding the window lock may do.
}

/** One wheel notch over the control at its own time: the slider ignores a
    repeat of the previous event's time. */
void wheelStep (juce::Component& control, int step)
{
    // Steps must differ between calls on one control: step 1 gives 1000100 ms and step 2 gives
    // 1000200 ms.
    const auto time = juce::Time (1000000 + step * 100);
    const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), { 25.0f, 25.0f }, juce::ModifierKeys(),
                              juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                              juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                              juce::MouseInputSource::defaultTiltY, &control, &control, time, { 25.0f, 25.0f }, time,
                              0, false);
    // The braces zero the remaining fields, so there is no sideways movement and the direction is
    // not reversed: a positive deltaY means up.
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = 0.25f;
    control.mouseWheelMove (e, wheel);
}

/** A control with a bubble in a holder, as the wheel tests use it. */
template <typename Control>
void setUpWheelControl (juce::Component& holder, Control& control)
{
    holder.setSize (200, 200);
    control.setBounds (10, 10, 50, 50);
    holder.addAndMakeVisible (control);
    control.setPopupBubbleParent (&holder);
    control.setPopupBubblePlacement (Placement::below, 12);
    // The range comes before any value, since a slider clamps to the range in force. The 0.1
    // interval also sets how many decimals a JUCE slider prints, and the suffix set below joins
    // that text, so a bubble that formatted the number by itself would not match.
    control.setRange (-40.0, 40.0, 0.1);
    control.setValue (0.0, juce::dontSendNotification);
    control.setTextValueSuffix (" dB");
}

// Shared by the knob and the linear slider. It has to return void because the fatal ASSERT macros
// leave the function with a plain return.
template <typename Control>
void wheelMovesTheValueAndTheBubbleReadsIt()
{
    juce::Component holder;
    Control control;
    setUpWheelControl (holder, control);

    // The first notch shows the bubble, as the wheel is a deliberate touch.
    for (int step = 1; step <= 4; ++step)
    {
        wheelStep (control, step);
        ASSERT_NE (control.getPopupBubble(), nullptr) << "step " << step;
        // Asks only that the value has risen above its start of 0, so the size of a notch can
        // change without breaking the test.
        EXPECT_GT (control.getValue(), 0.0) << "step " << step;
        EXPECT_EQ (control.getPopupBubble()->getText(), control.getTextFromValue (control.getValue())) << "step " << step;
    }

    // A value set from elsewhere (a host, the keys) reaches an open bubble too.
    control.setValue (-12.0, juce::sendNotificationSync);
    // The text can be read at once because sendNotificationSync delivers the change before
    // setValue returns; an asynchronous notification would still be waiting for the message loop.
    EXPECT_EQ (control.getPopupBubble()->getText(), control.getTextFromValue (-12.0));
}

/** The bubble of a single notch stays for its display time, then fades
    and goes, tick by tick of its own timer. */
template <typename Control>
void oneWheelNotchShowsTheBubbleForItsTimeOnly()
{
    juce::Component holder;
    Control control;
    setUpWheelControl (holder, control);

    wheelStep (control, 1);
    ASSERT_NE (control.getPopupBubble(), nullptr);
    constexpr int tick = OrbekUI::BubbleTiming::timerIntervalMs;
    constexpr int displayTicks = OrbekUI::BubbleTiming::displayTimeMs / tick;
    // The extra tick makes up for the integer division: a 100 ms fade over a 30 ms tick would
    // divide to 3 and leave 10 ms uncovered.
    constexpr int fadeTicks = OrbekUI::BubbleTiming::fadeTimeMs / tick + 1;
    // Stops one tick short of the display time, so the bubble must survive every tick here and is
    // still there for the fade check below.
    for (int i = 0; i < displayTicks - 1; ++i)
    {
        control.getPopupBubble()->timerCallback();
        ASSERT_NE (control.getPopupBubble(), nullptr) << "gone after " << (i + 1) * tick << " ms";
    }
    EXPECT_FALSE (control.getPopupBubble()->getFade().isFading()) << "opaque through its display time";

    // The bubble is fetched again for each tick because a tick can remove it; the null test ends
    // the loop before a vanished bubble is used. The bound is about twice the fade, so a bubble
    // that never goes fails the test instead of hanging it.
    for (int i = 0; i < 2 * (fadeTicks + 1) && control.getPopupBubble() != nullptr; ++i)
        control.getPopupBubble()->timerCallback();
    EXPECT_EQ (control.getPopupBubble(), nullptr) << "one notch left the bubble up";
}

TEST (RotaryKnobSlider, OneWheelNotchShowsTheBubbleForItsTimeOnly)
{
    oneWheelNotchShowsTheBubbleForItsTimeOnly<OrbekUI::RotaryKnobSlider>();
}

TEST (LinearSlider, OneWheelNotchShowsTheBubbleForItsTimeOnly)
{
    oneWheelNotchShowsTheBubbleForItsTimeOnly<OrbekUI::LinearSlider>();
}

TEST (RotaryKnobSlider, TheWheelMovesTheValueAndTheBubbleReadsIt)
{
    wheelMovesTheValueAndTheBubbleReadsIt<OrbekUI::RotaryKnobSlider>();
}

TEST (LinearSlider, TheWheelMovesTheValueAndTheBubbleReadsIt)
{
    wheelMovesTheValueAndTheBubbleReadsIt<OrbekUI::LinearSlider>();
}

TEST (RotaryKnobSlider, IsSetUpAsAVelocityDraggedKnobWithoutJucesOwnPopup)
{
    OrbekUI::RotaryKnobSlider knob;
    EXPECT_EQ (knob.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
    EXPECT_EQ (knob.getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_TRUE (knob.getVelocityBasedMode());
    EXPECT_DOUBLE_EQ (knob.getVelocitySensitivity(), 1.0);
    EXPECT_EQ (knob.getVelocityThreshold(), 1);
    EXPECT_DOUBLE_EQ (knob.getVelocityOffset(), 0.05);
    EXPECT_TRUE (knob.getVelocityModeIsSwappable());
    // This is the popup built into juce::Slider, which is separate from the bubble that
    // getPopupBubble returns.
    EXPECT_EQ (knob.getCurrentPopupDisplay(), nullptr);
    EXPECT_FALSE (knob.isPopupBubbleEnabled());
}

TEST (RotaryKnobSlider, APressOnADisabledKnobDoesNothing)
{
    juce::Component holder;
    holder.setSize (200, 200);
    OrbekUI::RotaryKnobSlider knob;
    knob.setBounds (10, 10, 50, 50);
    holder.addAndMakeVisible (knob);
    knob.setPopupBubbleParent (&holder);
    knob.setPopupBubblePlacement (Placement::below, 12);
    // Disabled after the parent and placement are set, so a missing bubble can be put down to the
    // disabled state and not to missing set-up.
    knob.setEnabled (false);

    const auto cursorBefore = knob.getMouseCursor();
    knob.mouseDown (syntheticMouseEvent (knob, { 25.0f, 25.0f }));
    EXPECT_EQ (knob.getMouseCursor(), cursorBefore);
    EXPECT_EQ (knob.getPopupBubble(), nullptr);
    knob.mouseUp (syntheticMouseEvent (knob, { 25.0f, 25.0f }));
    EXPECT_EQ (knob.getMouseCursor(), cursorBefore);
}

struct SwitchFrameCase
{
    bool down;
    bool on;
    int frame;
};

class SwitchFrameTable : public ::testing::TestWithParam<SwitchFrameCase>
{
};

TEST_P (SwitchFrameTable, ShowsTheFrameOfItsState)
{
    const auto& c = GetParam();
    // The last two arguments are the pressed frame and the on frame. Pressed wins over on, so with
    // 0 and 1 a switch that is on shows frame 0 while held down.
    EXPECT_EQ (OrbekUI::switchFrameFor (c.down, c.on, 0, 1), c.frame);

    OrbekUI::ToggleSwitchButton button;
    button.setSwitchImage (codedStrip (64, 2), 2, 0, 1);
    button.setToggleState (c.on, juce::dontSendNotification);
    juce::Image image (juce::Image::ARGB, 64, 64, true);
    juce::Graphics g (image);
    // Called directly because the pressed state is an argument here, so no mouse press has to be
    // simulated.
    button.paintButton (g, false, c.down);
    EXPECT_EQ (image.getPixelAt (32, 32), colourForFrame (c.frame));
    // The bottom row of the frame, next to where the other frame begins in the strip: a wrong
    // offset or height would show here first.
    EXPECT_EQ (image.getPixelAt (0, 63), colourForFrame (c.frame));
}

INSTANTIATE_TEST_SUITE_P (States, SwitchFrameTable,
                          ::testing::Values (SwitchFrameCase { false, false, 0 }, SwitchFrameCase { false, true, 1 },
                                             SwitchFrameCase { true, false, 0 }, SwitchFrameCase { true, true, 0 }));

TEST (ToggleSwitchButton, AThreeFrameStripUsesItsPressedAndOnFrames)
{
    // With a pressed frame of its own the three states separate: pressed gives 2, on gives 1, and
    // neither gives 0.
    EXPECT_EQ (OrbekUI::switchFrameFor (true, false, 2, 1), 2);
    EXPECT_EQ (OrbekUI::switchFrameFor (false, true, 2, 1), 1);
    EXPECT_EQ (OrbekUI::switchFrameFor (false, false, 2, 1), 0);
}

TEST (ToggleSwitchButton, TakesTheSizeOfOneFrameAndTheContainerStaysSquare)
{
    // The same container takes two strips in turn, so the second call must resize both the switch
    // and the container.
    OrbekUI::ToggleSwitchButtonContainer container;
    container.setSwitchImage (codedStrip (64, 2), 2, 0, 1);
    EXPECT_EQ (container.getButton().getBounds(), juce::Rectangle<int> (0, 0, 64, 64));
    EXPECT_EQ (container.getBounds().getWidth(), 64);
    EXPECT_EQ (container.getBounds().getHeight(), 64);
    EXPECT_EQ (container.getButton().getParentComponent(), &container);
    EXPECT_TRUE (container.getButton().isVisible());

    // A strip of 40 x 30 frames: the switch is 40 x 30, its container 40 x 40.
    container.setSwitchImage (codedStrip (40, 2, 30), 2, 0, 1);
    EXPECT_EQ (container.getButton().getWidth(), 40);
    EXPECT_EQ (container.getButton().getHeight(), 30);
    EXPECT_EQ (container.getWidth(), 40);
    EXPECT_EQ (container.getHeight(), 40);
}

TEST (ToggleSwitchButton, ANonSquareFrameIsStretchedOverTheButton)
{
    OrbekUI::ToggleSwitchButton button;
    button.setSwitchImage (codedStrip (40, 2, 30), 2, 0, 1);
    // The 40 x 30 frame has to fill 80 x 80, growing by 2 across and about 2.67 down. Keeping its
    // shape would give 80 x 60, which when centred would leave rows 1 and 78 clear.
    button.setSize (80, 80);
    button.setToggleState (true, juce::dontSendNotification);
    juce::Image image (juce::Image::ARGB, 80, 80, true);
    juce::Graphics g (image);
    button.paintButton (g, false, false);
    EXPECT_EQ (image.getPixelAt (1, 1), colourForFrame (1));
    EXPECT_EQ (image.getPixelAt (78, 78), colourForFrame (1));
}

TEST (ToggleSwitchButton, ZeroFramesCountAsOne)
{
    OrbekUI::ToggleSwitchButton button;
    // The strip is 64 x 128 in all. A count of 0 must not reach the division, so the whole height
    // becomes one frame, and painting it shows coded frame 0 in the upper half and frame 1 from
    // row 64 down.
    button.setSwitchImage (codedStrip (64, 2), 0, 0, 0);
    EXPECT_EQ (button.getNumFrames(), 1);
    EXPECT_EQ (button.getFrameHeight(), 128);
    EXPECT_EQ (button.getHeight(), 128);
    EXPECT_EQ (OrbekUI::filmStripFrameHeight (128, 0), 128);

    juce::Image image (juce::Image::ARGB, 64, 128, true);
    juce::Graphics g (image);
    button.paintButton (g, false, false);
    EXPECT_EQ (image.getPixelAt (10, 10), colourForFrame (0));
    EXPECT_EQ (image.getPixelAt (10, 100), colourForFrame (1));
}

TEST (ToggleSwitchButton, WithoutAnImagePaintsNothing)
{
    OrbekUI::ToggleSwitchButton button;
    // Sized by hand, as there is no strip to take a size from.
    button.setSize (20, 20);
    const auto image = paintToImage (button);
    EXPECT_EQ (image.getPixelAt (10, 10).getAlpha(), 0);
}

/** A toggle inside a holder that takes its bubbles. */
class ToggleBubbleTest : public ::testing::Test
{
protected:
    ToggleBubbleTest()
    {
        holder.setSize (200, 200);
        button.setBounds (20, 20, 40, 20);
        holder.addAndMakeVisible (button);
        button.setPopupBubbleParent (&holder);
        button.setPopupBubblePlacement (Placement::right, 6);
    }

    juce::Component holder;
    OrbekUI::ToggleButton button;
};

TEST_F (ToggleBubbleTest, ShowsTheOwnersTextAndNothingWhenDisabled)
{
    button.bubbleText = "On";
    button.mouseDown (syntheticMouseEvent (button, { 5.0f, 5.0f }));
    ASSERT_NE (button.getPopupBubble(), nullptr);
    EXPECT_EQ (button.getPopupBubble()->getText(), "On");
    // The button's left edge, its width and the gap of 6 put the bubble at 66 in the holder's
    // coordinates.
    EXPECT_EQ (button.getPopupBubble()->getX(), 20 + 40 + 6);
    button.bubbleText = "Off";
    button.mouseUp (syntheticMouseEvent (button, { 5.0f, 5.0f }));
    // The release reads the owner's text again, so an open bubble shows the state after the click.
    EXPECT_EQ (button.getPopupBubble()->getText(), "Off");

    // Takes the first bubble away, so that the last check can fail only if the disabled press
    // raises a new one.
    button.hidePopupBubble();
    button.setEnabled (false);
    button.mouseDown (syntheticMouseEvent (button, { 5.0f, 5.0f }));
    EXPECT_EQ (button.getPopupBubble(), nullptr);
}

TEST_F (ToggleBubbleTest, EnterAndExitSetTheCursor)
{
    button.mouseEnter (syntheticMouseEvent (button, { 5.0f, 5.0f }));
    EXPECT_EQ (button.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    button.mouseExit (syntheticMouseEvent (button, { 5.0f, 5.0f }));
    EXPECT_EQ (button.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
}

/** A linear slider whose mouse-over the test decides (hover needs it). */
class HoverableLinearSlider : public OrbekUI::LinearSlider
{
protected:
    // Synthetic events do not move the real pointer, so a true hit test would depend on where that
    // pointer happens to be.
    bool isMouseOverBubbleComponent() override { return true; }
};

class LinearSliderTest : public ::testing::Test
{
protected:
    LinearSliderTest()
    {
        holder.setSize (300, 100);
        slider.setBounds (10, 10, 200, 24);
        slider.setRange (0.0, 100.0, 1.0);
        holder.addAndMakeVisible (slider);
        slider.setPopupBubbleParent (&holder);
        slider.setPopupBubblePlacement (Placement::above, 4);
    }

    juce::Component holder;
    HoverableLinearSlider slider;
};

TEST_F (LinearSliderTest, IsAPlainHorizontalSlider)
{
    // A fresh slider, so that nothing the fixture sets can affect what is checked.
    OrbekUI::LinearSlider plain;
    EXPECT_EQ (plain.getSliderStyle(), juce::Slider::LinearHorizontal);
    EXPECT_EQ (plain.getCurrentPopupDisplay(), nullptr);
}

TEST_F (LinearSliderTest, ASingleValueSliderShowsItsValueOnHover)
{
    slider.setValue (42.0, juce::dontSendNotification);
    slider.mouseMove (syntheticMouseEvent (slider, { 5.0f, 5.0f }));
    ASSERT_NE (slider.getPopupBubble(), nullptr);
    // The interval of 1 leaves no decimals, so the text is 42 and not 42.0.
    EXPECT_EQ (slider.getPopupBubble()->getText(), "42");
}

TEST_F (LinearSliderTest, ATwoValueSliderShowsTheDraggedThumbOnlyWhilePressed)
{
    // The style must change first: JUCE accepts minimum and maximum values only for two and three
    // value styles.
    slider.setSliderStyle (juce::Slider::TwoValueHorizontal);
    slider.setMinAndMaxValues (20.0, 80.0, juce::dontSendNotification);
    slider.mouseMove (syntheticMouseEvent (slider, { 5.0f, 5.0f }));
    // The hover test is forced to true in this fixture, so the missing bubble comes from the two
    // value style.
    EXPECT_EQ (slider.getPopupBubble(), nullptr);

    // A press near the right end takes the maximum thumb.
    const juce::Point<float> nearMaximum (static_cast<float> (slider.getPositionOfValue (80.0)), 12.0f);
    slider.mouseDown (syntheticMouseEvent (slider, nearMaximum));
    ASSERT_NE (slider.getPopupBubble(), nullptr);
    // JUCE numbers the thumbs 1 for the minimum and 2 for the maximum; 0 means no drag or the
    // single thumb.
    ASSERT_EQ (slider.getThumbBeingDragged(), 2);
    EXPECT_EQ (slider.getPopupBubble()->getText(), "80");

    const juce::Point<float> nearMinimum (static_cast<float> (slider.getPositionOfValue (20.0)), 12.0f);
    // Clears the bubble reading 80 and then ends the first drag, so the text checked below belongs
    // to the second press.
    slider.hidePopupBubble();
    slider.mouseUp (syntheticMouseEvent (slider, nearMaximum));
    slider.mouseDown (syntheticMouseEvent (slider, nearMinimum));
    ASSERT_EQ (slider.getThumbBeingDragged(), 1);
    ASSERT_NE (slider.getPopupBubble(), nullptr);
    EXPECT_EQ (slider.getPopupBubble()->getText(), "20");
    slider.mouseUp (syntheticMouseEvent (slider, nearMinimum));
}
} // namespace
