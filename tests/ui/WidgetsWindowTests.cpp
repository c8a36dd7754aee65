// Widgets in real windows on the X server: the pointer during a knob drag and
// value bubbles on the desktop.
#include "tests/editor/FakeMouse.h"
#include "tests/support/MessagePump.h"
#include "tests/ui/WidgetTestSupport.h"
#include "ui/BubbleFade.h"
#include "ui/FilmStrip.h"
#include "ui/PopupBubbleComponent.h"
#include "ui/RotaryKnobSlider.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace
{
using namespace std::chrono_literals;
using vandrel::test::pumpPostedMessages;
using vandrel::test::pumpMessagesUntil;
using vandrel::test::syntheticMouseEvent;
namespace Placement = OrbekUI::BubblePlacement;

/** A window at a known place holding one knob, zoomed as an editor's content. */
class KnobWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.setBounds (200, 150, 400, 300);
        content.setBounds (0, 0, 400, 300);
        window.addAndMakeVisible (content);
        knob.setRange (0.0, 10.0);
        knob.setKnobImage (vandrel::test::codedStrip (64, OrbekUI::knobFrameCount));
        knob.setTopLeftPosition (40, 30);
        content.addAndMakeVisible (knob);
        window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        window.setVisible (true);
        ASSERT_TRUE (pumpMessagesUntil ([this] { return window.isShowing() && window.getPeer() != nullptr; }));
        pumpPostedMessages();
        parkPointer();
    }

    void TearDown() override
    {
        // The bubble can be a desktop window of its own, so it is closed explicitly and does not
        // disappear just because the knob's window does.
        knob.hidePopupBubble();
        window.removeFromDesktop();
    }

    /** Keeps the real pointer away from the window, so no real mouse event
        reaches the knob while the test drives it. */
    void parkPointer()
    {
        // The framework's request to move the pointer may wait in its output
        // buffer, and then overtake a later move by the test's fake mouse;
        // asking where the pointer is sends it and answers once it is done.
        const juce::Point<int> parked (1900, 1050);
        juce::Desktop::setMousePosition (parked);
        EXPECT_TRUE (pumpMessagesUntil ([parked] { return juce::Desktop::getMousePosition() == parked; }));
        EXPECT_TRUE (pumpMessagesUntil ([this] { return ! window.isMouseOver (true); }));
        pumpPostedMessages();
    }

    // Half of the 64 pixel frame, in the knob's own coordinates and therefore independent of the
    // zoom.
    juce::Point<float> knobMiddle() const { return { 32.0f, 32.0f }; }

    // Parents are declared before their children, so the knob is destroyed first, then the
    // content, then the window.
    juce::Component window;
    juce::Component content;
    OrbekUI::RotaryKnobSlider knob;
};

TEST_F (KnobWindow, ADragHidesThePointerAndPutsItBackWhereItBegan)
{
    const auto start = knob.localPointToGlobal (knobMiddle().toInt());
    juce::Desktop::setMousePosition (start);
    // Confirms that the pointer can really be moved here; without that, the check that it returns
    // to its start would say nothing.
    ASSERT_EQ (juce::Desktop::getMousePosition(), start);

    // The handlers are called directly with made-up events. These do not move the real pointer, so
    // the test moves it separately wherever the position matters.
    knob.mouseEnter (syntheticMouseEvent (knob, knobMiddle()));
    EXPECT_EQ (knob.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));

    knob.mouseDown (syntheticMouseEvent (knob, knobMiddle()));
    EXPECT_EQ (knob.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NoCursor));

    // The hand moves up and away while dragging.
    const juce::Point<float> dragged (32.0f, -80.0f);
    // The real pointer is moved along with the event, 112 pixels above the start. It is then away
    // from where it began, and the mouseUp below has something to put back.
    juce::Desktop::setMousePosition (knob.localPointToGlobal (dragged.toInt()));
    knob.mouseDrag (syntheticMouseEvent (knob, dragged, knobMiddle(), true));
    // The knob starts at 0.0, the bottom of its range, so any upward drag shows as a value above
    // it.
    EXPECT_GT (knob.getValue(), 0.0);
    EXPECT_EQ (knob.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NoCursor));

    knob.mouseUp (syntheticMouseEvent (knob, dragged, knobMiddle(), true));
    EXPECT_EQ (juce::Desktop::getMousePosition(), start);
    EXPECT_EQ (knob.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    parkPointer();
}

