/*
 * Builds real popup windows on the desktop and checks their geometry, painting, input handling and
 * lifetime by reading the state back through their accessors. The first group drives PopupWindow
 * directly, the second DefaultPopupWindow, which takes its size from the component in the launch
 * options and takes that component over. Clicks, pointer moves and the end of a modal window
 * arrive through the message queue, so those tests pump messages before they check. The expected
 * rectangles share one rule: a margin round the body, a title bar inside it, and the content in
 * what remains.
 */
#include "ui/DefaultPopupWindow.h"
#include "ui/PopupWindow.h"
#include "ui/UiTheme.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <memory>

using OrbekUI::DefaultPopupWindow;
using OrbekUI::PopupWindow;
using namespace std::chrono_literals;

namespace
{
/** Counts its own deletion, so a test can see who deleted it and when. */
struct TrackedComponent : juce::Component
{
    // The flag is held by reference, so the bool must outlive the component.
    explicit TrackedComponent (bool& deletedFlag) : deleted (deletedFlag) {}
    // Only sets the flag, so a test learns that the deletion took place, not how often.
    ~TrackedComponent() override { deleted = true; }
    bool& deleted;
};

/** Colours compared without alpha, allowing for anti-aliasing. */
::testing::AssertionResult sameRgb (juce::Colour actual, juce::Colour expected)
{
    // Up to 3 steps of difference per channel pass: 200 against 203 is close, 200 against 204 is
    // not.
    const auto close = [] (juce::uint8 a, juce::uint8 b) { return std::abs ((int) a - (int) b) <= 3; };
    if (close (actual.getRed(), expected.getRed()) && close (actual.getGreen(), expected.getGreen())
        && close (actual.getBlue(), expected.getBlue()))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual.toDisplayString (true) << " is not " << expected.toDisplayString (true);
}

// The window gets no close callback. Callers here leave withClose at true, so even the untitled
// window is asked for a close button.
std::unique_ptr<PopupWindow> makeWindow (bool withTitle, bool withClose = true)
{
    return std::make_unique<PopupWindow> ("Popup", nullptr, withTitle, withClose);
}
} // namespace

TEST (PopupWindow, IsOnTheDesktopHiddenWithTheStyleItDrawsItself)
{
    auto window = makeWindow (true);
    // Nothing in this test calls addToDesktop or setVisible, so the constructor alone has to
    // create the native window and leave it hidden.
    EXPECT_TRUE (window->isOnDesktop());
    EXPECT_FALSE (window->isVisible());
    EXPECT_FALSE (window->isOpaque());
    EXPECT_EQ (window->getBounds().getWidth(), 800);
    EXPECT_EQ (window->getBounds().getHeight(), 600);

    const int flags = window->getDesktopWindowStyleFlags();
    EXPECT_EQ (flags & juce::ComponentPeer::windowHasDropShadow, 0);
    EXPECT_NE (flags & juce::ComponentPeer::windowHasCloseButton, 0);
    EXPECT_NE (flags & 0x40000000, 0);
    EXPECT_EQ (flags & juce::ComponentPeer::windowHasTitleBar, 0);
    // An ASSERT, because the next line dereferences the peer.
    ASSERT_NE (window->getPeer(), nullptr);
    EXPECT_EQ (window->getPeer()->getStyleFlags(), flags);
    EXPECT_FLOAT_EQ (window->getDesktopScaleFactor(), 1.0f);
}

