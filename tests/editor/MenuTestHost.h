#pragma once

#include "editor/menu/ExpandableMenuMouseSourceState.h"
#include "editor/menu/ExpandableMenuWindow.h"
#include "tests/editor/FakeMouse.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

namespace vandrel::test
{
using MenuWindow = ExpandablePopupMenu::HelperClasses::MenuWindow;

/** A focused top-level window with room for the component that opens a menu,
    and the look-ups a menu test needs. Message thread. */
class MenuTestHost : public juce::Component
{
public:
    MenuTestHost()
    {
        setOpaque (true);
        // Tall enough to hold the middle of the screen, where aligned menus open.
        setBounds (40, 40, 800, 1000);
        addToDesktop (juce::ComponentPeer::windowHasDropShadow);
        setVisible (true);
        toFront (true);
        pumpMessagesUntil ([this] { return isShowing() && juce::Process::isForegroundProcess(); });

        // The pointer reaching the window proves the server has it mapped where
        // the tests will press.
        if (mouse.isAvailable())
        {
            mouse.moveTo (getScreenBounds().getCentre());
            pumpMessagesUntil ([this] { return isMouseOver (true); });
        }
    }

    ~MenuTestHost() override
    {
        closeAnyMenu();
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff303030)); }

    /** The open menu window, if any. */
    static MenuWindow* openMenu()
    {
        auto& modal = *juce::ModalComponentManager::getInstance();
        for (int i = 0; i < modal.getNumModalComponents(); ++i)
            if (auto* window = dynamic_cast<MenuWindow*> (modal.getModalComponent (i)))
                return window;
        return nullptr;
    }

    static bool waitForMenu() { return pumpMessagesUntil ([] { return openMenu() != nullptr; }); }

    /** Waits until no menu window exists any more (deleted, not only hidden). */
    static bool waitUntilClosed()
    {
        return pumpMessagesUntil ([] { return openMenu() == nullptr && ! anyMenuComponentExists(); });
    }

    static bool anyMenuComponentExists()
    {
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (dynamic_cast<MenuWindow*> (desktop.getComponent (i)) != nullptr)
                return true;
        return false;
    }

    static void closeAnyMenu()
    {
        if (auto* window = openMenu())
            window->hide (nullptr, true);
        waitUntilClosed();
    }

    static juce::Point<int> rowCentreOnScreen (MenuWindow& window, int row)
    {
        return window.localPointToGlobal (window.getRowBounds (row).getCentre());
    }

    /** Moves in a few steps, as a hand does, each step once it has been
        handled. With no menu open, that is a mouse event reporting the
        pointer there (every target lies in this window). An open menu reads
        the pointer itself every poll, also over the windows it blocks, which
        get no events: there it is the server having the pointer there and a
        poll since. */
    void glideTo (juce::Point<int> target)
    {
        const auto start = juce::Desktop::getMousePosition();
        for (int step = 1; step <= 4; ++step)
        {
            const auto point = start + (target - start) * step / 4;
            mouse.moveTo (point);
            if (openMenu() == nullptr)
                EXPECT_TRUE (pumpMessagesUntil ([this, point] { return mouse.wasSeenAt (point); }))
                    << "the pointer never reached " << point.toString() << "; last seen at " << mouse.lastSeen().toString();
            else
                EXPECT_TRUE (pumpMessagesUntil ([point] { return juce::Desktop::getMousePosition() == point; }))
                    << "the pointer never reached " << point.toString();
            pumpUntilTimersRan (menuPollInterval);
        }
    }

    /** Puts the pointer on a point of a menu that has just opened, and waits
        until an event shows it over the menu: the server has the window mapped
        there, so the next press lands on it. Now and then no event reports a
        motion onto a window mapped a moment before, so this moves again, to
        and fro by a few pixels, until one does: the one retry these tests
        need, bounded by the usual deadline. */
    bool pointInto (MenuWindow& window, juce::Point<int> point)
    {
        const auto deadline = std::chrono::steady_clock::now() + generousDeadline;
        for (int attempt = 0; ! window.isMouseOver (true) && std::chrono::steady_clock::now() < deadline; ++attempt)
        {
            mouse.moveTo (point + juce::Point<int> (attempt % 2 == 0 ? 0 : 3, 0));
            pumpMessagesUntil ([&window] { return window.isMouseOver (true); }, std::chrono::milliseconds (250));
        }
        pumpUntilTimersRan (menuPollInterval);
        return window.isMouseOver (true);
    }

    /** Presses and waits until the framework has seen it (a loaded X
        server may take a while) and a menu's pointer poll has too. */
    void press()
    {
        mouse.press();
        waitForButton (true);
    }

    void release()
    {
        mouse.release();
        waitForButton (false);
    }

    void clickAt (juce::Point<int> target)
    {
        glideTo (target);
        press();
        release();
    }

    /** Until the framework has seen the button go down or up, and a menu's
        pointer poll has seen it too. */
    static void waitForButton (bool down)
    {
        EXPECT_TRUE (pumpMessagesUntil ([down] { return juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown() == down; }))
            << "the button never went " << (down ? "down" : "up");
        pumpUntilTimersRan (menuPollInterval);
    }

    /** How often an open menu polls the pointer. */
    static constexpr std::chrono::milliseconds menuPollInterval {
        ExpandablePopupMenu::HelperClasses::MouseSourceState::pollIntervalMs
    };

    FakeMouse mouse;
};
} // namespace vandrel::test