TEST_F (KnobWindow, APressedKnobShowsItsBubbleOnTheDesktopAtTheEditorsZoom)
{
    content.setTransform (juce::AffineTransform::scale (1.5f));
    // The distance is given in unzoomed pixels; the bubble has to scale it with the content.
    knob.setPopupBubblePlacement (Placement::below, 12);
    knob.setValue (5.0, juce::dontSendNotification);

    knob.mouseDown (syntheticMouseEvent (knob, knobMiddle()));
    auto* bubble = knob.getPopupBubble();
    ASSERT_NE (bubble, nullptr);
    ASSERT_TRUE (bubble->isOnDesktop());
    // Having no parent and its own peer, the bubble is not clipped by the editor's window.
    EXPECT_EQ (bubble->getParentComponent(), nullptr);
    EXPECT_TRUE (bubble->isAlwaysOnTop());
    EXPECT_TRUE (bubble->isVisible());
    const int flags = bubble->getPeer()->getStyleFlags();
    // Masking first means that all bits of 0x406 must be set while other style flags may be
    // present too.
    EXPECT_EQ (flags & 0x406, 0x406);
    EXPECT_EQ (flags & juce::ComponentPeer::windowHasTitleBar, 0);

    EXPECT_FLOAT_EQ (bubble->getScale(), 1.5f);
    // 27 is an 18 pixel font at a zoom of 1.5.
    EXPECT_FLOAT_EQ (bubble->getFont().getHeight(), 27.0f);
    EXPECT_EQ (bubble->getText(), knob.getTextFromValue (5.0));

    // 18 pixels (12 at 1.5) under the knob as it shows on screen, centred on it.
    const auto knobOnScreen = knob.getScreenBounds();
    // 64 * 1.5 = 96. On a desktop scale of 1 the knob's top is at 150 + 30 * 1.5 = 195 and its
    // bottom at 291, so the bubble's top belongs at 291 + 18 = 309.
    EXPECT_EQ (knobOnScreen.getWidth(), 96);
    const auto bubbleOnScreen = bubble->getScreenBounds();
    EXPECT_EQ (bubbleOnScreen.getY(), knobOnScreen.getBottom() + 18);
    // One pixel of tolerance, because halving an odd width and rounding scaled positions can shift
    // a centre by that much.
    EXPECT_NEAR (bubbleOnScreen.getCentreX(), knobOnScreen.getCentreX(), 1);

    knob.mouseUp (syntheticMouseEvent (knob, knobMiddle()));
    parkPointer();
}

TEST_F (KnobWindow, AReleasedBubbleStaysTwoSecondsThenFadesAway)
{
    knob.setPopupBubblePlacement (Placement::above, 4);
    knob.mouseDown (syntheticMouseEvent (knob, knobMiddle()));
    knob.mouseUp (syntheticMouseEvent (knob, knobMiddle()));
    parkPointer();
    ASSERT_NE (knob.getPopupBubble(), nullptr);

    const auto released = std::chrono::steady_clock::now();
    EXPECT_EQ (knob.getPopupBubble()->getFade().getRemainingMs(), OrbekUI::BubbleTiming::displayTimeMs);
    EXPECT_EQ (knob.getPopupBubble()->getFade().getFadeTimeMs(), OrbekUI::BubbleTiming::fadeTimeMs);

    // Three quarters of the display time counted down: still there, not fading.
    ASSERT_TRUE (pumpMessagesUntil ([this] {
        return knob.getPopupBubble() == nullptr
               || knob.getPopupBubble()->getFade().getRemainingMs() <= OrbekUI::BubbleTiming::displayTimeMs / 4;
    }));
    ASSERT_NE (knob.getPopupBubble(), nullptr);
    EXPECT_FALSE (knob.getPopupBubble()->getFade().isFading());

    ASSERT_TRUE (pumpMessagesUntil ([this] { return knob.getPopupBubble() == nullptr; }));
    // The ticks count 30 ms each however late the timer fires, so the display
    // time is a lower bound that holds on any machine.
    EXPECT_GE (std::chrono::steady_clock::now() - released, OrbekUI::BubbleTiming::displayTimeMs * 1ms);
}

TEST_F (KnobWindow, TheWheelRefreshesAnOpenBubblesTextAtOnce)
{
    knob.setPopupBubblePlacement (Placement::below, 12);
    knob.mouseDown (syntheticMouseEvent (knob, knobMiddle()));
    knob.mouseUp (syntheticMouseEvent (knob, knobMiddle()));
    parkPointer();
    ASSERT_NE (knob.getPopupBubble(), nullptr);
    const auto shown = knob.getPopupBubble()->getText();

    juce::MouseWheelDetails wheel {};
    wheel.deltaY = 0.5f;
    knob.mouseWheelMove (syntheticMouseEvent (knob, knobMiddle(), knobMiddle(), false, {}), wheel);
    ASSERT_NE (knob.getValue(), 0.0);
    EXPECT_NE (knob.getPopupBubble()->getText(), shown);
    EXPECT_EQ (knob.getPopupBubble()->getText(), knob.getTextFromValue (knob.getValue()));
}

