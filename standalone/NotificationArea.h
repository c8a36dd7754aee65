#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The translucent bar over the editor that tells of an audio problem the
    user can mend in the audio settings (no working device, the input muted
    against a feedback loop), with a button that opens them. Message thread only. */
class NotificationArea : public juce::Component
{
public:
    /** Text buttons whose font grows with the button. */
    class ScalingButtonLookAndFeel : public juce::LookAndFeel_V4
    {
    public:
        juce::Font getTextButtonFont (juce::TextButton& button, int buttonHeight) override;
    };

    explicit NotificationArea (juce::Button::Listener& settingsListener);
    ~NotificationArea() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    static constexpr const char* mutedInputMessage = "Audio input is muted to avoid feedback loop";
    static constexpr const char* noDeviceMessage = "No audio device could be opened";

    void setMessage (const juce::String& text);

    juce::Label& getLabel() noexcept { return notificationLabel; }
    juce::TextButton& getSettingsButton() noexcept { return settingsButton; }

private:
    ScalingButtonLookAndFeel buttonLookAndFeel;
    juce::Label notificationLabel { "notification", mutedInputMessage };
    juce::TextButton settingsButton { "Settings..." };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NotificationArea)
};
