/*
 * Sets focus, order, command and shortcut directly on the button passed in, keeping no state of
 * its own.
 */
#include "ui/AlertButtonKeys.h"

namespace OrbekUI
{
void giveAlertButtonKeys (juce::Button& button, const juce::KeyPress& shortcut)
{
    button.setWantsKeyboardFocus (true);
    button.setExplicitFocusOrder (1);
    button.setMouseClickGrabsKeyboardFocus (false);
    button.setCommandToTrigger (nullptr, 1, false);
    button.addShortcut (shortcut);
}
} // namespace OrbekUI
