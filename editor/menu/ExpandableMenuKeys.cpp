/*
 * Maps a key press and a snapshot of the highlighted row to an action, and leaves carrying it out
 * to the caller.
 */
#include "editor/menu/ExpandableMenuKeys.h"

namespace ExpandableMenuKeys
{
Action actionFor (const juce::KeyPress& key, const Highlight& highlight)
{
    using juce::KeyPress;

    if (key.isKeyCode (KeyPress::downKey))
        return Action::selectNext;
    if (key.isKeyCode (KeyPress::upKey))
        return Action::selectPrevious;

    if (key.isKeyCode (KeyPress::leftKey) || key.isKeyCode (KeyPress::rightKey))
    {
        // A section header can be opened without being choosable; another parent has to be
        // choosable.
        const bool branch = highlight.exists && highlight.hasChildren
                         && (highlight.isSectionHeader || highlight.choosable);
        const bool left = key.isKeyCode (KeyPress::leftKey);
        if (branch && left != highlight.expanded)
            return Action::toggle;
        return Action::passToAttached;
    }

    // Without a choosable row the key is still consumed, so it does not go on to anything else.
    if (key.isKeyCode (KeyPress::returnKey) || key.isKeyCode (KeyPress::spaceKey))
        return highlight.exists && highlight.choosable ? Action::trigger : Action::nothing;

    if (key.isKeyCode (KeyPress::escapeKey))
        return Action::dismiss;

    return Action::notConsumed;
}
} // namespace ExpandableMenuKeys
