#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A passive single-colour icon on a dark rounded panel: only the image's
    alpha is used, filled with the theme's secondary text colour.
    Message thread only. */
class CustomStaticIcon : public juce::ImageComponent
{
public:
    CustomStaticIcon();
    ~CustomStaticIcon() override;

    void paint (juce::Graphics& g) override;
};
