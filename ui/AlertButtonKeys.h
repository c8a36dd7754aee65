#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace OrbekUI
{
/** Gives a button the keyboard behaviour of an alert window's buttons: it takes
    the focus from the keyboard but not from a click, comes first in the focus
    order, triggers command 1 and answers to `shortcut`. Message thread only. */
void giveAlertButtonKeys (juce::Button& button, const juce::KeyPress& shortcut);
} // namespace OrbekUI
