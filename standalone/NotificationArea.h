#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The translucent bar that says the input is muted to avoid a feedback loop,
    with a button that opens the audio settings. Message thread only. */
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

    juce::Label& getLabel() noexcept { return notificationLabel; }
    juce::TextButton& getSettingsButton() noexcept { return settingsButton; }

private:
    ScalingButtonLookAndFeel buttonLookAndFeel;
    juce::Label notificationLabel { "notification", "Audio input is muted to avoid feedback loop" };
    juce::TextButton settingsButton { "Settings..." };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NotificationArea)
};
