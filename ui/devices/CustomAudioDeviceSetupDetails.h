#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

namespace OrbekUI
{
/** What the audio settings panels may change on a device manager: the channel
    count limits of each direction and whether channels go in stereo pairs. */
struct CustomAudioDeviceSetupDetails
{
    juce::AudioDeviceManager* manager = nullptr;
    int minNumInputChannels = 0;
    int maxNumInputChannels = 0;
    int minNumOutputChannels = 0;
    int maxNumOutputChannels = 0;
    bool useStereoPairs = true;
};
} // namespace OrbekUI
