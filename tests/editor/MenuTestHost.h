#pragma once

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
        pumpMessagesUntil ([this] { return isShowing() && juce::Process::isForegroundProcess(); },
                           std::chrono::milliseconds (3000));

        // The pointer reaching the window proves the server has it mapped where
        // the tests will press.
        if (mouse.isAvailable())
        {
            mouse.moveTo (getScreenBounds().getCentre());
            pumpMessagesUntil ([this] { return isMouseOver (true); }, std::chrono::milliseconds (3000));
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

    /** Moves in a few steps, as a hand does, so each step is seen. */
    void glideTo (juce::Point<int> target)
    {
        const auto start = juce::Desktop::getMousePosition();
        for (int step = 1; step <= 4; ++step)
        {
            mouse.moveTo (start + (target - start) * step / 4);
            pumpMessagesFor (std::chrono::milliseconds (15));
        }
        pumpMessagesFor (std::chrono::milliseconds (40));
    }

    /** Presses and waits until the framework has seen it (a loaded X
        server may take a while), then a little longer. */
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

    /** Until the framework has seen the button go down or up, then `settle` longer. */
    static void waitForButton (bool down, std::chrono::milliseconds settle = std::chrono::milliseconds (50))
    {
        pumpMessagesUntil ([down] { return juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown() == down; },
                           std::chrono::milliseconds (2000));
        pumpMessagesFor (settle);
    }

    FakeMouse mouse;
};
} // namespace vandrel::test
