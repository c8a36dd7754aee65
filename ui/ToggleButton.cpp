/*
 * Adds a hand cursor and the value bubble to JUCE's toggle button. Where a handler feeds the
 * bubble, JUCE handles the event first.
 */
#include "ui/ToggleButton.h"

namespace OrbekUI
{
ToggleButton::ToggleButton() = default;

ToggleButton::~ToggleButton() = default;

void ToggleButton::mouseMove (const juce::MouseEvent& e)
{
    juce::ToggleButton::mouseMove (e);
    bubbleMouseMove();
}

void ToggleButton::mouseEnter (const juce::MouseEvent& e)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    juce::ToggleButton::mouseEnter (e);
}

void ToggleButton::mouseExit (const juce::MouseEvent& e)
{
    setMouseCursor (juce::MouseCursor::NormalCursor);
    juce::ToggleButton::mouseExit (e);
    bubbleMouseExit();
}

void ToggleButton::mouseDown (const juce::MouseEvent& e)
{
    // While disabled, neither the button nor the bubble is told of the press.
    if (! isEnabled())
        return;
    juce::ToggleButton::mouseDown (e);
    bubbleMouseDown();
}

void ToggleButton::mouseDrag (const juce::MouseEvent& e)
{
    juce::ToggleButton::mouseDrag (e);
    bubbleMouseDrag();
}

void ToggleButton::mouseUp (const juce::MouseEvent& e)
{
    if (! isEnabled())
        return;
    // This call can run the click callback that rewrites `bubbleText`; with the two calls swapped,
    // the bubble would be handled with the old text.
    juce::ToggleButton::mouseUp (e);
    bubbleMouseUp();
}
} // namespace OrbekUI
