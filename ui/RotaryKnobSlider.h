#pragma once

#include "ui/PopupBubbleHandler.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace OrbekUI
{
/**
    A knob drawn from a vertical film strip of 128 square frames, dragged
    vertically or horizontally at a speed-dependent rate. While it is dragged
    the pointer is hidden; on release it reappears where the drag began, so the
    hand never has to chase it. Shows a value bubble (PopupBubbleHandler).
    Message thread only.
*/
class RotaryKnobSlider : public juce::Slider,
                         public PopupBubbleHandler
{
public:
    RotaryKnobSlider();
    ~RotaryKnobSlider() override;

    /** Takes the strip and makes the knob one frame square (strip width). */
    void setKnobImage (const juce::Image& image);
    const juce::Image& getKnobImage() const noexcept { return knobImage; }

    /** The centre of the knob in its parent's coordinates. */
    juce::Point<int> getKnobCentre() const noexcept;

    /** The frame paint shows for the current value. */
    int getCurrentFrame();

    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void valueChanged() override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

protected:
    juce::Component* getBubbleComponent() override { return this; }
    juce::String getBubbleText() override;

private:
    juce::Image knobImage;
    juce::Point<int> dragStartMousePosition;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RotaryKnobSlider)
};
} // namespace OrbekUI