TEST (PopupWindow, ChildrenArePlacedByMarginAndTitle)
{
    struct Case
    {
        bool title;
        juce::Rectangle<int> close, label, content;
    };
    // 800 x 600 window, margin 10, title bar 24 (0 without a title).
    const Case cases[] = {
        { true, { 766, 14, 20, 20 }, { 10, 14, 780, 20 }, { 10, 34, 780, 556 } },
        { false, { 790, 14, 0, 0 }, { 10, 14, 780, 0 }, { 10, 10, 780, 580 } },
    };

    // Titled, the close box ends 4 pixels inside the body (766 + 20 + 4 + 10 = 800) and the
    // content is 600 - 10 - 24 - 10 = 556 high. Untitled, the box shrinks to nothing at x = 790,
    // although a close button was asked for.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.title ? "titled" : "untitled");
        auto window = makeWindow (c.title);
        EXPECT_EQ (window->getTitleBarHeight(), c.title ? 24 : 0);
        EXPECT_EQ (window->getCloseButton().getBounds(), c.close);
        EXPECT_EQ (window->getTitleLabel().getBounds(), c.label);
        EXPECT_EQ (window->getTitleLabel().isVisible(), c.title);
        EXPECT_EQ (window->getContentComponent()->getBounds(), c.content);
        // These bounds are in the content component's own coordinates, so a titled window gives {
        // 0, 0, 780, 556 }.
        EXPECT_EQ (window->getContentBounds(), c.content.withZeroOrigin());
    }
}

TEST (PopupWindow, TitleIsBoldWhiteAndLetsClicksThrough)
{
    auto window = makeWindow (true);
    auto& label = window->getTitleLabel();
    EXPECT_EQ (label.getText(), "Popup");
    EXPECT_TRUE (label.getFont().isBold());
    EXPECT_FLOAT_EQ (label.getFont().getHeight(), 14.0f);
    EXPECT_EQ (label.findColour (juce::Label::textColourId), juce::Colours::white);
    // Both start as true, so a call that wrote nothing would fail the check on clicksSelf.
    bool clicksSelf = true, clicksChildren = true;
    label.getInterceptsMouseClicks (clicksSelf, clicksChildren);
    EXPECT_FALSE (clicksSelf);
    // The empty content area lets clicks through to the window behind it, while components placed
    // in it still receive theirs.
    window->getContentComponent()->getInterceptsMouseClicks (clicksSelf, clicksChildren);
    EXPECT_FALSE (clicksSelf);
    EXPECT_TRUE (clicksChildren);
}

TEST (PopupWindow, ContentSizeGivesTheExactContentAreaAndLaterResizesKeepItsInset)
{
    auto window = makeWindow (true);
    // The window grows round the content by 18 on each side plus the title bar: 440 + 36 = 476
    // wide, 100 + 36 + 24 = 160 high.
    window->setContentSize (440, 100);
    EXPECT_EQ (window->getWidth(), 476);
    EXPECT_EQ (window->getHeight(), 160);
    EXPECT_EQ (window->getContentComponent()->getBounds(), juce::Rectangle<int> (18, 42, 440, 100));

    // A resize after the placement keeps the 18-pixel inset instead of jumping to 10.
    window->setSize (500, 200);
    // 500 - 36 = 464 and 200 - 42 - 18 = 140.
    EXPECT_EQ (window->getContentComponent()->getBounds(), juce::Rectangle<int> (18, 42, 464, 140));
    EXPECT_EQ (window->getContentInset(), 18);

    // A window whose content size was never set keeps the inset of 10: 500 - 20 = 480 and 200 - 34
    // - 10 = 156.
    auto untouched = makeWindow (true);
    untouched->setSize (500, 200);
    EXPECT_EQ (untouched->getContentInset(), 10);
    EXPECT_EQ (untouched->getContentComponent()->getBounds(), juce::Rectangle<int> (10, 34, 480, 156));
}

TEST (PopupWindow, ResizeLimitsShrinkTheWindowByItsMargin)
{
    auto window = makeWindow (true);
    window->setBounds (100, 100, 460, 420);
    // Setting the limits also moves the window: 10 pixels come off each side, so 460 x 420 at
    // (100, 100) becomes 440 x 400 at (110, 110).
    window->setResizeLimits (360, 360, 1000, 800);
    EXPECT_EQ (window->getBounds(), juce::Rectangle<int> (110, 110, 440, 400));

    // The limits hold for the reduced rectangle too.
    window->setBounds (100, 100, 300, 300);
    // 300 less the margins is 280, below the minimum, so the size rises to 360 while the corner
    // stays at (110, 110).
    window->setResizeLimits (360, 360, 1000, 800);
    EXPECT_EQ (window->getBounds(), juce::Rectangle<int> (110, 110, 360, 360));
}

