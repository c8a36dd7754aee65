/*
 * Shows one device type's settings as controls that are created, refilled or removed to match what
 * the device manager currently holds. A user's choice runs through updateConfig to the manager,
 * and the manager's change message comes back through updateAllControls, so the controls follow
 * the manager. The update methods decide which controls exist and resized places them. Pointers
 * from the getters are borrowed and can be null or end with the next update.
 */
#pragma once

#include "ui/devices/CustomAudioDeviceSetupDetails.h"
#include "ui/OwnedMessageBox.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace OrbekUI
{
class CustomAudioDeviceSelectorComponent;
class CustomSimpleDeviceManagerInputLevelMeter;

/**
    The part of the audio settings that belongs to one device type: output and
    input device with a test tone and an input meter, active channels, sample
    rate, buffer size, and the device's own control panel and reset. Every
    change goes straight to the device manager; the panel stores nothing.

    Message thread only.
*/
class CustomAudioDeviceSettingsPanel : public juce::Component,
                                       private juce::ChangeListener
{
public:
    class CustomChannelSelectorListBox;

    // The manager pointer in setup must not be null, because the constructor already uses it. The
    // type, the manager and the parent must outlive the panel.
    CustomAudioDeviceSettingsPanel (juce::AudioIODeviceType& type, CustomAudioDeviceSetupDetails& setup,
                                    bool hideAdvancedOptionsWithButton, CustomAudioDeviceSelectorComponent& parent);
    ~CustomAudioDeviceSettingsPanel() override;

    void resized() override;

    void updateAllControls();
    void updateOutputsComboBox();
    void updateInputsComboBox();
    void updateControlPanelButton();
    void updateResetButton();
    void updateSampleRateComboBox (juce::AudioIODevice* device);
    void updateBufferSizeComboBox (juce::AudioIODevice* device);

    void addNamesToDeviceBox (juce::ComboBox& combo, bool isInputs);
    // Gives -1 when the manager's device name is not among this type's devices.
    int findSelectedDeviceIndex (bool isInput) const;
    void showCorrectDeviceName (juce::ComboBox* combo, bool isInput);

    // Only one kind of change is handled per call: a device flag wins over the sample rate, which
    // wins over the buffer size.
    void updateConfig (bool updateOutputDevice, bool updateInputDevice, bool updateSampleRate, bool updateBufferSize);

    static juce::String getBufferSizeText (int bufferSize, double sampleRate);

    void toggleAdvancedSettings();
    void showDeviceUIPanel();
    void resetDevice();
    void playTestSound();

    // Read by tests and by the selector's layout.
    juce::ComboBox* getOutputDeviceDropDown() const noexcept { return outputDeviceDropDown.get(); }
    juce::ComboBox* getInputDeviceDropDown() const noexcept { return inputDeviceDropDown.get(); }
    juce::ComboBox* getSampleRateDropDown() const noexcept { return sampleRateDropDown.get(); }
    juce::ComboBox* getBufferSizeDropDown() const noexcept { return bufferSizeDropDown.get(); }
    juce::TextButton* getTestButton() const noexcept { return testButton.get(); }
    juce::Label* getOutputDeviceLabel() const noexcept { return outputDeviceLabel.get(); }
    // Out of line because the conversion to Component needs the complete meter class.
    juce::Component* getInputLevelMeter() const noexcept;
    CustomChannelSelectorListBox* getInputChannelList() const noexcept { return inputChanList.get(); }
    CustomChannelSelectorListBox* getOutputChannelList() const noexcept { return outputChanList.get(); }
    juce::AlertWindow* getMessageBox() const noexcept { return messageBox.getAlertWindow(); }

private:
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void updateChannelList (bool isInput, juce::AudioIODevice& device);
    void removeDeviceDependentRows();
    void showError (const juce::String& error);
    juce::String selectedDeviceName (const juce::ComboBox* combo) const;
    int rowHeight() const;

    juce::AudioIODeviceType& type;
    // A copy, so later changes to the caller's limits do not reach the panel; the manager it
    // points to is shared.
    CustomAudioDeviceSetupDetails setup;
    CustomAudioDeviceSelectorComponent& parent;

    std::unique_ptr<juce::ComboBox> outputDeviceDropDown, inputDeviceDropDown, sampleRateDropDown, bufferSizeDropDown;
    std::unique_ptr<juce::Label> outputDeviceLabel, inputDeviceLabel, sampleRateLabel, bufferSizeLabel,
        inputChanLabel, outputChanLabel;
    std::unique_ptr<juce::TextButton> testButton;
    std::unique_ptr<CustomSimpleDeviceManagerInputLevelMeter> inputLevelMeter;
    std::unique_ptr<juce::TextButton> showUIButton, showAdvancedSettingsButton, resetDeviceButton;
    std::unique_ptr<CustomChannelSelectorListBox> inputChanList, outputChanList;
    OwnedMessageBox messageBox;
    // True only while updateAllControls sets the final height, which tells resized to place the
    // children without choosing a height itself.
    bool keepingOwnHeight = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomAudioDeviceSettingsPanel)
};
} // namespace OrbekUI
