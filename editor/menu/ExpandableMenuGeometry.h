#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <optional>

/**
    The placement and scrolling arithmetic of the expandable menu's window, as
    free functions over plain numbers, so that tests can check them without a
    window. All rectangles are in the window's parent space (the screen divided
    by the window's scale, or the parent component's coordinates).
*/
namespace ExpandableMenuGeometry
{
/** Height of the scroll zones at the top and bottom of a scrolling menu, and
    the margin kept between the menu and the edges of its area. */
constexpr int scrollZone = 24;

struct Size
{
    int width = 0;
    int height = 0;
};

/** Lays the rows out within a maximum width and height, giving the size. */
using LayoutFunction = std::function<Size (int maxWidth, int maxHeight)>;

/** Where the window goes. Aligned: at the target's left edge, vertically
    centred in the area when it fits; otherwise beside the target, towards the
    side with room. Always kept 1 px inside the area and 6 px from its right
    and bottom edges. */
juce::Rectangle<int> placeWindow (juce::Rectangle<int> target, juce::Rectangle<int> area, bool alignedToTarget,
                                  bool preferUpwards, int border, const LayoutFunction& layout);

struct View
{
    juce::Rectangle<int> windowBounds;
    int scrollOffset = 0;
};

/** Brings a row into view, by moving the window when a wanted y is given and
    there is room for it, else by scrolling. `rowTopInContent` includes the top
    border. */
View ensureRowVisible (View view, int rowTopInContent, int rowHeight, int contentHeight, std::optional<int> wantedY,
                       juce::Rectangle<int> area);

/** The scroll offset that puts a row in the middle of the window, kept within
    what the content allows. `rowTop` is below the top border. */
int centredScrollOffset (int rowTop, int rowHeight, int windowHeight, int contentHeight, int border);

/** The scroll offset after scrolling by delta; 0 when the menu cannot scroll. */
int scrolledBy (int scrollOffset, int delta, bool canScroll, int contentHeight, int border, int windowHeight);

/** The bounds the window takes: shifted down by a negative offset, shortened
    by the space a positive one would leave empty below the content. */
juce::Rectangle<int> bestBounds (juce::Rectangle<int> windowBounds, int scrollOffset, int contentHeight);

/** After a branch opened or closed: the scroll offset that keeps the
    highlighted row (top below the border, -1 for none) in view. */
int scrollAfterToggle (int highlightedRowTop, int rowHeight, int scrollOffset, int windowHeight, int contentHeight,
                       int border);

/** The scroll speed grows by 4 % per step while the pointer stays in a zone,
    up to four rows a step. */
double nextScrollAcceleration (double acceleration);
int scrollStep (double acceleration, int firstRowHeight);
} // namespace ExpandableMenuGeometry
