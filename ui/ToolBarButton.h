#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace OrbekUI
{
/**
    An icon button of the tool bar: one square cell of a vertical icon strip,
    drawn as a silhouette in the theme's icon colour for its state over a
    soft black shadow. Only the icons' alpha matters. Message thread only.
*/
class ToolBarButton : public juce::Button
{
public:
    ToolBarButton();

    void setIconStrip (const juce::Image& strip);
    /** Which icon of the strip, counted from the top. */
    void setIconIndex (int index);
    /** Lit, in the theme's active colour while neither hovered nor pressed. */
    void setActive (bool shouldBeActive);

    const juce::Image& getIconStrip() const noexcept { return iconStrip; }
    int getIconIndex() const noexcept { return iconIndex; }
    bool isActive() const noexcept { return active; }

    /** The face colour for the given state; the theme's colours. */
    juce::Colour getFaceColour (bool highlighted, bool down) const;

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    juce::Image iconStrip;
    int iconIndex = 0;
    bool active = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToolBarButton)
};
} // namespace OrbekUI
