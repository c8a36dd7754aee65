#pragma once

#include "editor/menu/ExpandableMenuHelperClasses.h"

/**
    Follows one pointer (mouse, touch or pen) that has touched the menu: polls
    its position every 20 ms, highlights the row under it, scrolls in the
    scroll zones, and turns a release or a loss of focus into choosing,
    toggling or dismissing. Owned by the window. Message thread only.
*/
class ExpandablePopupMenu::HelperClasses::MouseSourceState : public juce::Timer
{
public:
    MouseSourceState (MenuWindow& window, juce::MouseInputSource source);

    /** How often the pointer's position is read while the menu is open. */
    static constexpr int pollIntervalMs = 20;

    /** An event of this pointer (the window listens to the whole desktop). */
    void handleMouseEvent (juce::Point<int> screenPosition);
    void timerCallback() override;
    /** The pointer is inside the window (children included). */
    bool isOver() const;

    MenuWindow& window;
    const juce::MouseInputSource source;

private:
    void handleMousePosition (juce::Point<int> screenPosition);
    void highlightRowUnderMouse (juce::Point<int> screenPosition, juce::Point<int> localPosition, juce::uint32 now);
    bool scrollIfNecessary (juce::Point<int> localPosition, juce::uint32 now);
    void checkButtonState (juce::Point<int> localPosition, juce::uint32 now, bool wasDown, bool overScrollZone,
                           bool overAny);

    juce::Point<int> lastMousePosition;
    double scrollAcceleration = 0;
    juce::uint32 lastScrollTime;
    juce::uint32 lastMouseMoveTime = 0;
    bool isDown = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MouseSourceState)
};
