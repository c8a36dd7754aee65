/*
 * Collects a menu's items and settings, then shows them in a new modal window that a completion
 * callback owns. One flag, shared by all menus, tells that callback whether to restore focus.
 */
#include "editor/menu/ExpandablePopupMenu.h"

#include "editor/menu/ExpandableMenuWindow.h"
#include "editor/menu/ExpandablePopupMenuCompletionCallback.h"

namespace
{
bool hiddenBecauseOfAppChange = false;
} // namespace

bool ExpandablePopupMenu::wasLastMenuHiddenBecauseOfAppChange() noexcept
{
    return hiddenBecauseOfAppChange;
}

void ExpandablePopupMenu::setMenuHiddenBecauseOfAppChange (bool hidden) noexcept
{
    hiddenBecauseOfAppChange = hidden;
}

void ExpandablePopupMenu::setItems (const std::vector<Item>& newItems)
{
    if (&newItems != &items)
        items = newItems;
}

void ExpandablePopupMenu::addItem (Item&& item)
{
    items.push_back (std::move (item));
}

void ExpandablePopupMenu::setExpandedItems (std::set<juce::String>&& expanded)
{
    expandedItems = std::move (expanded);
}

void ExpandablePopupMenu::setLookAndFeel (juce::LookAndFeel* newLookAndFeel)
{
    lookAndFeel = newLookAndFeel;
}

void ExpandablePopupMenu::setScale (float newScale)
{
    // NaN fails this comparison too, so it also becomes 1.
    scale = newScale > 0.0f ? newScale : 1.0f;
}

void ExpandablePopupMenu::showMenuAsync (const juce::PopupMenu::Options& options)
{
    if (items.empty())
        return;

    auto callback = std::make_unique<ExpandablePopupMenuCompletionCallback>();
    const auto& target = options.getTargetScreenArea();
    // The callback lives on the heap, so this address stays valid after release() below.
    auto* window = new HelperClasses::MenuWindow (*this, options, target.getWidth() > 0 && target.getHeight() > 0,
                                                  &callback->managerOfChosenCommand);
    callback->window.reset (window);

    // A flag left set by an earlier menu would make the callback skip restoring focus.
    setMenuHiddenBecauseOfAppChange (false);
    window->setVisible (true);
    window->enterModalState (false);
    // The window must be modal by now, as the manager attaches callbacks only to modal components;
    // it then owns the callback.
    juce::ModalComponentManager::getInstance()->attachCallback (window, callback.release());
    window->toFront (false);
}