TEST (PopupWindow, ResizableBorderComesAndGoes)
{
    auto window = makeWindow (true);
    window->setSize (400, 300);
    EXPECT_EQ (window->getResizableBorder(), nullptr);

    window->setResizable (true);
    ASSERT_NE (window->getResizableBorder(), nullptr);
    auto* border = window->getResizableBorder();
    EXPECT_TRUE (border->isVisible());
    EXPECT_EQ (border->getBounds(), juce::Rectangle<int> (10, 10, 380, 280));
    EXPECT_EQ (border->getBorderThickness(), juce::BorderSize<int> (6));
    // Index 0 is the back of the child order, so the border never covers the content or the close
    // button.
    EXPECT_EQ (window->getIndexOfChildComponent (border), 0);
    ASSERT_NE (window->getPeer(), nullptr);
    // The native window refers to the constrainer inside the popup, and turning resizing off has
    // to clear that link again.
    EXPECT_EQ (window->getPeer()->getConstrainer(), &window->getConstrainer());
    EXPECT_TRUE (window->isOnDesktop());

    window->setResizable (false);
    EXPECT_EQ (window->getResizableBorder(), nullptr);
    EXPECT_EQ (window->getPeer()->getConstrainer(), nullptr);
}

TEST (PopupWindow, DragsFreelyButResizingKeepsTheTopEdgeOnScreen)
{
    auto window = makeWindow (true);
    window->setBounds (100, 100, 400, 300);
    const auto now = juce::Time::getCurrentTime();
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const juce::Point<float> pressAt (50.0f, 50.0f);
    // The last argument tells whether the mouse was dragged; it is false only for the event at the
    // press position.
    auto eventAt = [&] (juce::Point<float> p)
    {
        return juce::MouseEvent (source, p, juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                 window.get(), window.get(), now, pressAt, now, 1, p != pressAt);
    };
    // The press has to come first: it fixes the grab point (50, 50) inside the window, which the
    // drag then keeps under the pointer.
    window->mouseDown (eventAt (pressAt));
    // A window follows the pointer itself, not the event's position.
    juce::Desktop::setMousePosition ({ 20, 150 });
    ASSERT_TRUE (vandrel::test::pumpMessagesUntil ([] { return juce::Desktop::getMousePosition() == juce::Point<int> (20, 150); }));
    // With the pointer at (20, 150) and the grab point at (50, 50), the window lands at (20 - 50,
    // 150 - 50) = (-30, 100).
    window->mouseDrag (eventAt ({ -80.0f, 50.0f }));
    EXPECT_EQ (window->getPosition(), juce::Point<int> (-30, 100));

    const auto& c = window->getConstrainer();
    // The required visible amount exceeds the window's height, so the whole window has to stay
    // below the top of the screen.
    EXPECT_EQ (c.getMinimumWhenOffTheTop(), 65536);
    EXPECT_EQ (c.getMinimumWhenOffTheLeft(), 16);
    EXPECT_EQ (c.getMinimumWhenOffTheBottom(), 24);
    EXPECT_EQ (c.getMinimumWhenOffTheRight(), 16);

    // Pulling the top edge above the screen stops at the screen's top.
    window->setBounds (100, 100, 400, 300);
    // Only the top edge is marked as stretching. The rectangle's bottom is -80 + 480 = 400, the
    // same as before the pull, so the height gives way and the bottom edge stays.
    window->getConstrainer().setBoundsForComponent (window.get(), { 100, -80, 400, 480 }, true, false, false, false);
    const auto screenTop = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea.getY();
    EXPECT_EQ (window->getY(), screenTop);
    EXPECT_EQ (window->getBottom(), 400);
}

