#include "ui/OwnedMessageBox.h"

namespace OrbekUI
{
namespace
{
/** An alert opened while another window is kept on top must not hide behind it. */
bool anyAlwaysOnTopWindowShowing()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* component = desktop.getComponent (i); component != nullptr && component->isAlwaysOnTop()
                                                           && component->isShowing())
            return true;
    return false;
}

/** Buttons sized by the look and feel that draws them: the window measured
    them with the desktop's default while it was being built. */
void useLookAndFeel (juce::AlertWindow& window, juce::LookAndFeel& lookAndFeel)
{
    window.setLookAndFeel (&lookAndFeel);
    juce::Array<juce::TextButton*> buttons;
    for (auto* child : window.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
            buttons.add (button);
    const auto widths = lookAndFeel.getWidthsForTextButtons (window, buttons);
    const int height = lookAndFeel.getAlertWindowButtonHeight();
    for (int i = 0; i < buttons.size() && i < widths.size(); ++i)
        buttons[i]->setSize (widths[i], height);
    window.sendLookAndFeelChange();
}
} // namespace

OwnedMessageBox::~OwnedMessageBox()
{
    close();
}

void OwnedMessageBox::show (const juce::MessageBoxOptions& options, std::function<void (int)> onResult)
{
    JUCE_ASSERT_MESSAGE_THREAD
    close();

    auto* associated = options.getAssociatedComponent();
    auto& lookAndFeel = associated != nullptr ? associated->getLookAndFeel() : juce::LookAndFeel::getDefaultLookAndFeel();
    alert.reset (lookAndFeel.createAlertWindow (options.getTitle(), options.getMessage(), options.getButtonText (0),
                                                options.getButtonText (1), options.getButtonText (2),
                                                options.getIconType(), options.getNumButtons(), associated));
    if (alert == nullptr)
        return;

    // The window draws with the look and feel that made it, not with whatever
    // the desktop's default happens to be.
    useLookAndFeel (*alert, lookAndFeel);
    alert->setAlwaysOnTop (anyAlwaysOnTopWindowShowing());

    // The window outlives a dismissal until this object drops it; the guard
    // tells an answer from a box its owner closed (then the window is gone).
    juce::Component::SafePointer<juce::AlertWindow> shown (alert.get());
    alert->enterModalState (true, juce::ModalCallbackFunction::create ([this, shown, onResult] (int result) {
                                if (shown == nullptr)
                                    return;
                                alert.reset();
                                if (onResult)
                                    onResult (result);
                            }),
                            false);
}

void OwnedMessageBox::close()
{
    JUCE_ASSERT_MESSAGE_THREAD
    alert.reset();
}
} // namespace OrbekUI
