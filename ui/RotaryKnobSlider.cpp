/*
 * Draws a juce::Slider as one frame of an image strip and lets the base class do the value work.
 * The mouse overrides hand events to juce::Slider, manage the cursor and then call the bubble
 * handler, so the bubble is told after the base class has acted. mouseDown and mouseUp work as a
 * pair through the stored pointer position.
 */
#include "ui/RotaryKnobSlider.h"

#include "ui/FilmStrip.h"

namespace OrbekUI
{
RotaryKnobSlider::RotaryKnobSlider()
{
    setSliderStyle (RotaryHorizontalVerticalDrag);
    setTextBoxStyle (NoTextBox, false, 50, 15);
    setPopupDisplayEnabled (false, false, nullptr, 2000);
    setPopupBubbleParent (getParentComponent());
    setVelocityBasedMode (true);
    // The swap flag lets ctrl, alt or command held during a drag switch between speed-dependent
    // and absolute dragging.
    setVelocityModeParameters (1.0, 1, 0.05, true, juce::ModifierKeys::ctrlAltCommandModifiers);
}

RotaryKnobSlider::~RotaryKnobSlider() = default;

void RotaryKnobSlider::setKnobImage (const juce::Image& image)
{
    knobImage = image;
    setSize (image.getWidth(), image.getWidth());
}

juce::Point<int> RotaryKnobSlider::getKnobCentre() const noexcept
{
    return { getX() + getWidth() / 2, getY() + getHeight() / 2 };
}

int RotaryKnobSlider::getCurrentFrame()
{
    // Using the proportion rather than the raw value makes the picture follow the slider's travel,
    // including any skew.
    return knobFrameForProportion (valueToProportionOfLength (getValue()));
}

juce::String RotaryKnobSlider::getBubbleText()
{
    return getTextFromValue (getValue());
}

void RotaryKnobSlider::mouseMove (const juce::MouseEvent&)
{
    bubbleMouseMove();
}

void RotaryKnobSlider::mouseEnter (const juce::MouseEvent&)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void RotaryKnobSlider::mouseExit (const juce::MouseEvent&)
{
    setMouseCursor (juce::MouseCursor::NormalCursor);
    bubbleMouseExit();
}

void RotaryKnobSlider::mouseDown (const juce::MouseEvent& e)
{
    // Without this test a press on a disabled knob would hide the pointer.
    if (! isEnabled())
        return;
    juce::Slider::mouseDown (e);
    setMouseCursor (juce::MouseCursor::NoCursor);
    // Kept in screen coordinates, as setMousePosition in mouseUp expects.
    dragStartMousePosition = juce::Desktop::getMousePosition();
    bubbleMouseDown();
}

void RotaryKnobSlider::mouseDrag (const juce::MouseEvent& e)
{
    juce::Slider::mouseDrag (e);
    bubbleMouseDrag();
}

void RotaryKnobSlider::mouseUp (const juce::MouseEvent& e)
{
    if (! isEnabled())
        return;
    juce::Slider::mouseUp (e);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    juce::Desktop::setMousePosition (dragStartMousePosition);
    bubbleMouseUp();
}

void RotaryKnobSlider::mouseDoubleClick (const juce::MouseEvent& e)
{
    juce::Slider::mouseDoubleClick (e);
    bubbleMouseUp();
}

void RotaryKnobSlider::paint (juce::Graphics& g)
{
    if (! knobImage.isValid())
        return;

    // A strip 64 wide and 8192 tall gives 8192 / 128 = 64 rows per frame, so frame 100 starts at
    // row 6400.
    const int frameHeight = knobImage.getHeight() / knobFrameCount;
    const int frameWidth = knobImage.getWidth();
    const int frame = getCurrentFrame();
    // Source and destination sizes match, so the frame is never scaled; in a component of another
    // size it stays centred.
    g.drawImage (knobImage, (getWidth() - frameWidth) / 2, (getHeight() - frameHeight) / 2, frameWidth, frameHeight,
                 0, frame * frameHeight, frameWidth, frameHeight, false);
}

void RotaryKnobSlider::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // Called even when disabled, because the base class passes a wheel move it doesn't use on to
    // the parent.
    juce::Slider::mouseWheelMove (e, wheel);
    if (isEnabled())
        bubbleMouseWheel();
}

void RotaryKnobSlider::valueChanged()
{
    // Runs for notified setValue calls too, not just for mouse input.
    bubbleValueChanged();
}
} // namespace OrbekUI
