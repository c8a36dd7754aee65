#pragma once

#include "ui/BubbleFade.h"
#include "ui/BubbleLayout.h"
#include "ui/PopupBubbleComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace OrbekUI
{
/**
    Mix-in that gives a control a fading value bubble: shown on hover, held
    while pressed or dragged, counting down after release and hurried when the
    mouse leaves. The control inherits it beside its JUCE base, supplies the
    two hooks and calls the bubbleMouse... reactions from its mouse handlers.

    A bubble needs a placement other than BubblePlacement::none; setting one
    enables it. Without a parent set, bubbles go on the desktop, scaled to the
    zoom of the control's parent. Message thread only.
*/
class PopupBubbleHandler
{
public:
    /** Milliseconds on a monotonic clock. */
    using Clock = std::function<double()>;

    PopupBubbleHandler();
    virtual ~PopupBubbleHandler();

    /** Placement 0 disables the bubble and removes an open one; a first
        non-zero placement enables it. An open bubble takes both values. */
    void setPopupBubblePlacement (int newPlacement, int newDistance);
    /** Refused (stays off) while the placement is none; false removes an open bubble. */
    void setPopupBubbleEnabled (bool shouldBeEnabled);
    /** Where bubbles are added as children; null puts them on the desktop. */
    void setPopupBubbleParent (juce::Component* parent) noexcept { bubbleParent = parent; }

    void showPopupBubble();
    /** Removes an open bubble and notes the time, which holds off the next one. */
    void hidePopupBubble();

    bool isPopupBubbleEnabled() const noexcept { return enabled; }
    int getPopupBubblePlacement() const noexcept { return placement; }
    int getPopupBubbleDistance() const noexcept { return distance; }
    /** The open bubble, or null. */
    PopupBubbleComponent* getPopupBubble() const noexcept { return bubble.get(); }

    /** Replaces the clock (the high-resolution millisecond counter), so the
        reshow delay can be stepped in tests. */
    void setPopupBubbleClock (Clock newClock) { clock = std::move (newClock); }

    /** Reactions that the control calls from its mouse handlers. */
    void bubbleMouseMove();
    void bubbleMouseExit();
    void bubbleMouseDown();
    void bubbleMouseDrag();
    void bubbleMouseUp();
    /** A wheel step moved the value: shown (even within the reshow delay, as
        a press is) with the new text, then counting down. */
    void bubbleMouseWheel();
    /** The value changed by any means (wheel, keys, a host): an open bubble
        reads the new text. */
    void bubbleValueChanged();

protected:
    /** The control the bubble points at. */
    virtual juce::Component* getBubbleComponent() = 0;
    /** The text the bubble shows now. */
    virtual juce::String getBubbleText() = 0;
    /** Whether the mouse is over the control or one of its children. */
    virtual bool isMouseOverBubbleComponent();

    int displayTimeMs = BubbleTiming::displayTimeMs;
    int exitDisplayTimeMs = BubbleTiming::exitDisplayTimeMs;
    int fadeTimeMs = BubbleTiming::fadeTimeMs;
    int reshowDelayMs = BubbleTiming::reshowDelayMs;

private:
    double now() const { return clock(); }

    std::unique_ptr<PopupBubbleComponent> bubble;
    juce::Component* bubbleParent = nullptr;
    int placement = BubblePlacement::none;
    int distance = 0;
    double lastHideTime = 0.0;
    bool enabled = false;
    Clock clock;

    JUCE_DECLARE_NON_COPYABLE (PopupBubbleHandler)
};
} // namespace OrbekUI