/** The same window, driven by real pointer input through the X server. */
class KnobWindowWithRealMouse : public KnobWindow
{
protected:
    void SetUp() override
    {
        KnobWindow::SetUp();
        // Skipping in the setup leaves out the test body, but TearDown still runs, so it has to
        // work without a usable mouse.
        if (! mouse.isAvailable())
            GTEST_SKIP() << "no X server with the XTest extension to move the pointer";
    }

    void TearDown() override
    {
        // A test that fails in the middle of a drag leaves the button down. The X server would
        // keep it pressed for the tests that follow, so it is released before anything else.
        mouse.release();
        parkPointer();
        KnobWindow::TearDown();
    }

    /** Moves the pointer and waits until a mouse event has reported it there. */
    void moveTo (juce::Point<int> local)
    {
        const auto target = knob.localPointToGlobal (local);
        mouse.moveTo (target);
        EXPECT_TRUE (pumpMessagesUntil ([this, target] { return mouse.wasSeenAt (target); }))
            << "the pointer never reached " << target.toString() << "; last seen at " << mouse.lastSeen().toString();
    }

    static bool buttonSeenDown (bool down)
    {
        return pumpMessagesUntil ([down] { return juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown() == down; });
    }

    vandrel::test::FakeMouse mouse;
};

TEST_F (KnobWindowWithRealMouse, HoveringShowsABubbleAndLeavingHurriesItAway)
{
    knob.setPopupBubblePlacement (Placement::right, 6);
    moveTo ({ 20, 20 });
    moveTo ({ 30, 30 });
    ASSERT_TRUE (pumpMessagesUntil ([this] { return knob.getPopupBubble() != nullptr; }));
    EXPECT_EQ (knob.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    EXPECT_EQ (knob.getPopupBubble()->getX(), knob.getScreenBounds().getRight() + 6);
    EXPECT_EQ (knob.getPopupBubble()->getFade().getRemainingMs() > 1000, true);

    // Leaving cuts what is left of the display time short: a jump in the
    // count-down, where the ticks alone take it down 30 ms at a time.
    int before = knob.getPopupBubble()->getFade().getRemainingMs(), jumpedFrom = -1;
    mouse.moveTo ({ 1900, 1050 });
    ASSERT_TRUE (pumpMessagesUntil ([&] {
        const auto* bubble = knob.getPopupBubble();
        if (bubble == nullptr)
            return true;
        const auto now = bubble->getFade().getRemainingMs();
        if (now <= OrbekUI::BubbleTiming::exitDisplayTimeMs && jumpedFrom < 0)
            jumpedFrom = before;
        before = now;
        return jumpedFrom >= 0;
    }));
    EXPECT_GT (jumpedFrom, OrbekUI::BubbleTiming::exitDisplayTimeMs + 2 * OrbekUI::BubbleTiming::timerIntervalMs)
        << "the bubble counted down by itself rather than hurrying away";
    EXPECT_TRUE (pumpMessagesUntil ([this] { return knob.getPopupBubble() == nullptr; }));
}

TEST_F (KnobWindowWithRealMouse, ARealDragHidesThePointerAndPutsItBackWhereItBegan)
{
    knob.setPopupBubblePlacement (Placement::below, 12);
    const juce::Point<int> start (32, 32);
    moveTo (start - juce::Point<int> (4, 4));
    moveTo (start);
    const auto startOnScreen = juce::Desktop::getMousePosition();
    ASSERT_EQ (startOnScreen, knob.localPointToGlobal (start));

    mouse.press();
    ASSERT_TRUE (buttonSeenDown (true));
    EXPECT_EQ (knob.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NoCursor));
    ASSERT_NE (knob.getPopupBubble(), nullptr);

    for (int y = 28; y >= -60; y -= 8)
        moveTo ({ 32, y });
    EXPECT_GT (knob.getValue(), 0.0);
    EXPECT_EQ (knob.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NoCursor));
    EXPECT_EQ (knob.getPopupBubble()->getText(), knob.getTextFromValue (knob.getValue()));

    mouse.release();
    ASSERT_TRUE (buttonSeenDown (false));
    EXPECT_EQ (juce::Desktop::getMousePosition(), startOnScreen);
    EXPECT_EQ (knob.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    EXPECT_EQ (knob.getPopupBubble()->getFade().getRemainingMs() > 1000, true);
}
} // namespace