TEST (PopupWindow, CloseButtonAndEscapeRunTheCloseCallback)
{
    int closes = 0;
    PopupWindow window ("Popup", [&closes] { ++closes; });
    // triggerClick only posts the click; the callback runs once messages are pumped.
    window.getCloseButton().triggerClick();
    ASSERT_TRUE (vandrel::test::pumpMessagesUntil ([&closes] { return closes == 1; }));

    // No key is pressed here: Escape is checked through its registration as the button's shortcut.
    EXPECT_TRUE (window.getCloseButton().isRegisteredForShortcut (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_TRUE (window.getCloseButton().getWantsKeyboardFocus());
    EXPECT_FALSE (window.getCloseButton().getMouseClickGrabsKeyboardFocus());
    EXPECT_EQ (window.getCloseButton().getExplicitFocusOrder(), 1);
    EXPECT_EQ (window.getCloseButton().getCommandID(), 1);

    // Without a callback a click does nothing at all.
    PopupWindow silent ("Popup", nullptr);
    // The click has to be delivered by pumping, or the null callback would not be put to the test.
    silent.getCloseButton().triggerClick();
    vandrel::test::pumpPostedMessages();
}

TEST (PopupWindow, CloseCrossFollowsTheButtonState)
{
    PopupWindow window ("Popup", nullptr);
    auto& button = window.getCloseButton();
    // At 20 x 20 the pixel (10, 10) lies where the strokes of the cross meet, and (2, 2) shows
    // only the background.
    button.setBounds (0, 0, 20, 20);

    auto centreColour = [&button] (bool highlighted, bool down)
    {
        // A fresh, cleared image for each state, so nothing from the state before shows through.
        juce::Image image (juce::Image::ARGB, 20, 20, true);
        juce::Graphics g (image);
        button.paintButton (g, highlighted, down);
        return std::make_pair (image.getPixelAt (10, 10), image.getPixelAt (2, 2));
    };

    const auto& theme = OrbekUI::UiTheme::get();
    const auto idle = centreColour (false, false);
    EXPECT_TRUE (sameRgb (idle.first, theme.iconColour));
    EXPECT_EQ (idle.second.getAlpha(), 0);
    const auto hover = centreColour (true, false);
    EXPECT_TRUE (sameRgb (hover.first, theme.iconHoverColour));
    EXPECT_EQ (hover.second.getARGB(), theme.itemHighlightColour.getARGB());
    EXPECT_TRUE (sameRgb (centreColour (false, true).first, theme.iconPressedColour));

    button.setEnabled (false);
    // 102 is 40 % of 255; the wide tolerance leaves room for anti-aliased strokes.
    EXPECT_NEAR (centreColour (false, false).first.getAlpha(), 102, 30);
}

TEST (PopupWindow, BodyIsFilledInsideTheMarginOnly)
{
    auto window = makeWindow (true);
    // With the margin of 10 the body spans x 10 to 190 and y 10 to 90, so (100, 95) falls in the
    // lower margin.
    window->setSize (200, 100);
    juce::Image image (juce::Image::ARGB, 200, 100, true);
    {
        juce::Graphics g (image);
        window->paint (g);
    }
    const auto body = OrbekUI::UiTheme::get().popupBackgroundColour;
    EXPECT_EQ (image.getPixelAt (100, 50).getARGB(), body.getARGB());
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
    // The shadow darkens the margin below and to the right of the body.
    EXPECT_GT (image.getPixelAt (100, 95).getAlpha(), 0);
}

TEST (DefaultPopupWindow, WrapsTheComponentAndFollowsItsSize)
{
    bool deleted = false;
    auto* wrapped = new TrackedComponent (deleted);
    wrapped->setSize (300, 200);

    PopupWindow::LaunchOptions options;
    options.title = "Audio Settings";
    options.content = wrapped;
    options.resizable = false;
    {
        DefaultPopupWindow window (options);
        // The constructor empties the pointer in the options, which outlive the window here, so
        // the two cannot both delete the component.
        EXPECT_EQ (options.content, nullptr);
        EXPECT_EQ (window.getWrappedComponent(), wrapped);
        // 300 + 36 = 336 wide and 200 + 36 + 24 = 260 high, the same sum as for setContentSize.
        EXPECT_EQ (window.getWidth(), 336);
        EXPECT_EQ (window.getHeight(), 260);
        EXPECT_EQ (window.getContentComponent()->getBounds(), juce::Rectangle<int> (18, 42, 300, 200));
        EXPECT_FALSE (window.isResizable());
        bool clicksSelf = true, clicksChildren = false;
        wrapped->getInterceptsMouseClicks (clicksSelf, clicksChildren);
        EXPECT_FALSE (clicksSelf);
        EXPECT_TRUE (clicksChildren);

        // Resizing the wrapped component resizes the window round it, not the other way about.
        wrapped->setSize (400, 250);
        EXPECT_EQ (window.getWidth(), 436);
        EXPECT_EQ (window.getHeight(), 310);
        EXPECT_EQ (window.getContentComponent()->getBounds(), juce::Rectangle<int> (18, 42, 400, 250));
        EXPECT_FALSE (deleted);
    }
    // The window took the component over, whatever the options said.
    EXPECT_TRUE (deleted);
}

TEST (DefaultPopupWindow, OptionsDeleteAContentTheyStillHoldOnlyWhenOwning)
{
    bool deleted = false;
    // Lives on the stack and outside the block, so the flag can still be read as false after the
    // options are gone.
    TrackedComponent kept (deleted);
    {
        PopupWindow::LaunchOptions options;
        options.content = &kept;
    }
    EXPECT_FALSE (deleted);

    bool ownedDeleted = false;
    {
        PopupWindow::LaunchOptions options;
        options.content = new TrackedComponent (ownedDeleted);
        options.ownsContent = true;
    }
    EXPECT_TRUE (ownedDeleted);
}

TEST (DefaultPopupWindow, LaunchedWindowIsModalAndDeletedAfterItsCloseBox)
{
    bool deleted = false;
    juce::Component anchor;
    anchor.setBounds (300, 300, 200, 200);

    PopupWindow::LaunchOptions options;
    options.title = "Audio Settings";
    options.content = new TrackedComponent (deleted);
    options.content->setSize (200, 100);
    options.componentToCentreAround = &anchor;

    // The SafePointer turns null when the window is deleted, which is how the wait further down
    // sees the end of it.
    juce::Component::SafePointer<juce::Component> window (options.launchAsync());
    ASSERT_NE (window, nullptr);
    EXPECT_TRUE (window->isCurrentlyModal());
    EXPECT_TRUE (window->isVisible());
    // The options never set resizable, so this is the default.
    EXPECT_TRUE (dynamic_cast<PopupWindow*> (window.getComponent())->isResizable());
    EXPECT_EQ (window->getBounds().getCentre(), anchor.getBounds().getCentre());

    dynamic_cast<PopupWindow*> (window.getComponent())->getCloseButton().triggerClick();
    // The click hides it; the deletion comes later, from the modal manager.
    ASSERT_TRUE (vandrel::test::pumpMessagesUntil ([&window] { return window == nullptr; }));
    EXPECT_TRUE (deleted);
}

TEST (DefaultPopupWindow, StaysOnTopWhenAnotherWindowOfTheProcessIs)
{
    PopupWindow onTop ("Top", nullptr);
    onTop.setAlwaysOnTop (true);
    onTop.setVisible (true);

    PopupWindow::LaunchOptions options;
    options.content = new juce::Component();
    options.content->setSize (100, 100);
    DefaultPopupWindow window (options);
    EXPECT_TRUE (window.isAlwaysOnTop());

    // Hidden, the window keeps its always-on-top flag but no longer counts. The first popup is
    // still alive and on top too, but this test never shows it.
    onTop.setVisible (false);
    PopupWindow::LaunchOptions plain;
    plain.content = new juce::Component();
    plain.content->setSize (100, 100);
    DefaultPopupWindow other (plain);
    EXPECT_FALSE (other.isAlwaysOnTop());
}
