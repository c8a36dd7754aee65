#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/**
    Owns a shown menu window while it is modal. When the modal state ends it
    invokes the chosen command (if the item had a command manager), deletes
    the window, and gives the keyboard focus back to the component that had
    it. Message thread only.
*/
class ExpandablePopupMenuCompletionCallback : public juce::ModalComponentManager::Callback
{
public:
    ExpandablePopupMenuCompletionCallback() = default;

    void modalStateFinished (int result) override;

    /** Written by the window when an item with a command manager is chosen. */
    juce::ApplicationCommandManager* managerOfChosenCommand = nullptr;
    std::unique_ptr<juce::Component> window;

    JUCE_DECLARE_NON_COPYABLE (ExpandablePopupMenuCompletionCallback)
};
