/*
 * Fills the standalone window with the plug-in's editor, keeps its own size equal to the editor's,
 * and shows a notice while no audio device is open or the input is muted. The mute value, the
 * device manager and a timer all end in updateNotice, which works out the state afresh and changes
 * the notice only when something differs. The constructor sets up these connections, and the
 * destructor undoes them before it deletes the editor. The plug-in holder may be null, so each
 * method that needs it checks first.
 */
#include "standalone/CustomMainContentComponent.h"

#include "standalone/StandaloneLayout.h"
#include "ui/BaseAudioProcessorEditor.h"
#include "ui/UiTheme.h"

namespace
{
constexpr int devicePollMilliseconds = 1000;
} // namespace

CustomStandaloneFilterWindow::CustomMainContentComponent::CustomMainContentComponent (CustomStandaloneFilterWindow& window)
    : owner (window),
      notification (*this)
{
    auto* holder = owner.getPluginHolder();
    auto* processor = holder != nullptr ? holder->processor.get() : nullptr;

    if (processor != nullptr)
    {
        // A processor without an editor of its own gets JUCE's generic one. Either way this
        // component owns the result.
        if (processor->hasEditor())
            editor.reset (processor->createEditorIfNeeded());
        else
            editor = std::make_unique<juce::GenericAudioProcessorEditor> (*processor);
    }

    // Shares the holder's value instead of copying it, so a change made elsewhere is seen here
    // too.
    if (holder != nullptr)
        inputMutedValue.referTo (holder->shouldMuteInput);

    if (editor != nullptr)
    {
        editor->addComponentListener (this);
        // Called by hand because the editor already had its size before the listener was added.
        followEditorSize();
        addAndMakeVisible (editor.get());
    }

    // Added hidden; updateNotice decides whether it appears.
    addChildComponent (notification);

    if (holder != nullptr)
    {
        listensToMute = holder->processorHasPotentialFeedbackLoop;
        if (listensToMute)
            inputMutedValue.addListener (this);
        holder->deviceManager.addChangeListener (this);
    }

    // Sets the first state at once, without waiting a second for the timer.
    updateNotice();
    // A device can go without a change message (a JACK server that quits,
    // a device closed outright): a glance now and then catches those.
    startTimer (devicePollMilliseconds);
}

CustomStandaloneFilterWindow::CustomMainContentComponent::~CustomMainContentComponent()
{
    stopTimer();
    // Removing a listener that was never added does nothing, so listensToMute need not be checked.
    inputMutedValue.removeListener (this);
    if (auto* holder = owner.getPluginHolder())
        holder->deviceManager.removeChangeListener (this);
    if (editor != nullptr)
    {
        editor->removeComponentListener (this);
        // The processor remembers its active editor, so it must be told before the editor is
        // deleted or it would keep a dangling pointer.
        if (auto* holder = owner.getPluginHolder(); holder != nullptr && holder->processor != nullptr)
            holder->processor->editorBeingDeleted (editor.get());
        editor.reset();
    }
}

juce::ComponentBoundsConstrainer* CustomStandaloneFilterWindow::CustomMainContentComponent::getEditorConstrainer() const
{
    return editor != nullptr ? editor->getConstrainer() : nullptr;
}

void CustomStandaloneFilterWindow::CustomMainContentComponent::resized()
{
    updateNotificationBounds();
}

// Needs an editor. The constructor checks for one, and the component callback is only registered
// on an editor that exists.
void CustomStandaloneFilterWindow::CustomMainContentComponent::followEditorSize()
{
    // The editor may carry a scaling transform: its size as seen from here.
    const auto area = getLocalArea (editor.get(), editor->getLocalBounds());
    // An editor of 1000 x 400 under a scale of 1.5 gives 1500 x 600 here. A changed size leads to
    // resized(), which places the notice again.
    setSize (area.getWidth(), area.getHeight());
}

float CustomStandaloneFilterWindow::CustomMainContentComponent::editorScale() const
{
    // The cast gives null for a generic editor as well as for none, and both then count as
    // unscaled.
    if (auto* base = dynamic_cast<OrbekUI::BaseAudioProcessorEditor*> (editor.get()))
        return base->getScale();
    return 1.0f;
}

void CustomStandaloneFilterWindow::CustomMainContentComponent::updateNotificationBounds()
{
    if (! shouldShowNotification)
        return;

    notification.setBounds (StandaloneLayout::notificationBounds (getLocalBounds(), editorScale(),
                                                                  OrbekUI::UiTheme::get().toolBarHeight));
    notification.toFront (false);
}

void CustomStandaloneFilterWindow::CustomMainContentComponent::valueChanged (juce::Value&)
{
    updateNotice();
}

void CustomStandaloneFilterWindow::CustomMainContentComponent::changeListenerCallback (juce::ChangeBroadcaster*)
{
    updateNotice();
}

void CustomStandaloneFilterWindow::CustomMainContentComponent::timerCallback()
{
    updateNotice();
}

void CustomStandaloneFilterWindow::CustomMainContentComponent::updateNotice()
{
    auto* holder = owner.getPluginHolder();
    auto* device = holder != nullptr ? holder->deviceManager.getCurrentAudioDevice() : nullptr;
    // Without a device the mute is beside the point: the missing device is
    // what the user must mend first.
    const bool noDevice = holder != nullptr && (device == nullptr || ! device->isOpen());
    const bool muted = listensToMute && static_cast<bool> (inputMutedValue.getValue());
    const bool show = noDevice || muted;
    const juce::String message = noDevice ? NotificationArea::noDeviceMessage : NotificationArea::mutedInputMessage;
    // Keeps the timer from laying out the notice every second. The text is compared too, because
    // going from muted to no device leaves the notice visible but changes its message.
    if (show == shouldShowNotification && message == notification.getLabel().getText())
        return;

    // Must be set before updateNotificationBounds, which returns early while the flag is false.
    shouldShowNotification = show;
    notification.setMessage (message);
    notification.setVisible (shouldShowNotification);
    updateNotificationBounds();
}

void CustomStandaloneFilterWindow::CustomMainContentComponent::buttonClicked (juce::Button*)
{
    if (auto* holder = owner.getPluginHolder())
        holder->showAudioSettingsDialog();
}

void CustomStandaloneFilterWindow::CustomMainContentComponent::componentMovedOrResized (juce::Component&, bool, bool)
{
    followEditorSize();
}
