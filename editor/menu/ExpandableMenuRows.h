#pragma once

#include "editor/menu/ExpandablePopupMenu.h"

#include <functional>
#include <set>
#include <vector>

/**
    Which items of an expandable menu are shown, in which rows, at which
    heights and tops, and the look-ups between rows, items and positions.
    Rows number the shown items in display order; item indices index the menu's
    item vector. Pure arithmetic: no window needed.
*/
class ExpandableMenuRows
{
public:
    /** For each item, the index of its outline parent, or -1. */
    static std::vector<int> outlineParents (const std::vector<ExpandablePopupMenu::Item>& items);

    /** One height per item (each kept within 1..600). */
    void setItemHeights (std::vector<int> heights);

    /** Recomputes the shown items and their tops for this expanded set. */
    void rebuild (const std::vector<ExpandablePopupMenu::Item>& items, const std::set<juce::String>& expanded);

    int getNumRows() const noexcept { return (int) visibleRows.size(); }
    bool isValidRow (int row) const noexcept { return row >= 0 && row < getNumRows(); }
    bool isItemShown (int item) const noexcept;
    int itemOfRow (int row) const noexcept { return isValidRow (row) ? visibleRows[(size_t) row] : -1; }
    /** The row of a shown item, else -1. */
    int rowOfItem (int item) const noexcept;

    /** The top of the row within the content (below the top border). */
    int rowTop (int row) const noexcept;
    int rowHeight (int row) const noexcept;
    int itemHeight (int item) const noexcept;
    /** The sum of the shown rows' heights. */
    int totalHeight() const noexcept;

    /** The row that holds this content y, or -1 above the first row or at or
        below the bottom of the last row at or above it. */
    int rowAt (int contentY) const noexcept;

    const std::vector<int>& getVisibleRows() const noexcept { return visibleRows; }

    /** The next row that `choosable` accepts, wrapping around and looking at
        each row once: from the highlighted row (not itself), or with none from
        the first row (forwards) or the last (backwards), included. -1 when no
        row is accepted. */
    static int nextRow (int highlightedRow, int numRows, bool forwards, const std::function<bool (int)>& choosable);

private:
    std::vector<int> visibleRows;
    std::vector<bool> shown;
    std::vector<int> itemHeights;
    std::vector<int> rowTops; // per item; meaningful for shown items
};
