#pragma once

#include "ui/PopupBubbleHandler.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace OrbekUI
{
/**
    A plain linear slider drawn by the look and feel, with a value bubble.
    Two- and three-value sliders show their bubble only while pressed or
    dragged, for the thumb being dragged. Message thread only.
*/
class LinearSlider : public juce::Slider,
                     public PopupBubbleHandler
{
public:
    LinearSlider();
    ~LinearSlider() override;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void valueChanged() override;

protected:
    juce::Component* getBubbleComponent() override { return this; }
    juce::String getBubbleText() override;

private:
    bool hasSeveralThumbs() const noexcept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LinearSlider)
};
} // namespace OrbekUI
