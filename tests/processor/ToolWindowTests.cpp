/*
 * Drives a real ToolWindow on the desktop and checks its layout, hosted content, dragging, closing
 * and resizing through its child components, its peer's style flags and made-up mouse events. The
 * fixture opens a fresh 800 by 600 window for each test and counts close callbacks in
 * closeRequests. Drags call the mouse handlers directly, so their effect can be checked at once,
 * while button clicks pass through the message queue and need it pumped first. Without a primary
 * display the tests are skipped.
 */
#include "processor/debug/ToolWindow.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>


namespace
{
using OrbekDebug::ToolWindow;


// Drops the result of the wait, so a timeout isn't reported here; the caller's next check has to
// notice that the condition was not met.
void pumpMessagesUntil (const std::function<bool()>& done, int timeoutMs = 20000)
{
    vandrel::test::pumpMessagesUntil (done, std::chrono::milliseconds (timeoutMs));
}

// Searches direct children by type and text, and gives nullptr when none match, so callers assert
// before using it.
juce::TextButton* findCloseButton (ToolWindow& window)
{
    for (auto* child : window.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->getButtonText() == "Close")
            return button;
    return nullptr;
}

// Takes the first label among the direct children, so it relies on no other label coming before
// the title.
juce::Label* findTitle (ToolWindow& window)
{
    for (auto* child : window.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            return label;
    return nullptr;
}

// Both positions are relative to the window, which is also the component the event started on. The
// press and the event share one time, with a click count of 1.
juce::MouseEvent leftButtonEvent (ToolWindow& window, juce::Point<float> position, juce::Point<float> downPosition, bool dragged)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position,
                             juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &window, &window, now, downPosition, now, 1, dragged);
}

class ToolWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A skip in SetUp also skips the test body, so no test reaches the `window` that is still
        // null.
        if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
            GTEST_SKIP() << "no display: run under xvfb-run";

        window = std::make_unique<ToolWindow> ("Scope", [this] { ++closeRequests; });
        window->setVisible (true);
    }

    /** Presses on the title line at a window position, then moves the pointer
        by the given offset on screen and drags. */
    void dragTitle (juce::Point<int> grab, juce::Point<int> screenTarget)
    {
        // The desktop's pointer moves along with the events, so code that asks for the mouse
        // position and code that reads the event see the same place.
        const auto grabScreen = window->localPointToGlobal (grab);
        juce::Desktop::setMousePosition (grabScreen);
        window->mouseDown (leftButtonEvent (*window, grab.toFloat(), grab.toFloat(), false));

        juce::Desktop::setMousePosition (screenTarget);
        // Converted while the window is still where it was pressed. A grab at (300, 10) moved by
        // (40, 30) gives (340, 40) here.
        const auto local = window->getLocalPoint (nullptr, screenTarget).toFloat();
        window->mouseDrag (leftButtonEvent (*window, local, grab.toFloat(), true));
    }

    std::unique_ptr<ToolWindow> window;
    int closeRequests = 0;
};

TEST_F (ToolWindowTest, OpensOnTheDesktopWithItsLayout)
{
    ASSERT_TRUE (window->isOnDesktop());
    ASSERT_NE (window->getPeer(), nullptr);
    EXPECT_EQ (window->getWidth(), 800);
    EXPECT_EQ (window->getHeight(), 600);
    // The width is 800 less a border of 4 on each side. The top, 28, is 4 below the title, which
    // ends at 24; the height of 568 ends at 596, leaving the bottom border.
    EXPECT_EQ (window->getContentBounds(), juce::Rectangle<int> (4, 28, 792, 568));
    EXPECT_EQ (window->getContentWidth(), 792);
    EXPECT_EQ (window->getContentHeight(), 568);
    EXPECT_EQ (window->getBorderThickness(), juce::BorderSize<int> (4));
    EXPECT_EQ (window->getDesktopScaleFactor(), 1.0f);

    const int flags = window->getPeer()->getStyleFlags();
    EXPECT_NE (flags & juce::ComponentPeer::windowHasCloseButton, 0);
    EXPECT_NE (flags & juce::ComponentPeer::windowHasDropShadow, 0);
    EXPECT_EQ (flags & juce::ComponentPeer::windowHasTitleBar, 0) << "no native title bar";
    EXPECT_EQ (flags & juce::ComponentPeer::windowIsResizable, 0);

    auto* title = findTitle (*window);
    ASSERT_NE (title, nullptr);
    EXPECT_EQ (title->getText(), "Scope");
    // The title spans the full width, under the button too, so its centred text sits in the middle
    // of the window.
    EXPECT_EQ (title->getBounds(), juce::Rectangle<int> (0, 4, 800, 20));
    EXPECT_EQ (title->getJustificationType(), juce::Justification::centred);

    auto* close = findCloseButton (*window);
    ASSERT_NE (close, nullptr);
    EXPECT_EQ (close->getHeight(), 18);
    EXPECT_EQ (close->getY(), 4);
    // The button ends 2 short of the window's right edge, inside the border, and its 18 pixels of
    // height from y 4 stay within the title line.
    EXPECT_EQ (close->getRight(), 798);
    EXPECT_EQ (close->findColour (juce::TextButton::buttonColourId), juce::Colour (0xff364f83)) << "its own look and feel";
}

