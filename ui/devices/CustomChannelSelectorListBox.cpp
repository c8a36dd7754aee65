/*
 * Lists the channels, or stereo pairs, of the open device with a tick for each active row. The
 * names are cached by refresh, which has to run again when the device changes, while the ticks are
 * read from the manager at each paint. A click on the tick, a double click or the return key goes
 * through flipEnablement, which applies a changed setup to the manager.
 */
#include "ui/devices/CustomChannelSelectorListBox.h"

#include "ui/devices/DeviceListRows.h"
#include "ui/UiTheme.h"

namespace OrbekUI
{
namespace
{
constexpr int maximumPairs = 128;
constexpr int maximumChannels = 256;
constexpr float cornerSize = 4.0f;
} // namespace

using ChannelList = CustomAudioDeviceSettingsPanel::CustomChannelSelectorListBox;

ChannelList::CustomChannelSelectorListBox (const CustomAudioDeviceSetupDetails& setupDetails, int boxType,
                                           const juce::String& noItemsText)
    : juce::ListBox ({}, nullptr),
      setup (setupDetails),
      type (boxType),
      noItemsMessage (noItemsText)
{
    // The list paints its own rounded background under the rows; an opaque
    // viewport would hide it and the empty-list message.
    setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    // Fills the items before setModel, whose content update asks getNumRows for the count.
    refresh();
    setModel (this);
    setOutlineThickness (1);
}

void ChannelList::refresh()
{
    items.clear();
    if (setup.manager != nullptr)
        if (auto* device = setup.manager->getCurrentAudioDevice())
            items = type == audioInputType ? device->getInputChannelNames() : device->getOutputChannelNames();

    if (setup.useStereoPairs)
    {
        juce::StringArray pairs;
        // A last odd channel gets a row of its own: 5 channels give 3 rows, the third with one
        // name.
        for (int i = 0; i < items.size(); i += 2)
            pairs.add (i + 1 < items.size() ? getNameForChannelPair (items[i], items[i + 1]) : items[i].trim());
        items = pairs;
    }

    updateContent();
    repaint();
}

// Never less than two rows, so an empty list keeps room for its message.
int ChannelList::getBestHeight (int maxHeight)
{
    const int rowHeight = getRowHeight();
    return rowHeight * juce::jlimit (2, juce::jmax (2, maxHeight / rowHeight), getNumRows()) + 2 * getOutlineThickness();
}

void ChannelList::paint (juce::Graphics& g)
{
    juce::ListBox::paint (g);
    g.setColour (UiTheme::get().listBackgroundColour);
    g.fillRoundedRectangle (getLocalBounds().toFloat(), cornerSize);

    if (items.isEmpty())
        drawNoItemsMessage (g, noItemsMessage, getWidth(), getHeight(), getRowHeight());
}

int ChannelList::getNumRows()
{
    return items.size();
}

bool ChannelList::isRowEnabled (int row) const
{
    if (setup.manager == nullptr)
        return false;

    const auto config = setup.manager->getAudioDeviceSetup();
    const auto& bits = type == audioInputType ? config.inputChannels : config.outputChannels;
    // A pair counts as active if either of its channels is: row 1 looks at bits 2 and 3.
    return setup.useStereoPairs ? (bits[2 * row] || bits[2 * row + 1]) : bits[row];
}

void ChannelList::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool)
{
    if (! juce::isPositiveAndBelow (row, items.size()))
        return;

    g.fillAll (UiTheme::get().listBackgroundColour);
    drawTickBoxRow (g, *this, items[row], width, height, isRowEnabled (row));
}

void ChannelList::listBoxItemClicked (int row, const juce::MouseEvent& event)
{
    selectRow (row);
    // Only the square at the left edge, as wide as the row is high, toggles; a click elsewhere
    // just selects.
    if (event.x < getRowHeight())
        flipEnablement (row);
}

void ChannelList::listBoxItemDoubleClicked (int row, const juce::MouseEvent&)
{
    flipEnablement (row);
}

void ChannelList::returnKeyPressed (int row)
{
    flipEnablement (row);
}

void ChannelList::flipEnablement (int row)
{
    if (setup.manager == nullptr || ! juce::isPositiveAndBelow (row, items.size()))
        return;

    auto config = setup.manager->getAudioDeviceSetup();
    const bool inputs = type == audioInputType;
    auto& bits = inputs ? config.inputChannels : config.outputChannels;
    auto& useDefault = inputs ? config.useDefaultInputChannels : config.useDefaultOutputChannels;
    const int minimum = inputs ? setup.minNumInputChannels : setup.minNumOutputChannels;
    const int maximum = inputs ? setup.maxNumInputChannels : setup.maxNumOutputChannels;

    // With the default flag left on, the manager would pick the channels itself and ignore the
    // bits changed below.
    useDefault = false;
    if (! setup.useStereoPairs)
    {
        flipBit (bits, row, minimum, maximum);
    }
    else
    {
        juce::BigInteger pairs;
        for (int k = 0; k < maximumPairs; ++k)
            if (bits[2 * k] || bits[2 * k + 1])
                pairs.setBit (k);

        // The limits count channels, but here each bit is a pair, so a maximum of 2 channels
        // becomes 1 pair.
        flipBit (pairs, row, minimum / 2, maximum / 2);

        // Both bits of a pair get the same value: pairs 0 and 1 set bits 0 to 3.
        for (int i = 0; i < maximumChannels; ++i)
            bits.setBit (i, pairs[i / 2]);
    }

    setup.manager->setAudioDeviceSetup (config, true);
}
} // namespace OrbekUI
