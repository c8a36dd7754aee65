#pragma once

#include "ui/devices/CustomAudioDeviceSelectorComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace OrbekUI
{
/**
    The content of the standalone program's "Audio Settings" popup: an optional
    "Feedback Loop:" row whose toggle is bound to the holder's input mute, above
    the device selector. It follows the selector's height. Message thread only.
*/
class CustomAudioSettingsComponent : public juce::Component
{
public:
    CustomAudioSettingsComponent (juce::AudioDeviceManager& manager, int maxInputChannels, int maxOutputChannels,
                                  bool showMidiInput, bool showMidiOutput, bool showMuteOption, juce::Value muteInput);

    /** The selector's height plus the feedback row when shown. */
    void updateHeight();

    void paint (juce::Graphics& g) override;
    void resized() override;
    void childBoundsChanged (juce::Component* child) override;

    CustomAudioDeviceSelectorComponent& getDeviceSelector() noexcept { return deviceSelector; }
    juce::ToggleButton& getMuteToggle() noexcept { return muteToggle; }
    juce::Label& getFeedbackLabel() noexcept { return feedbackLabel; }

private:
    CustomAudioDeviceSelectorComponent deviceSelector;
    juce::Label feedbackLabel { "Feedback Loop:", "Feedback Loop:" };
    juce::ToggleButton muteToggle { "Mute audio input" };
    bool showMuteOption;
    bool isResizing = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomAudioSettingsComponent)
};
} // namespace OrbekUI
