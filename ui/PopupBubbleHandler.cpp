#include "ui/PopupBubbleHandler.h"

namespace OrbekUI
{
namespace
{
// A temporary window that never takes clicks or keys: temporary (0x2) | ignores
// mouse clicks (0x4) | ignores key presses (0x400).
constexpr int desktopBubbleStyle = juce::ComponentPeer::windowIsTemporary
                                 | juce::ComponentPeer::windowIgnoresMouseClicks
                                 | juce::ComponentPeer::windowIgnoresKeyPresses;
static_assert (desktopBubbleStyle == 0x406);
} // namespace

PopupBubbleHandler::PopupBubbleHandler()
    : clock ([] { return juce::Time::getMillisecondCounterHiRes(); })
{
}

PopupBubbleHandler::~PopupBubbleHandler() = default;

void PopupBubbleHandler::setPopupBubblePlacement (int newPlacement, int newDistance)
{
    // Only a change to or from none touches enabled, so switching between two real placements
    // leaves a disabled bubble disabled.
    if (newPlacement != placement)
    {
        if (newPlacement == BubblePlacement::none)
        {
            enabled = false;
            if (bubble != nullptr)
                hidePopupBubble();
        }
        else if (placement == BubblePlacement::none)
        {
            enabled = true;
        }
    }

    placement = newPlacement;
    distance = newDistance;
    if (bubble != nullptr)
        bubble->setPlacement (placement, distance);
}

void PopupBubbleHandler::setPopupBubbleEnabled (bool shouldBeEnabled)
{
    enabled = shouldBeEnabled && placement != BubblePlacement::none;
    if (! enabled && bubble != nullptr)
        hidePopupBubble();
}

void PopupBubbleHandler::showPopupBubble()
{
    if (bubble != nullptr || ! enabled)
        return;

    auto* target = getBubbleComponent();
    if (target == nullptr)
        return;

    // The callback destroys the bubble that calls it. Scaling is for the desktop only, since a
    // child already takes on its parent's zoom.
    bubble = std::make_unique<PopupBubbleComponent> (target, bubbleParent == nullptr, [this] { hidePopupBubble(); });
    if (bubbleParent != nullptr)
        bubbleParent->addChildComponent (*bubble);
    else
        bubble->addToDesktop (desktopBubbleStyle, nullptr);

    bubble->setFadeTime (fadeTimeMs);
    bubble->setPlacement (placement, distance);
    bubble->setVisible (true);
    // Has to come last, because it positions the bubble from the parent and placement set above.
    bubble->setText (getBubbleText());
}

void PopupBubbleHandler::hidePopupBubble()
{
    bubble.reset();
    lastHideTime = now();
}

bool PopupBubbleHandler::isMouseOverBubbleComponent()
{
    auto* component = getBubbleComponent();
    return component != nullptr && component->isMouseOver (true);
}

void PopupBubbleHandler::bubbleMouseMove()
{
    // With a delay of 200 ms, a bubble hidden at 1000 can't return by hovering until after 1200.
    if (now() - lastHideTime <= reshowDelayMs || ! isMouseOverBubbleComponent())
        return;

    showPopupBubble();
    if (bubble != nullptr)
        bubble->setDisplayTime (displayTimeMs);
}

void PopupBubbleHandler::bubbleMouseExit()
{
    if (bubble != nullptr)
        bubble->setDisplayTime (exitDisplayTimeMs);
}

void PopupBubbleHandler::bubbleMouseDown()
{
    showPopupBubble();
    if (bubble != nullptr)
    {
        // Needed for a bubble that was already open, which showPopupBubble leaves untouched.
        bubble->setText (getBubbleText());
        bubble->keepVisible();
    }
}

void PopupBubbleHandler::bubbleMouseDrag()
{
    if (bubble != nullptr)
        bubble->setText (getBubbleText());
}

void PopupBubbleHandler::bubbleMouseUp()
{
    if (bubble != nullptr)
    {
        bubble->setText (getBubbleText());
        bubble->setDisplayTime (displayTimeMs);
    }
}

void PopupBubbleHandler::bubbleMouseWheel()
{
    showPopupBubble();
    if (bubble != nullptr)
    {
        bubble->setText (getBubbleText());
        bubble->setDisplayTime (displayTimeMs);
    }
}

void PopupBubbleHandler::bubbleValueChanged()
{
    if (bubble != nullptr)
        bubble->setText (getBubbleText());
}
} // namespace OrbekUI