TEST_F (ToolWindowTest, HostsComponentsInTheContentArea)
{
    // These live on the stack and go before the fixture's window. A juce::Component takes itself
    // out of its parent when destroyed, so the window keeps no dangling child.
    juce::Component shown, hidden;
    shown.setBounds (10, 10, 100, 50);
    window->addAndMakeVisibleInContent (&shown);
    window->addToContent (&hidden);

    // The parent is an inner component covering the content area, so hosted bounds count from (4,
    // 28) in the window, not from its corner.
    ASSERT_NE (shown.getParentComponent(), nullptr);
    EXPECT_EQ (shown.getParentComponent()->getBounds(), window->getContentBounds());
    EXPECT_EQ (hidden.getParentComponent(), shown.getParentComponent());
    EXPECT_TRUE (shown.isVisible());
    // A new juce::Component starts invisible, and addToContent leaves it so.
    EXPECT_FALSE (hidden.isVisible());
    EXPECT_TRUE (shown.isShowing());

    // Clicks reach a hosted component; elsewhere the content area and the
    // title let them through to the window, which drags.
    EXPECT_EQ (window->getComponentAt (juce::Point<int> (4 + 20, 28 + 20)), &shown);
    // `shown` covers x 14 to 114 and y 38 to 88 in window coordinates: (24, 48) hits it, while
    // this point is content with nothing on it.
    EXPECT_EQ (window->getComponentAt (juce::Point<int> (400, 300)), window.get());
    EXPECT_EQ (window->getComponentAt (juce::Point<int> (400, 10)), window.get());

    // The current 800 by 600 exceeds the new maximum, so setting the limits shrinks the window at
    // once. The content follows: 500 - 8 = 492 and 400 - 28 - 4 = 368.
    window->setResizeLimits (200, 150, 500, 400);
    EXPECT_EQ (window->getWidth(), 500);
    EXPECT_EQ (window->getHeight(), 400);
    EXPECT_EQ (window->getContentBounds(), juce::Rectangle<int> (4, 28, 492, 368));
    EXPECT_EQ (shown.getParentComponent()->getBounds(), window->getContentBounds());
}

TEST_F (ToolWindowTest, DragsByTheTitleAndKeepsItsTopOnScreen)
{
    const auto area = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    // Starting 100 in from the corner leaves room, so the limit at the top edge plays no part in
    // the first drag.
    window->setTopLeftPosition (area.getTopLeft() + juce::Point<int> (100, 100));
    const auto start = window->getScreenPosition();

    // The target includes the grab offset (300, 10), so what remains, (40, 30), is the distance
    // the window should move.
    dragTitle ({ 300, 10 }, start + juce::Point<int> (300 + 40, 10 + 30));
    EXPECT_EQ (window->getScreenPosition(), start + juce::Point<int> (40, 30));

    // Dragging the title above the screen leaves the window's top at the edge.
    window->setTopLeftPosition (area.getTopLeft() + juce::Point<int> (100, 5));
    // The title is held 10 below the window's top, so a pointer at the area's top edge would put
    // the window at -10. It has to stop at 0, while x stays at 100 because 400 - 300 = 100.
    dragTitle ({ 300, 10 }, area.getTopLeft() + juce::Point<int> (300 + 100, 0));
    EXPECT_EQ (window->getY(), area.getY());
    EXPECT_EQ (window->getX(), area.getX() + 100);
}

