#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace OrbekUI
{
/** Seven segments showing the device manager's input level; the last one is
    red. Message thread only. */
class CustomSimpleDeviceManagerInputLevelMeter : public juce::Component,
                                                 private juce::Timer
{
public:
    static constexpr int numSegments = 7;

    explicit CustomSimpleDeviceManagerInputLevelMeter (juce::AudioDeviceManager& manager);
    ~CustomSimpleDeviceManagerInputLevelMeter() override;

    void paint (juce::Graphics& g) override;

    /** How many segments a level (linear, 0 to 1) lights. */
    static int litSegmentsFor (float level) noexcept;

    float getLevel() const noexcept { return level; }
    /** Runs one poll, as the timer does every 50 ms. */
    void poll() { timerCallback(); }

private:
    void timerCallback() override;

    juce::AudioDeviceManager::LevelMeter::Ptr inputLevelGetter;
    float level = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomSimpleDeviceManagerInputLevelMeter)
};
} // namespace OrbekUI
