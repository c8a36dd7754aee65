#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A list box on a rounded dark background, without an outline.
    Message thread only. */
class PathListBox : public juce::ListBox
{
public:
    PathListBox();

    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics&) override {}
};
