#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace OrbekUI
{
/**
    The corner handle with which the user zooms a component. It moves and
    resizes nothing itself: while dragging it reports the scale the drag asks
    for (finished false) and on release the last one (finished true); the
    owner applies it. Scales stay within the theme's first and last entries.

    A release is reported only after a press the resizer accepted (its target
    existed then), so a stray release never applies a scale nobody asked for.
    Message thread only.
*/
class CustomResizer : public juce::Component
{
public:
    using ScaleCallback = std::function<void (float scale, bool finished)>;

    /** `target` may be null; the callback may be empty. */
    CustomResizer (juce::Component* target, ScaleCallback onScaleChanged);
    ~CustomResizer() override;

    /** The scale last reported (1.0 before any drag). */
    float getCurrentScale() const noexcept { return currentScale; }

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    juce::Component::SafePointer<juce::Component> target;
    juce::Rectangle<int> targetBoundsAtDragStart;
    float scaleAtDragStart = 1.0f;
    float currentScale = 1.0f;
    bool pressAccepted = false;
    ScaleCallback onScaleChanged;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomResizer)
};
} // namespace OrbekUI
