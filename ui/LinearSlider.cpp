#include "ui/LinearSlider.h"

namespace OrbekUI
{
namespace
{
// Compared with getThumbBeingDragged, which gives 0 for the main thumb and -1 when none is held.
constexpr int minimumThumb = 1;
constexpr int maximumThumb = 2;
} // namespace

LinearSlider::LinearSlider()
{
    setSliderStyle (LinearHorizontal);
    setPopupBubbleParent (getParentComponent());
    // Keeps JUCE's own value popup off, on drag and on hover, so that it does not appear beside
    // the handler's bubble.
    setPopupDisplayEnabled (false, false, nullptr, 2000);
}

LinearSlider::~LinearSlider() = default;

bool LinearSlider::hasSeveralThumbs() const noexcept
{
    return isTwoValue() || isThreeValue();
}

juce::String LinearSlider::getBubbleText()
{
    double value = 0.0;
    if (hasSeveralThumbs() && getThumbBeingDragged() == maximumThumb)
        value = getMaxValue();
    else if (hasSeveralThumbs() && getThumbBeingDragged() == minimumThumb)
        value = getMinValue();
    else
        value = getValue();
    return getTextFromValue (value);
}

void LinearSlider::mouseMove (const juce::MouseEvent&)
{
    if (! hasSeveralThumbs())
        bubbleMouseMove();
}

void LinearSlider::mouseEnter (const juce::MouseEvent&)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void LinearSlider::mouseExit (const juce::MouseEvent&)
{
    setMouseCursor (juce::MouseCursor::NormalCursor);
    bubbleMouseExit();
}

void LinearSlider::mouseDown (const juce::MouseEvent& e)
{
    if (! isEnabled())
        return;
    juce::Slider::mouseDown (e);
    bubbleMouseDown();
}

void LinearSlider::mouseDrag (const juce::MouseEvent& e)
{
    juce::Slider::mouseDrag (e);
    bubbleMouseDrag();
}

void LinearSlider::mouseUp (const juce::MouseEvent& e)
{
    if (! isEnabled())
        return;
    juce::Slider::mouseUp (e);
    bubbleMouseUp();
}

void LinearSlider::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    juce::Slider::mouseWheelMove (e, wheel);
    if (isEnabled() && ! hasSeveralThumbs())
        bubbleMouseWheel();
}

void LinearSlider::valueChanged()
{
    bubbleValueChanged();
}
} // namespace OrbekUI
