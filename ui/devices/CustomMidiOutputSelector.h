/*
 * Declares a combo box wrapper that follows the device manager by listening for its changes.
 */
#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace OrbekUI
{
/** The device manager's default MIDI output, or none. Message thread only. */
class CustomMidiOutputSelector : public juce::Component,
                                 private juce::ChangeListener
{
public:
    explicit CustomMidiOutputSelector (juce::AudioDeviceManager& manager);
    ~CustomMidiOutputSelector() override;

    void updateListOfDevices();
    void resized() override;

    juce::ComboBox& getComboBox() noexcept { return selector; }

private:
    // Can arrive as a result of this selector's own choice, as well as from changes made
    // elsewhere.
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    juce::ComboBox selector;
    // Not owned; it must outlive this component, whose destructor still uses it.
    juce::AudioDeviceManager& deviceManager;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomMidiOutputSelector)
};
} // namespace OrbekUI
