#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A clickable single-colour icon on a dark rounded panel; the icon's alpha is
    filled with a theme colour chosen from the button's state (idle, hovered,
    pressed, on, disabled). Message thread only. */
class CustomIconButton : public juce::Button
{
public:
    CustomIconButton();
    ~CustomIconButton() override;

    /** Repaints only when the image or the placement really changed. */
    void setIcon (const juce::Image& newIcon, juce::RectanglePlacement placement = juce::RectanglePlacement::centred);
    const juce::Image& getIcon() const noexcept { return icon; }
    juce::RectanglePlacement getIconPlacement() const noexcept { return iconPlacement; }

    /** The colour the icon takes in a state. */
    static juce::Colour iconColourFor (bool enabled, bool down, bool highlighted, bool on);

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    juce::Image icon;
    juce::RectanglePlacement iconPlacement { juce::RectanglePlacement::centred };
};
