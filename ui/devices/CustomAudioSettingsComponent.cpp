/*
 * Stacks an optional mute row above the device selector and keeps its own height in step with the
 * selector's. When the selector changes its size, childBoundsChanged calls updateHeight, which
 * resizes this component, and resized then gives the selector the space below the row. The
 * isResizing flag keeps that last step from starting the cycle again.
 */
#include "ui/devices/CustomAudioSettingsComponent.h"

#include "ui/UiTheme.h"

namespace OrbekUI
{
CustomAudioSettingsComponent::CustomAudioSettingsComponent (juce::AudioDeviceManager& manager, int maxInputChannels,
                                                            int maxOutputChannels, bool showMidiInput,
                                                            bool showMidiOutput, bool showMute, juce::Value muteInput)
    : deviceSelector (manager, 0, maxInputChannels, 0, maxOutputChannels, showMidiInput, showMidiOutput, true, false),
      showMuteOption (showMute)
{
    setOpaque (true);
    muteToggle.setClickingTogglesState (true);
    // Ties the toggle to the caller's value in both directions, so a change on either side shows
    // on the other.
    muteToggle.getToggleStateValue().referTo (muteInput);

    // Clicks on empty space fall through to the popup window beneath.
    setInterceptsMouseClicks (false, true);
    deviceSelector.setInterceptsMouseClicks (false, true);
    addAndMakeVisible (deviceSelector);

    if (showMuteOption)
    {
        addAndMakeVisible (muteToggle);
        addAndMakeVisible (feedbackLabel);
        feedbackLabel.setInterceptsMouseClicks (false, false);
        feedbackLabel.attachToComponent (&muteToggle, true);
    }
}

// The mute row takes one and a half item heights, and resized must reserve the same amount: 24 +
// 12 = 36, so a selector of 300 gives 336.
void CustomAudioSettingsComponent::updateHeight()
{
    const int itemHeight = deviceSelector.getItemHeight();
    setSize (getWidth(), deviceSelector.getHeight() + (showMuteOption ? itemHeight + itemHeight / 2 : 0));
}

void CustomAudioSettingsComponent::paint (juce::Graphics& g)
{
    g.fillAll (UiTheme::get().popupBackgroundColour);
}

void CustomAudioSettingsComponent::resized()
{
    const juce::ScopedValueSetter<bool> resizing (isResizing, true);
    auto r = getLocalBounds();

    if (showMuteOption)
    {
        const int h = deviceSelector.getItemHeight();
        r.removeFromTop (h);
        muteToggle.setBounds (static_cast<int> (0.35 * getWidth()), h / 2, static_cast<int> (0.6 * getWidth()), h);
        r.removeFromTop (h / 2);
    }

    deviceSelector.setBounds (r);
}

void CustomAudioSettingsComponent::childBoundsChanged (juce::Component* child)
{
    if (child == &deviceSelector && ! isResizing)
        updateHeight();
}
} // namespace OrbekUI
