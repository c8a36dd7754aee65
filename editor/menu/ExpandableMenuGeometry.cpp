/*
 * Works out where the menu window goes and which part of its content it shows, keeping no state
 * between calls. Placement comes first, from a size the caller's layout function returns; the
 * scrolling functions then take the current bounds or offset and return new ones for the caller to
 * store. A scroll offset is measured from the top of the content to the top of the window, so a
 * row appears at its content y minus the offset.
 */
#include "editor/menu/ExpandableMenuGeometry.h"

#include <algorithm>

namespace ExpandableMenuGeometry
{
juce::Rectangle<int> placeWindow (juce::Rectangle<int> target, juce::Rectangle<int> area, bool alignedToTarget,
                                  bool preferUpwards, int border, const LayoutFunction& layout)
{
    const auto maxHeight = area.getHeight() - scrollZone;
    auto size = layout (area.getWidth() - scrollZone, maxHeight);
    int x = 0;
    int y = 0;

    if (alignedToTarget)
    {
        x = target.getX();

        if (size.height < area.getHeight())
        {
            y = area.getY() + (area.getHeight() - size.height) / 2;
        }
        else
        {
            // Reached only when the layout came back at least as tall as the area. The side with
            // more room wins, and a tie goes to the preferred side.
            const auto spaceBelow = area.getBottom() - target.getBottom();
            const auto spaceAbove = target.getY() - area.getY();
            constexpr int slack = 30;

            if (preferUpwards)
                y = (size.height < spaceAbove - slack || spaceAbove >= spaceBelow) ? target.getY() - size.height
                                                                                   : target.getBottom();
            else
                y = (size.height < spaceBelow - slack || spaceBelow >= spaceAbove) ? target.getBottom()
                                                                                   : target.getY() - size.height;
        }
    }
    else
    {
        auto towardsRight = target.getCentreX() < area.getCentreX();
        const auto biggestSide = std::max (area.getRight() - target.getRight(), target.getX() - area.getX()) - 32;

        // Too wide for either side, so the rows are laid out again, narrower, and may cover part
        // of the target. With an area 1000 wide and a target from 400 to 600, biggestSide is 400 -
        // 32 = 368; a 500 wide menu is laid out again within 368 + 66 = 434. The side is then
        // chosen by free room instead of by the target's centre.
        if (biggestSide < size.width)
        {
            size = layout (biggestSide + target.getWidth() / 3, maxHeight);
            towardsRight = (area.getRight() - target.getRight()) >= (target.getX() - area.getX());
        }

        x = towardsRight ? std::min (area.getRight() - size.width - 4, target.getRight())
                         : std::max (area.getX() + 4, target.getX() - size.width);

        // Without a border the release on the target's edge would land on the menu.
        if (border == 0)
            x += towardsRight ? 1 : -1;

        // A target in the lower half lines up with the menu's bottom edge, so the menu extends
        // upwards. Otherwise the border is subtracted, which puts the first row, not the frame,
        // level with the target's top.
        y = target.getCentreY() > area.getCentreY() ? std::max (area.getY(), target.getBottom() - size.height) + border
                                                    : target.getY() - border;
    }

    // The left and top limits are applied last, so a window too large for the area overflows to
    // the right and below, never past its top left corner.
    x = std::max (area.getX() + 1, std::min (area.getRight() - (size.width + 6), x));
    y = std::max (area.getY() + 1, std::min (area.getBottom() - (size.height + 6), y));
    return { x, y, size.width, size.height };
}

View ensureRowVisible (View view, int rowTopInContent, int rowHeight, int contentHeight, std::optional<int> wantedY,
                       juce::Rectangle<int> area)
{
    const auto top = rowTopInContent;
    const auto bottom = top + rowHeight;
    const auto windowHeight = view.windowBounds.getHeight();
    const auto currentY = top - view.scrollOffset;

    const bool passed = wantedY.has_value();
    if (! passed)
    {
        if (currentY >= 0 && currentY + rowHeight <= windowHeight)
            return view;
        wantedY = currentY;
    }

    // The row is kept out of the scroll zones, except near either end of the content, where less
    // than a full zone remains to be scrolled to.
    const auto low = std::min (top, scrollZone);
    const auto below = std::min (contentHeight - bottom, scrollZone);
    const auto high = windowHeight - rowHeight - below;
    const auto y = view.windowBounds.getY() + *wantedY;

    if (passed && y - area.getY() >= low && area.getBottom() - rowHeight - y >= below)
    {
        const auto newHeight = std::min (area.getHeight(), contentHeight);
        const auto newWidth = std::min (area.getWidth(), view.windowBounds.getWidth());
        const auto newLeft = juce::jlimit (area.getX(), area.getX() + std::max (area.getWidth() - view.windowBounds.getWidth(), 0),
                                           view.windowBounds.getX());
        // The window grows to show as much content as the area allows, and the offset absorbs
        // whatever the clamp took away. In an area from 0 to 600 with 400 of content, a row at 200
        // wanted at y 150 asks for a top of -50, gets 0, and the offset becomes 200 - 150 = 50.
        const auto newTop = juce::jlimit (area.getY(), area.getY() + std::max (area.getHeight() - newHeight, 0), y - top);
        view.windowBounds = { newLeft, newTop, newWidth, newHeight };
        view.scrollOffset = top - (y - newTop);
        return view;
    }

    // For a window 200 high, a row of 20 at 300 and 500 of content, high is 200 - 20 - 24 = 156,
    // so the offset becomes 144.
    const auto position = *wantedY < low ? low : std::min (*wantedY, high);
    view.scrollOffset = top - position;
    return view;
}

int centredScrollOffset (int rowTop, int rowHeight, int windowHeight, int contentHeight, int border)
{
    // The border's allowance past the end is for a list that scrolls: one
    // that fits, exactly or with room, is shown from its top.
    if (contentHeight <= windowHeight)
        return 0;
    return juce::jlimit (0, std::max (0, contentHeight + border - windowHeight),
                         rowTop + rowHeight / 2 - windowHeight / 2);
}

int scrolledBy (int scrollOffset, int delta, bool canScroll, int contentHeight, int border, int windowHeight)
{
    if (! canScroll)
        return 0;

    // Only the end being approached limits the offset, so one already beyond the other end moves
    // back gradually instead of jumping.
    auto offset = scrollOffset + delta;
    if (delta < 0)
        offset = std::max (offset, 0);
    else if (delta > 0)
        offset = std::min (offset, contentHeight + border - windowHeight);
    return offset;
}

juce::Rectangle<int> bestBounds (juce::Rectangle<int> windowBounds, int scrollOffset, int contentHeight)
{
    auto bounds = windowBounds;

    if (scrollOffset < 0)
    {
        // withTop keeps the bottom edge in place, so the window gets shorter as its top moves
        // down, at most to zero height.
        bounds = bounds.withTop (std::min (bounds.getBottom(), bounds.getY() - scrollOffset));
    }
    else if (scrollOffset > 0)
    {
        // A height of 200 with 250 of content scrolled by 80 has 170 left to show, so 30 is cut
        // off.
        const auto emptyBelow = bounds.getHeight() - (contentHeight - scrollOffset);
        if (emptyBelow > 0)
            bounds.setHeight (bounds.getHeight() - emptyBelow);
    }

    return bounds;
}

int scrollAfterToggle (int highlightedRowTop, int rowHeight, int scrollOffset, int windowHeight, int contentHeight,
                       int border)
{
    // A list that now fits is shown from its top, and an offset is never left
    // past the end of what remains: rows would hide above the window.
    if (highlightedRowTop < 0 || contentHeight <= windowHeight)
        return 0;
    scrollOffset = juce::jlimit (0, std::max (0, contentHeight + border - windowHeight), scrollOffset);

    // One row of margin is kept at both edges. With rows of 20, a window of 200 and an offset of
    // 100, a row top from 120 to 260 leaves the offset alone; others are centred.
    const auto outOfView = highlightedRowTop < scrollOffset + rowHeight
                        || highlightedRowTop + rowHeight > scrollOffset + windowHeight - rowHeight;
    if (outOfView)
        return centredScrollOffset (highlightedRowTop, rowHeight, windowHeight, contentHeight, border);
    return scrollOffset;
}

double nextScrollAcceleration (double acceleration)
{
    return std::min (acceleration * 1.04, 4.0);
}

int scrollStep (double acceleration, int firstRowHeight)
{
    // The cast applies before the multiplication, so steps are whole rows: from 1.0 it takes 18
    // increases to reach two rows.
    return (int) acceleration * firstRowHeight;
}
} // namespace ExpandableMenuGeometry
