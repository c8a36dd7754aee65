/*
 * Turns a drag on the corner into a series of scale reports to the owner. mouseDown() records the
 * starting scale and bounds, mouseDrag() derives a new scale from them and the distance moved, and
 * mouseUp() reports the last one as final. pressAccepted links the three: without an accepted
 * press, drags and releases are ignored.
 */
#include "ui/CustomResizer.h"

#include "ui/ResizerScale.h"
#include "ui/UiTheme.h"

namespace OrbekUI
{
CustomResizer::CustomResizer (juce::Component* targetComponent, ScaleCallback callback)
    : target (targetComponent),
      scaleAtDragStart (UiTheme::defaultScale),
      currentScale (UiTheme::defaultScale),
      onScaleChanged (std::move (callback))
{
    setRepaintsOnMouseActivity (true);
    setMouseCursor (juce::MouseCursor::BottomRightCornerResizeCursor);
}

CustomResizer::~CustomResizer() = default;

void CustomResizer::mouseEnter (const juce::MouseEvent&)
{
    setMouseCursor (juce::MouseCursor::BottomRightCornerResizeCursor);
}

void CustomResizer::mouseExit (const juce::MouseEvent&)
{
    setMouseCursor (juce::MouseCursor::NormalCursor);
}

void CustomResizer::mouseDown (const juce::MouseEvent&)
{
    pressAccepted = target != nullptr;
    if (! pressAccepted)
        return;

    // A zoom the theme does not offer (or a degenerate transform) is not a
    // scale to drag from.
    const auto scale = UiTheme::get().clampScale (scaleOfTransform (target->getTransform().getDeterminant()));
    // Both are set, so a release without movement reports the target's present scale and not one
    // left from an earlier drag.
    scaleAtDragStart = currentScale = scale;
    targetBoundsAtDragStart = target->getBounds();
}

void CustomResizer::mouseDrag (const juce::MouseEvent& e)
{
    // The target may be deleted during the drag, which turns the SafePointer null. The release is
    // still reported, as mouseUp() checks only the press.
    if (target == nullptr || ! pressAccepted)
        return;

    // The distances run from the press, not from the previous event, so they are paired with the
    // scale and bounds stored at the press.
    const auto candidate = scaleForCornerDrag (scaleAtDragStart, currentScale,
                                               static_cast<float> (e.getDistanceFromDragStartX()),
                                               static_cast<float> (e.getDistanceFromDragStartY()),
                                               targetBoundsAtDragStart.getWidth(),
                                               targetBoundsAtDragStart.getHeight(), UiTheme::get());
    if (! candidate.has_value())
        return;

    // Stored first: the owner may rebuild its children inside the callback.
    currentScale = *candidate;
    if (onScaleChanged)
        onScaleChanged (currentScale, false);
}

void CustomResizer::mouseUp (const juce::MouseEvent&)
{
    if (! pressAccepted)
        return;
    // Cleared before the callback, so the press is already over whatever the owner does there.
    pressAccepted = false;
    if (onScaleChanged)
        onScaleChanged (currentScale, true);
}

void CustomResizer::paint (juce::Graphics& g)
{
    getLookAndFeel().drawCornerResizer (g, getWidth(), getHeight(), isMouseOverOrDragging(), isMouseButtonDown());
}
} // namespace OrbekUI
