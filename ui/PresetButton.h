#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace OrbekUI
{
/**
    The tool bar's wide button showing the current preset's name in the accent
    colour on a translucent dark field, with a drop-down arrow at its right
    end. Colours come from the theme at every paint. Message thread only.
*/
class PresetButton : public juce::TextButton
{
public:
    PresetButton() = default;

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    void paintText (juce::Graphics&, bool highlightedOrDown);
    void paintArrow (juce::Graphics&, bool highlighted);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetButton)
};
} // namespace OrbekUI
