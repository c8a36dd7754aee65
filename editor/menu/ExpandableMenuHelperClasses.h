#pragma once

#include "editor/menu/ExpandablePopupMenu.h"

struct ExpandablePopupMenu::HelperClasses
{
    class MenuWindow;
    class MouseSourceState;
    class RowAccessibilityHandler;

    /** Posted to the window to dismiss it after the click that reached the
        component it is attached to has passed. */
    static constexpr int dismissCommandId = 0x6287345f;
};
