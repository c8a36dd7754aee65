/*
 * Offers the MIDI outputs in a combo box and passes the choice to the device manager as its
 * default output. The manager's change messages lead back to updateListOfDevices(), which rebuilds
 * the entries and selects the current default. Item ids are the device index plus one, in both
 * directions.
 */
#include "ui/devices/CustomMidiOutputSelector.h"

namespace OrbekUI
{
namespace
{
// Cannot clash with device ids, which start at 1; id 0 is ruled out because a combo box uses it
// for no selection.
constexpr int noneId = -1;
} // namespace

CustomMidiOutputSelector::CustomMidiOutputSelector (juce::AudioDeviceManager& manager)
    : deviceManager (manager)
{
    deviceManager.addChangeListener (this);
    selector.onChange = [this] {
        const int id = selector.getSelectedId();
        juce::String identifier;
        if (id != noneId)
        {
            const auto outputs = juce::MidiOutput::getAvailableDevices();
            // Turns the id back into an index, so id 3 reads output 2; an id beyond the list just
            // fetched leaves the identifier empty, as the none entry does.
            if (juce::isPositiveAndBelow (id - 1, outputs.size()))
                identifier = outputs.getReference (id - 1).identifier;
        }
        deviceManager.setDefaultMidiOutputDevice (identifier);
    };

    updateListOfDevices();
    addAndMakeVisible (selector);
}

CustomMidiOutputSelector::~CustomMidiOutputSelector()
{
    // The manager keeps a plain pointer to its listeners, so it must still exist here and must
    // forget this one.
    deviceManager.removeChangeListener (this);
}

void CustomMidiOutputSelector::updateListOfDevices()
{
    // The rebuild stays silent throughout; a notification would run onChange and overwrite the
    // manager's default output with a half-built selection.
    selector.clear (juce::dontSendNotification);
    selector.addItem ("<< " + TRANS ("none") + " >>", noneId);
    // Selected first as the fallback, and kept if no listed device matches the manager's default.
    selector.setSelectedId (noneId, juce::dontSendNotification);
    selector.addSeparator();

    const auto outputs = juce::MidiOutput::getAvailableDevices();
    const auto current = deviceManager.getDefaultMidiOutputIdentifier();
    for (int i = 0; i < outputs.size(); ++i)
    {
        selector.addItem (outputs.getReference (i).name, i + 1);
        if (outputs.getReference (i).identifier == current)
            selector.setSelectedId (i + 1, juce::dontSendNotification);
    }
}

void CustomMidiOutputSelector::resized()
{
    selector.setBounds (getLocalBounds());
}

void CustomMidiOutputSelector::changeListenerCallback (juce::ChangeBroadcaster*)
{
    updateListOfDevices();
}
} // namespace OrbekUI
