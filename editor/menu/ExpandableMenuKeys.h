#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** What a key press does in the expandable menu. Pure: tests call it without
    a window. */
namespace ExpandableMenuKeys
{
enum class Action
{
    notConsumed,     ///< not a menu key: the press goes on
    nothing,         ///< consumed, no effect
    selectNext,
    selectPrevious,
    toggle,          ///< open or close the highlighted branch
    trigger,         ///< toggle a highlighted parent or choose the highlighted item
    passToAttached,  ///< hand the press to the component the menu is attached to
    dismiss
};

struct Highlight
{
    bool exists = false;
    bool choosable = false;
    bool isSectionHeader = false;
    bool hasChildren = false;
    bool expanded = false;
};

/** Left expands a collapsed branch and Right collapses an open one; every
    other Left or Right goes to the attached component. */
Action actionFor (const juce::KeyPress& key, const Highlight& highlight);
} // namespace ExpandableMenuKeys
