/*
 * Paints a rounded panel in the theme's colour; rows are child components, so they draw over it.
 */
#include "editor/PathListBox.h"

#include "ui/UiTheme.h"

PathListBox::PathListBox() : juce::ListBox ({}, nullptr)
{
    setOutlineThickness (0);
}

void PathListBox::paint (juce::Graphics& g)
{
    juce::ListBox::paint (g);
    g.setColour (OrbekUI::UiTheme::get().listBackgroundColour);
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 6.0f);
}
