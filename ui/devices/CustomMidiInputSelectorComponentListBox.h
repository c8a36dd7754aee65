/*
 * Declares a list box that serves as its own model over a snapshot of the MIDI inputs.
 */
#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace OrbekUI
{
/** The available MIDI inputs with tick boxes that enable them in the device
    manager. Message thread only. */
class CustomMidiInputSelectorComponentListBox : public juce::ListBox,
                                                private juce::ListBoxModel
{
public:
    CustomMidiInputSelectorComponentListBox (juce::AudioDeviceManager& manager, const juce::String& noItemsText);

    // Takes a new snapshot only; after a later call, the list box's updateContent() is what makes
    // it pick up a changed row count.
    void updateDevices();
    // The reference shows the current snapshot, whose elements updateDevices() replaces.
    const juce::Array<juce::MidiDeviceInfo>& getItems() const noexcept { return items; }

    void paint (juce::Graphics& g) override;

    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool rowIsSelected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent& event) override;
    void listBoxItemDoubleClicked (int row, const juce::MouseEvent& event) override;
    void returnKeyPressed (int row) override;

    void flipEnablement (int row);

private:
    // Not owned; it has to outlive this component, which queries it on each row paint.
    juce::AudioDeviceManager& deviceManager;
    juce::String noItemsMessage;
    juce::Array<juce::MidiDeviceInfo> items;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomMidiInputSelectorComponentListBox)
};
} // namespace OrbekUI
