#pragma once

#include "editor/menu/ExpandableMenuHelperClasses.h"

/**
    What an accessibility client sees of one row of the expandable menu: a menu
    item that can take the focus (which highlights its row) and, when it can be
    chosen, be pressed (which toggles a parent or chooses the item). Made on
    demand by the window and dropped whenever the rows are rebuilt. Message
    thread only.
*/
class ExpandablePopupMenu::HelperClasses::RowAccessibilityHandler : public juce::AccessibilityHandler
{
public:
    RowAccessibilityHandler (MenuWindow& window, int itemIndex);

    juce::String getTitle() const override;
    juce::AccessibleState getCurrentState() const override;

    int getItemIndex() const noexcept { return itemIndex; }

private:
    MenuWindow& window;
    const int itemIndex;
};
