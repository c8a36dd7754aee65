#pragma once

#include "standalone/CustomStandaloneFilterWindow.h"
#include "standalone/NotificationArea.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

/** The window's content: the processor's editor at its own size, and a
    notice over the strip below the editor's tool bar while no audio device is
    open or, failing that, while the input is muted against a feedback loop.
    The content follows the editor's size and never resizes it. Message
    thread only. */
class CustomStandaloneFilterWindow::CustomMainContentComponent : public juce::Component,
                                                                  private juce::Value::Listener,
                                                                  private juce::Button::Listener,
                                                                  private juce::ComponentListener,
                                                                  private juce::ChangeListener,
                                                                  private juce::Timer
{
public:
    explicit CustomMainContentComponent (CustomStandaloneFilterWindow& window);
    ~CustomMainContentComponent() override;

    void resized() override;

    juce::AudioProcessorEditor* getEditor() const noexcept { return editor.get(); }
    juce::ComponentBoundsConstrainer* getEditorConstrainer() const;
    bool isNotificationShown() const noexcept { return shouldShowNotification; }
    NotificationArea& getNotificationArea() noexcept { return notification; }

    void updateNotificationBounds();

private:
    void valueChanged (juce::Value& value) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void timerCallback() override;
    void updateNotice();
    void buttonClicked (juce::Button* button) override;
    void componentMovedOrResized (juce::Component& component, bool wasMoved, bool wasResized) override;
    void followEditorSize();
    float editorScale() const;

    CustomStandaloneFilterWindow& owner;
    NotificationArea notification;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    juce::Value inputMutedValue;
    bool shouldShowNotification = false;
    bool listensToMute = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomMainContentComponent)
};
