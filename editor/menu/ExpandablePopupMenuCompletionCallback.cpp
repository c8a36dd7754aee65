/*
 * Runs when the menu's modal state ends: the chosen command first, then the window's deletion,
 * then focus, unless an application change hid the menu.
 */
#include "editor/menu/ExpandablePopupMenuCompletionCallback.h"

#include "editor/menu/ExpandablePopupMenu.h"

void ExpandablePopupMenuCompletionCallback::modalStateFinished (int result)
{
    if (managerOfChosenCommand != nullptr && result != 0)
    {
        juce::ApplicationCommandTarget::InvocationInfo info (result);
        info.invocationMethod = juce::ApplicationCommandTarget::InvocationInfo::fromMenu;
        // Passing true posts the command instead of running it inside this callback.
        managerOfChosenCommand->invoke (info, true);
    }

    window.reset();

    if (ExpandablePopupMenu::wasLastMenuHiddenBecauseOfAppChange())
        return;

    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    if (focused == nullptr)
        return;

    auto* peer = focused->getPeer();
    if (peer == nullptr || peer->isMinimised())
        return;

    if (auto* topLevel = focused->getTopLevelComponent())
        topLevel->toFront (true);
    // toFront may already have focused this component or a child of it, and either counts as focus
    // here.
    if (focused->isShowing() && ! focused->hasKeyboardFocus (true))
        focused->grabKeyboardFocus();
}
