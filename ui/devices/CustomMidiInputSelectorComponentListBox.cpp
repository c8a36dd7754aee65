/*
 * Shows the available MIDI inputs as tick-box rows and lets the user switch them on and off. The
 * object is its own list box model, so row numbers in the callbacks index the `items` snapshot
 * that updateDevices() takes. The on/off state lives only in the device manager: painting looks it
 * up by identifier, and clicks on the box, double clicks and Return all go through
 * flipEnablement() to change it.
 */
#include "ui/devices/CustomMidiInputSelectorComponentListBox.h"

#include "ui/devices/DeviceListRows.h"
#include "ui/UiTheme.h"

namespace OrbekUI
{
CustomMidiInputSelectorComponentListBox::CustomMidiInputSelectorComponentListBox (juce::AudioDeviceManager& manager,
                                                                                  const juce::String& noItemsText)
    : juce::ListBox ({}, nullptr),
      deviceManager (manager),
      noItemsMessage (noItemsText)
{
    // Runs before setModel(), so the rows are ready when the list box first asks its model for
    // them.
    updateDevices();
    setModel (this);
    setOutlineThickness (1);
}

void CustomMidiInputSelectorComponentListBox::updateDevices()
{
    items = juce::MidiInput::getAvailableDevices();
}

void CustomMidiInputSelectorComponentListBox::paint (juce::Graphics& g)
{
    juce::ListBox::paint (g);
    if (items.isEmpty())
        drawNoItemsMessage (g, noItemsMessage, getWidth(), getHeight(), getRowHeight());
}

int CustomMidiInputSelectorComponentListBox::getNumRows()
{
    return items.size();
}

void CustomMidiInputSelectorComponentListBox::paintListBoxItem (int row, juce::Graphics& g, int width, int height,
                                                                bool rowIsSelected)
{
    // The list box may ask for rows past the last item to fill its height; those have nothing to
    // read from `items`.
    if (! juce::isPositiveAndBelow (row, items.size()))
        return;

    if (rowIsSelected)
    {
        g.setColour (UiTheme::get().listSelectedRowColour);
        g.fillRoundedRectangle (0.0f, 0.0f, static_cast<float> (width), static_cast<float> (height), 4.0f);
    }

    const auto& item = items.getReference (row);
    drawTickBoxRow (g, *this, item.name, width, height, deviceManager.isMidiInputDeviceEnabled (item.identifier));
}

void CustomMidiInputSelectorComponentListBox::listBoxItemClicked (int row, const juce::MouseEvent& event)
{
    selectRow (row);
    // The tick box lies in the first row-height pixels: with 24-pixel rows, a click at x = 23
    // flips, one at x = 24 only selects.
    if (event.x < getRowHeight())
        flipEnablement (row);
}

void CustomMidiInputSelectorComponentListBox::listBoxItemDoubleClicked (int row, const juce::MouseEvent&)
{
    flipEnablement (row);
}

void CustomMidiInputSelectorComponentListBox::returnKeyPressed (int row)
{
    flipEnablement (row);
}

void CustomMidiInputSelectorComponentListBox::flipEnablement (int row)
{
    // Drops row -1, which stands for no selection, as well as rows past the end.
    if (! juce::isPositiveAndBelow (row, items.size()))
        return;

    // Taken by value, so it stays valid even if `items` is replaced during the calls below.
    const auto identifier = items.getReference (row).identifier;
    deviceManager.setMidiInputDeviceEnabled (identifier, ! deviceManager.isMidiInputDeviceEnabled (identifier));
}
} // namespace OrbekUI
