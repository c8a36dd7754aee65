/*
 * Owns the device type choice, the settings panel of one device type and the MIDI controls, and
 * hands out borrowed pointers to them. The item height kept here sets the row height of the panel
 * and of the mute row in the audio settings popup. A getter returns null while its control does
 * not exist.
 */
#pragma once

#include "ui/devices/CustomAudioDeviceSettingsPanel.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace OrbekUI
{
class CustomMidiInputSelectorComponentListBox;
class CustomMidiOutputSelector;

/**
    The device part of the audio settings: the device type, the panel of the
    current type and, when asked for, the MIDI input list and output choice.
    Changes go to the device manager only. Message thread only.
*/
class CustomAudioDeviceSelectorComponent : public juce::Component,
                                           private juce::ChangeListener
{
public:
    // The four limits are plain ints in the order input minimum, input maximum, output minimum,
    // output maximum, so swapped arguments still compile.
    CustomAudioDeviceSelectorComponent (juce::AudioDeviceManager& manager, int minInputChannels, int maxInputChannels,
                                        int minOutputChannels, int maxOutputChannels, bool showMidiInputOptions,
                                        bool showMidiOutputSelector, bool showChannelsAsStereoPairs,
                                        bool hideAdvancedOptionsWithButton);
    // Defined out of line because unique_ptr needs the complete MIDI classes to delete them, and
    // here they are only declared.
    ~CustomAudioDeviceSelectorComponent() override;

    void resized() override;

    void updateAllControls();
    void updateDeviceType();
    void handleBluetoothButton();

    // The panel derives its gaps from this as well as its rows: 24 gives gaps of 24 / 4 = 6
    // pixels.
    int getItemHeight() const noexcept { return itemHeight; }

    juce::ComboBox* getDeviceTypeDropDown() const noexcept { return deviceTypeDropDown.get(); }
    CustomAudioDeviceSettingsPanel* getDevicePanel() const noexcept { return audioDeviceSettingsComp.get(); }
    CustomMidiInputSelectorComponentListBox* getMidiInputsList() const noexcept { return midiInputsList.get(); }
    CustomMidiOutputSelector* getMidiOutputSelector() const noexcept { return midiOutputSelector.get(); }

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    juce::AudioDeviceManager& deviceManager;
    std::unique_ptr<juce::ComboBox> deviceTypeDropDown;
    std::unique_ptr<juce::Label> deviceTypeDropDownLabel;
    std::unique_ptr<CustomAudioDeviceSettingsPanel> audioDeviceSettingsComp;
    juce::String audioDeviceSettingsCompType;
    int itemHeight = 24;
    int minOutputChannels, maxOutputChannels, minInputChannels, maxInputChannels;
    bool showChannelsAsStereoPairs, hideAdvancedOptionsWithButton;
    std::unique_ptr<CustomMidiInputSelectorComponentListBox> midiInputsList;
    std::unique_ptr<CustomMidiOutputSelector> midiOutputSelector;
    std::unique_ptr<juce::Label> midiInputsLabel, midiOutputLabel;
    std::unique_ptr<juce::TextButton> bluetoothButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomAudioDeviceSelectorComponent)
};
} // namespace OrbekUI
