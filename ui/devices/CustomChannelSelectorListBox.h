#pragma once

#include "ui/devices/CustomAudioDeviceSettingsPanel.h"

namespace OrbekUI
{
/** The active channels of one direction of the current device, with tick
    boxes; with stereo pairs one row switches two channels. Message thread only. */
class CustomAudioDeviceSettingsPanel::CustomChannelSelectorListBox : public juce::ListBox,
                                                                     private juce::ListBoxModel
{
public:
    enum BoxType
    {
        audioInputType = 0,
        audioOutputType = 1
    };

    CustomChannelSelectorListBox (const CustomAudioDeviceSetupDetails& setup, int type, const juce::String& noItemsText);

    void refresh();
    int getBestHeight (int maxHeight);
    const juce::StringArray& getItems() const noexcept { return items; }

    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics&) override {}

    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool rowIsSelected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent& event) override;
    void listBoxItemDoubleClicked (int row, const juce::MouseEvent& event) override;
    void returnKeyPressed (int row) override;

    /** Whether the row's channel (or pair) is active in the manager's setup. */
    bool isRowEnabled (int row) const;
    void flipEnablement (int row);

private:
    CustomAudioDeviceSetupDetails setup;
    int type;
    juce::String noItemsMessage;
    juce::StringArray items;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomChannelSelectorListBox)
};
} // namespace OrbekUI
