#pragma once

#include "ui/PopupBubbleHandler.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace OrbekUI
{
/**
    A toggle button, drawn by the look and feel as a small switch, with a value
    bubble that shows `bubbleText`. The owner keeps `bubbleText` up to date (for
    instance "On" or "Off" from its click callback, which runs before the
    bubble is refreshed on release). Message thread only.
*/
class ToggleButton : public juce::ToggleButton,
                     public PopupBubbleHandler
{
public:
    ToggleButton();
    ~ToggleButton() override;

    /** The bubble's text; written by the owner. */
    juce::String bubbleText;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

protected:
    juce::Component* getBubbleComponent() override { return this; }
    juce::String getBubbleText() override { return bubbleText; }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToggleButton)
};
} // namespace OrbekUI
