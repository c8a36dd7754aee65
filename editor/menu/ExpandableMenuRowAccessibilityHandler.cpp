#include "editor/menu/ExpandableMenuRowAccessibilityHandler.h"

#include "editor/menu/ExpandableMenuWindow.h"

using RowAccessibilityHandler = ExpandablePopupMenu::HelperClasses::RowAccessibilityHandler;
using MenuWindow = ExpandablePopupMenu::HelperClasses::MenuWindow;

namespace
{
juce::AccessibilityRole roleOf (const MenuWindow& window, int itemIndex)
{
    return window.getItems()[(size_t) itemIndex].isSectionHeader || window.isChoosable (itemIndex)
               ? juce::AccessibilityRole::menuItem
               : juce::AccessibilityRole::ignored;
}

juce::AccessibilityActions actionsOf (MenuWindow& window, int itemIndex)
{
    juce::AccessibilityActions actions;
    actions.addAction (juce::AccessibilityActionType::focus, [&window, itemIndex]
    {
        window.focusRow (window.getRows().rowOfItem (itemIndex));
    });

    if (window.isChoosable (itemIndex))
    {
        actions.addAction (juce::AccessibilityActionType::press, [&window, itemIndex]
        {
            const auto row = window.getRows().rowOfItem (itemIndex);
            if (row < 0)
                return;
            window.setHighlightedRow (row);
            window.triggerRow (row);
        });
    }
    return actions;
}
} // namespace

RowAccessibilityHandler::RowAccessibilityHandler (MenuWindow& w, int index)
    : juce::AccessibilityHandler (w, roleOf (w, index), actionsOf (w, index)), window (w), itemIndex (index)
{
}

juce::String RowAccessibilityHandler::getTitle() const
{
    return window.getItems()[(size_t) itemIndex].text;
}

juce::AccessibleState RowAccessibilityHandler::getCurrentState() const
{
    auto state = juce::AccessibilityHandler::getCurrentState().withSelectable().withAccessibleOffscreen();

    if (window.getItems()[(size_t) itemIndex].isTicked)
        state = state.withCheckable().withChecked();
    if (window.getRows().rowOfItem (itemIndex) == window.getHighlightedRow() && window.getHighlightedRow() >= 0)
        state = state.withSelected();
    return state;
}
