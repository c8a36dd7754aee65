/*
 * Maps a small palette onto JUCE's colour IDs, so components using this look need not set those
 * colours themselves.
 */
#include "processor/debug/ToolLookAndFeel.h"

namespace OrbekDebug
{
ToolLookAndFeel::ToolLookAndFeel()
{
    // The palette members have in-class initialisers, so they are ready before this body runs. IDs
    // not set here keep their LookAndFeel_V4 colours.
    setColour (juce::ScrollBar::backgroundColourId, background);
    setColour (juce::Slider::textBoxBackgroundColourId, background);

    setColour (juce::ComboBox::outlineColourId, panel);
    setColour (juce::ScrollBar::trackColourId, panel);

    setColour (juce::ScrollBar::thumbColourId, raised);
    setColour (juce::Slider::textBoxOutlineColourId, raised);

    setColour (juce::TextButton::buttonColourId, button);
    setColour (juce::TextButton::buttonOnColourId, buttonOn);

    setColour (juce::TextEditor::textColourId, text);
    setColour (juce::Label::textColourId, text);
    setColour (juce::Slider::textBoxTextColourId, text);

    setColour (juce::Slider::textBoxHighlightColourId, accent);
    setColour (juce::Slider::thumbColourId, accent);

    setColour (juce::Slider::trackColourId, track);
}
} // namespace OrbekDebug
