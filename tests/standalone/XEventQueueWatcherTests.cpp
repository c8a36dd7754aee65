// The framework's display is visible only with this set.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "standalone/XEventQueueWatcher.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <memory>

namespace
{
using vandrel::test::pumpMessagesUntil;
using vandrel::test::pumpPostedMessages;

/** A top-level window that notes the window manager's close. */
struct ClosableWindow : juce::DocumentWindow
{
    ClosableWindow() : juce::DocumentWindow ("X event test", juce::Colours::black, juce::DocumentWindow::closeButton, false)
    {
        setUsingNativeTitleBar (false);
        setBounds (60, 60, 300, 200);
        addToDesktop (getDesktopWindowStyleFlags());
        setVisible (true);
    }

    void closeButtonPressed() override { closed = true; }

    bool closed = false;
};

/** A second client on the same server, as the window manager is. */
class WindowManagerConnection
{
public:
    WindowManagerConnection() : display (XOpenDisplay (nullptr)) {}
    ~WindowManagerConnection()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

    bool isOpen() const { return display != nullptr; }

    /** Sends WM_DELETE_WINDOW and returns once the server has passed it on. */
    void close (::Window window) const
    {
        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom (display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long> (XInternAtom (display, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent (display, window, False, NoEventMask, &event);
        XSync (display, False);
    }

private:
    Display* display;
};

struct CloseCase
{
    const char* name;
    bool watcherStays;     // else it is made and gone again before the close
    bool readAheadOfLoop;  // a round trip of the program's own pulls the close in first
};

class XEventQueue : public ::testing::TestWithParam<CloseCase>
{
};

TEST_P (XEventQueue, TheWindowManagersCloseReachesTheWindow)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display (xvfb-run)";
    const auto& param = GetParam();

    ClosableWindow window;
    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    ASSERT_NE (display, nullptr);
    // Whatever the window's mapping brought in is handled first.
    ASSERT_TRUE (pumpPostedMessages());

    auto watcher = std::make_unique<XEventQueueWatcher>();
    ASSERT_TRUE (watcher->isActive());
    if (! param.watcherStays)
        watcher.reset();
    ASSERT_TRUE (pumpPostedMessages());

    const WindowManagerConnection windowManager;
    ASSERT_TRUE (windowManager.isOpen());
    windowManager.close (reinterpret_cast<::Window> (peer->getNativeHandle()));

    if (param.readAheadOfLoop)
    {
        // As a repaint or a window query does: the reply comes after the close,
        // so the X library reads the close into its queue and the socket is empty.
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        XSync (display, False);
        ASSERT_GT (XEventsQueued (display, QueuedAlready), 0) << "the close was not read ahead";
    }

    EXPECT_TRUE (pumpMessagesUntil ([&window] { return window.closed; })) << "the close never reached the window";
}

INSTANTIATE_TEST_SUITE_P (Standalone, XEventQueue,
                          ::testing::Values (CloseCase { "readAheadOfTheLoop", true, true },
                                             CloseCase { "readByTheLoop", true, false },
                                             CloseCase { "afterTheWatcherIsGone", false, false }),
                          [] (const auto& info) { return std::string (info.param.name); });
} // namespace
