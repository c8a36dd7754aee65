#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The panel's line about files that could not be loaded: one message a line
    (the model's, then the cabinet's), each behind a warning sign, in the
    theme's warning colour. Nothing is drawn, and clicks pass through, while it
    has no message. Message thread only.
*/
class LoadNotice : public juce::Component
{
public:
    LoadNotice();

    /** Empty messages are left out; repaints only when the text changes. */
    void setMessages (const juce::StringArray& newMessages);
    const juce::StringArray& getMessages() const noexcept { return messages; }

    /** Height of one line; the component holds two. */
    static constexpr int lineHeight = 19;

    void paint (juce::Graphics& g) override;

private:
    juce::StringArray messages;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LoadNotice)
};
