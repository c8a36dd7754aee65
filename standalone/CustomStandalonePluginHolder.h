#pragma once

#include "standalone/PluginInOuts.h"
#include "ui/AudioSettingsHost.h"
#include "ui/devices/CustomAudioSettingsComponent.h"
#include "ui/PopupWindow.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_utils/juce_audio_utils.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

/**
    The standalone program's host of the processor: owns it with an audio device
    manager and a player, mutes the live input while the user asks for it, and
    keeps the program's own settings (device setup, input mute, plug-in state,
    window position) as one single-line JSON object under "StandAlone" in the
    processor's settings file.

    Everything runs on the message thread except the device callbacks, which
    share only muteInput with it.
*/
class CustomStandalonePluginHolder : public juce::AudioIODeviceCallback,
                                     public OrbekUI::AudioSettingsHost,
                                     private juce::Timer,
                                     private juce::Value::Listener
{
public:
    CustomStandalonePluginHolder (juce::PropertySet* settingsToUse,
                                  bool takeOwnershipOfSettings,
                                  const juce::String& preferredDefaultDeviceName,
                                  const juce::AudioDeviceManager::AudioDeviceSetup* preferredSetupOptions,
                                  const juce::Array<PluginInOuts>& channels,
                                  bool autoOpenMidiDevices);
    ~CustomStandalonePluginHolder() override;

    /** The live holder of this process; null in the plug-in and before and
        after the holder's lifetime. */
    static CustomStandalonePluginHolder* instance;

    /** Opens the "Audio Settings" popup, which deletes itself when closed. */
    void showAudioSettingsDialog() override;
    void setAudioSettingsLaunchHook (LaunchHook hook) override { audioSettingsLaunchHook = std::move (hook); }

    virtual void createPlugin();
    virtual void deletePlugin();

    juce::var getStandaloneSetting (const juce::String& name) const;
    void setStandaloneSetting (const juce::String& name, const juce::var& value);
    void removeStandaloneSetting (const juce::String& name);

    void savePluginState();
    void reloadPluginState();
    void saveAudioDeviceState();
    /** Opens the stored device, or the chosen type's default devices when only
        a type was stored, or else any device that works without storing it as
        the choice. */
    void reloadAudioDeviceState (bool enableAudioInput,
                                 const juce::String& preferredDefaultDeviceName,
                                 const juce::AudioDeviceManager::AudioDeviceSetup* preferredSetupOptions);

    /** While no device is open (or the open one's server has gone): rescans
        the chosen device type and, once it lists devices (a JACK server
        started after the program), opens the chosen setup on it. The holder
        calls it every second. */
    void retryChosenDevice();

    int getNumInputChannels() const;
    int getNumOutputChannels() const;

    /** The audio thread's view of shouldMuteInput. */
    bool isInputMuted() const noexcept { return muteInput.load(); }

    // Public by design: the window, its notification bar, the settings popup
    // and the product editor work on these directly.
    std::function<void (OrbekUI::PopupWindow::LaunchOptions&, OrbekUI::CustomAudioSettingsComponent&)> audioSettingsLaunchHook;
    juce::PropertySet* settings = nullptr;
    bool ownsSettings = false;
    std::unique_ptr<juce::AudioProcessor> processor;
    juce::AudioDeviceManager deviceManager;
    juce::AudioProcessorPlayer player;
    juce::Array<PluginInOuts> channelConfiguration;
    bool processorHasPotentialFeedbackLoop = false;
    juce::Value shouldMuteInput;

    // Audio thread (the start and stop calls come from whichever thread
    // starts or stops the device).
    void audioDeviceIOCallbackWithContext (const float* const* inputChannelData,
                                           int numInputChannels,
                                           float* const* outputChannelData,
                                           int numOutputChannels,
                                           int numSamples,
                                           const juce::AudioIODeviceCallbackContext& context) override;
    void audioDeviceAboutToStart (juce::AudioIODevice* device) override;
    void audioDeviceStopped() override;

private:
    void init (bool enableAudioInput, const juce::String& preferredDefaultDeviceName);
    void createProcessor();
    void openDefaultDeviceOfChosenType (bool wantsInput);
    int inputChannelsToOpen() const;
    int outputChannelsToOpen() const;
    void setMuted (bool shouldBeMuted);
    void timerCallback() override;
    void valueChanged (juce::Value& value) override;
    void prepareDeviceBuffers (juce::AudioIODevice& device);

    std::atomic<bool> muteInput { true };
    juce::AudioBuffer<float> emptyBuffer;
    bool emptyBufferIsClear = true;
    bool autoOpenMidiDevices = false;
    bool audioInputEnabled = true;
    juce::String preferredDeviceName;
    double lastDeviceRetryMs = 0.0;
    bool jackQuietened = false;
    std::unique_ptr<juce::AudioDeviceManager::AudioDeviceSetup> options;
    juce::Array<juce::MidiDeviceInfo> lastMidiDevices;

    // Device blocks longer than the size the processor was prepared for are
    // handed on in pieces; these hold the shifted channel pointers.
    int maximumBlockSize = 0;
    std::vector<const float*> pieceInputs;
    std::vector<float*> pieceOutputs;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomStandalonePluginHolder)
};
