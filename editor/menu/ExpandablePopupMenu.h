#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <set>
#include <vector>

/**
    A popup menu that shows a tree of items as one indented list, in which
    parent items open and close in place instead of being chosen. There are no
    submenus and one column only; the menu's window is our own, built on the
    behaviour of the framework's popup menu.

    The tree is the outline of the items: the parent of an item at depth d > 0
    is the nearest earlier item at depth d - 1 that has an id, and a section
    header starts a new outline. An item is shown when every ancestor is
    expanded.

    A value object: showMenuAsync copies everything the window needs, so the
    menu may be destroyed as soon as it returns. Message thread only.
*/
class ExpandablePopupMenu
{
public:
    struct Item : public juce::PopupMenu::Item
    {
        Item() = default;
        /** Enabled, with the item id -1, so that choosing it runs its action. */
        explicit Item (juce::String text) : juce::PopupMenu::Item (std::move (text)) {}

        int depth = 0;
        /** Identity within the menu and key of the expanded set; an item
            without an id is never a parent. */
        juce::String id;
        /** Carried for the caller; the menu never reads it. */
        juce::String parentId;
        /** Choosing it toggles its expansion; drawn with an expand arrow. */
        bool hasChildren = false;
        /** The menu opens with this item's row highlighted and in view. */
        bool highlighted = false;
    };

    /** The window, its per-pointer state and its row accessibility. */
    struct HelperClasses;

    /** Receives the final expanded set once, after a shown window has gone,
        whether or not it changed. */
    std::function<void (const std::set<juce::String>&)> onExpandedItemsChanged;

    void setItems (const std::vector<Item>& newItems);
    void addItem (Item&& item);
    void setExpandedItems (std::set<juce::String>&& expanded);
    /** Null means the window's default look and feel. */
    void setLookAndFeel (juce::LookAndFeel* newLookAndFeel);
    /** An extra factor on the window's scale; 0 or less means 1. */
    void setScale (float newScale);

    /** Shows the menu and returns at once; a choice arrives only through the
        chosen item's action (and command manager). With no items nothing is
        shown and the expanded set is not reported. */
    void showMenuAsync (const juce::PopupMenu::Options& options);

    const std::vector<Item>& getItems() const noexcept { return items; }
    const std::set<juce::String>& getExpandedItems() const noexcept { return expandedItems; }
    juce::LookAndFeel* getLookAndFeel() const noexcept { return lookAndFeel.get(); }
    float getScale() const noexcept { return scale; }

    /** True after a menu was hidden because the application lost focus, until
        the next menu is shown. */
    static bool wasLastMenuHiddenBecauseOfAppChange() noexcept;
    static void setMenuHiddenBecauseOfAppChange (bool hidden) noexcept;

private:
    std::vector<Item> items;
    juce::WeakReference<juce::LookAndFeel> lookAndFeel;
    std::set<juce::String> expandedItems;
    float scale = 1.0f;
};