TEST_F (ToolWindowTest, CloseButtonAndEscapeRunTheCallback)
{
    auto* close = findCloseButton (*window);
    ASSERT_NE (close, nullptr);
    // Escape is checked as a shortcut of this button and isn't pressed; the click below covers the
    // path that both share.
    EXPECT_TRUE (close->isRegisteredForShortcut (juce::KeyPress (juce::KeyPress::escapeKey)));

    close->triggerClick();
    // triggerClick posts a message and returns, so the count is still 0 until the queue runs.
    pumpMessagesUntil ([this] { return closeRequests > 0; });
    EXPECT_EQ (closeRequests, 1);
    EXPECT_TRUE (window->isOnDesktop()) << "the owner decides when the window goes";

    window.reset();
    // The callback just counts, so the window lives until this reset; after it no top-level window
    // may be left registered.
    EXPECT_EQ (juce::TopLevelWindow::getNumTopLevelWindows(), 0);
}

TEST_F (ToolWindowTest, WithoutACallbackClosingDoesNothing)
{
    ToolWindow silent ("Silent", nullptr);
    auto* close = findCloseButton (silent);
    ASSERT_NE (close, nullptr);

    bool clicked = false;
    // With no callback to wait for, the button's change of state is the sign that the click was
    // handled.
    close->onStateChange = [&clicked] { clicked = true; };
    close->triggerClick();
    pumpMessagesUntil ([&clicked] { return clicked; });
    EXPECT_TRUE (clicked);
    EXPECT_TRUE (silent.isOnDesktop());
    EXPECT_EQ (closeRequests, 0);
}

TEST_F (ToolWindowTest, ResizableFlagFollowsOnTheDesktopWindow)
{
    window->setResizable (true);
    EXPECT_TRUE (window->isResizable());
    ASSERT_NE (window->getPeer(), nullptr);
    // The peer is fetched again after each change, since JUCE may replace it when a window's style
    // flags change.
    EXPECT_NE (window->getPeer()->getStyleFlags() & juce::ComponentPeer::windowIsResizable, 0);

    for (auto* child : window->getChildren())
        EXPECT_EQ (dynamic_cast<juce::ResizableBorderComponent*> (child), nullptr) << "the native frame resizes a desktop window";

    window->setResizable (false);
    EXPECT_FALSE (window->isResizable());
    EXPECT_EQ (window->getPeer()->getStyleFlags() & juce::ComponentPeer::windowIsResizable, 0);
    // Switching the flag on and off leaves the layout at its starting values.
    EXPECT_EQ (window->getContentBounds(), juce::Rectangle<int> (4, 28, 792, 568));
}

TEST_F (ToolWindowTest, OffTheDesktopItGrowsItsOwnResizeBorder)
{
    // Comes before setResizable because the window must have no native frame when it is made
    // resizable; on the desktop the same call adds no border component.
    window->removeFromDesktop();
    window->setResizable (true);

    juce::ResizableBorderComponent* border = nullptr;
    for (auto* child : window->getChildren())
        if (auto* b = dynamic_cast<juce::ResizableBorderComponent*> (child))
            border = b;

    ASSERT_NE (border, nullptr);
    EXPECT_EQ (border->getBounds(), window->getLocalBounds());
    EXPECT_EQ (border->getBorderThickness(), juce::BorderSize<int> (4));
    // Index 0 is the back of JUCE's z-order. The border covers the whole window, so the other
    // children have to lie in front of it.
    EXPECT_EQ (window->getIndexOfChildComponent (border), 0) << "behind the title, button and content";

    // Turning the flag off has to take the border out of the children again, not just disable it.
    window->setResizable (false);
    for (auto* child : window->getChildren())
        EXPECT_EQ (dynamic_cast<juce::ResizableBorderComponent*> (child), nullptr);
}
} // namespace
