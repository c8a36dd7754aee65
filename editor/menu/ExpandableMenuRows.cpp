#include "editor/menu/ExpandableMenuRows.h"

#include <algorithm>

std::vector<int> ExpandableMenuRows::outlineParents (const std::vector<ExpandablePopupMenu::Item>& items)
{
    std::vector<int> parents (items.size(), -1);
    std::vector<int> lastWithId; // by depth

    for (size_t i = 0; i < items.size(); ++i)
    {
        const auto& item = items[i];
        if (item.isSectionHeader)
        {
            lastWithId.clear();
            continue;
        }

        const auto depth = std::max (0, item.depth);
        if (depth > 0 && (size_t) depth <= lastWithId.size())
            parents[i] = lastWithId[(size_t) depth - 1];

        if (item.id.isNotEmpty())
        {
            if (lastWithId.size() <= (size_t) depth)
                lastWithId.resize ((size_t) depth + 1, -1);
            lastWithId[(size_t) depth] = (int) i;
        }
    }

    return parents;
}

void ExpandableMenuRows::setItemHeights (std::vector<int> heights)
{
    for (auto& height : heights)
        height = juce::jlimit (1, 600, height);
    itemHeights = std::move (heights);
}

void ExpandableMenuRows::rebuild (const std::vector<ExpandablePopupMenu::Item>& items,
                                  const std::set<juce::String>& expanded)
{
    const auto parents = outlineParents (items);
    shown.assign (items.size(), false);
    visibleRows.clear();

    for (size_t i = 0; i < items.size(); ++i)
    {
        const auto& item = items[i];
        const auto parent = parents[i];
        shown[i] = item.isSectionHeader || item.depth <= 0
                || (parent >= 0 && shown[(size_t) parent] && expanded.count (items[(size_t) parent].id) > 0);
        if (shown[i])
            visibleRows.push_back ((int) i);
    }

    itemHeights.resize (items.size(), 1);
    rowTops.assign (items.size(), 0);
    int top = 0;
    for (auto item : visibleRows)
    {
        rowTops[(size_t) item] = top;
        top += itemHeights[(size_t) item];
    }
}

bool ExpandableMenuRows::isItemShown (int item) const noexcept
{
    return item >= 0 && (size_t) item < shown.size() && shown[(size_t) item];
}

int ExpandableMenuRows::rowOfItem (int item) const noexcept
{
    const auto found = std::lower_bound (visibleRows.begin(), visibleRows.end(), item);
    return found != visibleRows.end() && *found == item ? (int) (found - visibleRows.begin()) : -1;
}

int ExpandableMenuRows::rowTop (int row) const noexcept
{
    return isValidRow (row) ? rowTops[(size_t) visibleRows[(size_t) row]] : 0;
}

int ExpandableMenuRows::rowHeight (int row) const noexcept
{
    return isValidRow (row) ? itemHeights[(size_t) visibleRows[(size_t) row]] : 0;
}

int ExpandableMenuRows::itemHeight (int item) const noexcept
{
    return item >= 0 && (size_t) item < itemHeights.size() ? itemHeights[(size_t) item] : 0;
}

int ExpandableMenuRows::totalHeight() const noexcept
{
    return visibleRows.empty() ? 0 : rowTop (getNumRows() - 1) + rowHeight (getNumRows() - 1);
}

int ExpandableMenuRows::rowAt (int contentY) const noexcept
{
    // The last row whose top is at or above the y.
    const auto found = std::upper_bound (visibleRows.begin(), visibleRows.end(), contentY,
                                         [this] (int y, int item) { return y < rowTops[(size_t) item]; });
    if (found == visibleRows.begin())
        return -1;

    const auto row = (int) (found - visibleRows.begin()) - 1;
    return contentY < rowTop (row) + rowHeight (row) ? row : -1;
}

int ExpandableMenuRows::nextRow (int highlightedRow, int numRows, bool forwards,
                                 const std::function<bool (int)>& choosable)
{
    if (numRows <= 0)
        return -1;

    const bool fromNothing = highlightedRow < 0 || highlightedRow >= numRows;
    auto row = fromNothing ? (forwards ? 0 : numRows - 1) : highlightedRow;
    const auto step = forwards ? 1 : numRows - 1;

    for (int looked = 0; looked < numRows; ++looked)
    {
        if (looked > 0 || ! fromNothing)
            row = (row + step) % numRows;
        if (choosable (row))
            return row;
    }

    return -1;
}
