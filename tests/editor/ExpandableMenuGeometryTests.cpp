/*
 * Pins down the arithmetic that places and scrolls the menu, using plain rectangles and integers
 * with no window open. The larger tests run a table of cases through one function and print the
 * case when it fails. The expected numbers share a few constants: a 24 px scroll zone, gaps of 6
 * px and 1 px to the area's edges, and a border that counts towards the furthest scroll offset.
 * Changing one of these in the functions therefore shifts results in several tables.
 */
#include "editor/menu/ExpandableMenuGeometry.h"

#include <gtest/gtest.h>

namespace geometry = ExpandableMenuGeometry;
using Rect = juce::Rectangle<int>;

namespace
{
/** Rows that want `width` x `height`, within the limits given. */
geometry::LayoutFunction wants (int width, int height)
{
    // The sizes are captured by value because the returned function outlives this call. It can be
    // asked more than once with different limits, which the case that is laid out again narrower
    // relies on.
    return [width, height] (int maxWidth, int maxHeight)
    { return geometry::Size { std::min (width, maxWidth), std::min (height, maxHeight) }; };
}

std::string text (Rect r)
{
    // Comparing strings makes a failed check print both rectangles as "x y width height".
    return r.toString().toStdString();
}
} // namespace

TEST (ExpandableMenuGeometry, Placement)
{
    const Rect screen (0, 0, 1920, 1080);
    struct Case
    {
        const char* what;
        Rect target;
        Rect area;
        bool aligned;
        bool upwards;
        int border;
        int wantWidth, wantHeight;
        Rect expected;
    };
    // When aligned, y ignores the target and comes from the area: 1080 / 2 - 400 / 2 = 340. When
    // not aligned, the 2 px border overlaps the target's edge: 100 - 2 = 98 going down, 900 - 400
    // + 2 = 502 going up. The last case has 150 px free on both sides of the target, so the wanted
    // 300 becomes 151, and x is 400 - 151 - 6 = 243.
    const Case cases[] = {
        { "aligned: target's left edge, centred in the area", { 100, 900, 734, 30 }, screen, true, false, 2, 300, 400,
          { 100, 340, 300, 400 } },
        { "aligned, preferring upwards: the same", { 100, 900, 734, 30 }, screen, true, true, 2, 300, 400,
          { 100, 340, 300, 400 } },
        { "aligned near the right edge: kept 6 px inside", { 1800, 10, 100, 30 }, screen, true, false, 2, 300, 400,
          { 1614, 340, 300, 400 } },
        { "aligned on a second display", { 2000, 100, 50, 20 }, { 1920, 0, 1280, 720 }, true, false, 2, 300, 400,
          { 2000, 160, 300, 400 } },
        { "aligned, taller than the area: at most area - 24, clamped 1 px inside", { 100, 500, 10, 10 }, screen, true,
          false, 2, 300, 5000, { 100, 12, 300, 1056 } },
        { "very wide rows: at most area - 24 wide", { 0, 500, 10, 10 }, screen, true, false, 2, 5000, 100,
          { 1, 490, 1896, 100 } },
        { "beside a point in the top left: to its right, below", { 100, 100, 0, 0 }, screen, false, false, 2, 300,
          400, { 100, 98, 300, 400 } },
        { "no border: one pixel further out", { 100, 100, 0, 0 }, screen, false, false, 0, 300, 400,
          { 101, 100, 300, 400 } },
        { "beside a point in the bottom right: to its left, above", { 1800, 900, 0, 0 }, screen, false, false, 2, 300,
          400, { 1500, 502, 300, 400 } },
        { "too narrow on both sides: laid out again narrower", { 150, 100, 100, 20 }, { 0, 0, 400, 1080 }, false,
          false, 2, 300, 400, { 243, 98, 151, 400 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (text (geometry::placeWindow (c.target, c.area, c.aligned, c.upwards, c.border,
                                                wants (c.wantWidth, c.wantHeight))),
                   text (c.expected))
            << c.what;
}

TEST (ExpandableMenuGeometry, EnsureRowVisible)
{
    const Rect screen (0, 0, 1920, 1080);
    const Rect window (100, 340, 300, 400);
    struct Case
    {
        const char* what;
        int scrollOffset;
        int rowTop;
        int rowHeight;
        std::optional<int> wantedY;
        Rect expectedWindow;
        int expectedOffset;
    };
    // The view is 400 px of a 1000 px list. Scrolling back gives 300 - 24 = 276, scrolling on
    // gives 620 + 24 - 400 = 244, and the last row gives 1000 - 400 = 600 because no zone is left
    // below it. A wanted y counts from the old window's top: 340 + 50 = 390 on the screen, and the
    // moved window shows the row there too, as 0 + 500 - 110 = 390.
    const Case cases[] = {
        { "in view: nothing changes", 0, 100, 20, {}, window, 0 },
        { "in view while scrolled: nothing changes", 300, 500, 20, {}, window, 300 },
        { "above the view: scrolled back, below the top zone", 500, 300, 20, {}, window, 276 },
        { "below the view: scrolled up to above the bottom zone", 0, 600, 20, {}, window, 244 },
        { "the last row: the zone is what is left below it", 0, 980, 20, {}, window, 600 },
        { "a wanted y with room: the window moves instead", 0, 500, 20, 50, { 100, 0, 300, 1000 }, 110 },
        { "a wanted y too near the area's top: scrolled", 0, 500, 20, -330, window, 476 },
    };

    for (const auto& c : cases)
    {
        const auto view = geometry::ensureRowVisible ({ window, c.scrollOffset }, c.rowTop, c.rowHeight, 1000,
                                                      c.wantedY, screen);
        EXPECT_EQ (text (view.windowBounds), text (c.expectedWindow)) << c.what;
        EXPECT_EQ (view.scrollOffset, c.expectedOffset) << c.what;
    }
}

TEST (ExpandableMenuGeometry, ScrollOffsets)
{
    // A 1000-px list in a 400-px window with 2 px borders.
    EXPECT_EQ (geometry::centredScrollOffset (600, 20, 400, 1000, 2), 410); // row centre at the window's centre
    // The centre would need 810 - 200 = 610, but the offset stops at content plus one border less
    // the window: 1000 + 2 - 400 = 602.
    EXPECT_EQ (geometry::centredScrollOffset (800, 20, 400, 1000, 2), 602); // the list's end stops it
    EXPECT_EQ (geometry::centredScrollOffset (50, 20, 400, 1000, 2), 0);
    EXPECT_EQ (geometry::centredScrollOffset (50, 20, 400, 300, 2), 0);
    // The end limit alone would still allow 400 + 2 - 400 = 2 px here, so the test for a fitting
    // list has to include equality.
    EXPECT_EQ (geometry::centredScrollOffset (300, 20, 400, 400, 2), 0) << "a list that fits exactly never scrolls";

    struct Case
    {
        int offset, delta;
        bool canScroll;
        int expected;
    };
    const Case cases[] = {
        { 0, 48, true, 48 }, { 100, -240, true, 0 }, { 580, 48, true, 602 }, { 100, 0, true, 100 },
        { 100, 48, false, 0 },
    };
    // The last three arguments are content height, border, window height, whereas
    // centredScrollOffset takes window height, content height, border. They are all integers, so a
    // mix-up compiles.
    for (const auto& c : cases)
        EXPECT_EQ (geometry::scrolledBy (c.offset, c.delta, c.canScroll, 1000, 2, 400), c.expected)
            << c.offset << " by " << c.delta;
}

TEST (ExpandableMenuGeometry, BestBounds)
{
    const Rect window (100, 340, 300, 400);
    EXPECT_EQ (text (geometry::bestBounds (window, 0, 1000)), text (window));
    EXPECT_EQ (text (geometry::bestBounds (window, 200, 1000)), text (window));               // content fills it
    // 1000 - 700 leaves 300 px of content, so the bottom edge moves up and the top stays.
    EXPECT_EQ (text (geometry::bestBounds (window, 700, 1000)), text ({ 100, 340, 300, 300 })); // nothing below
    // A negative offset leaves 50 px empty above the list. The top moves down by that much and the
    // bottom stays at 740.
    EXPECT_EQ (text (geometry::bestBounds (window, -50, 1000)), text ({ 100, 390, 300, 350 }));
}

TEST (ExpandableMenuGeometry, ScrollAfterToggleKeepsTheHighlightedRowInView)
{
    struct Case
    {
        const char* what;
        int rowTop, scrollOffset, windowHeight, contentHeight;
        int expected;
    };
    // The old offset is limited to the new content before the row is looked for. In the last case
    // 900 becomes 602, which puts the row at 700 - 602 = 98, in view, so 602 stays. Testing
    // against 900 first would have centred the row at 510 instead. A row exactly at the offset
    // counts as out of view: 300 + 10 - 200 = 110.
    const Case cases[] = {
        { "no highlighted row: back to the top", -1, 300, 400, 1000, 0 },
        { "in view: unchanged", 500, 300, 400, 1000, 300 },
        { "now above the view: centred", 100, 300, 400, 1000, 0 },
        { "now below the view: centred", 900, 300, 400, 1200, 710 },
        { "in the top row's place: centred", 300, 300, 400, 1000, 110 },
        { "the list now fits: from its top", 500, 300, 400, 380, 0 },
        { "the list now fits exactly: from its top", 200, 300, 400, 400, 0 },
        { "fits exactly, highlighted row at the end: from its top", 370, 300, 400, 400, 0 },
        { "past the new end: kept within it", 700, 900, 400, 1000, 602 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (geometry::scrollAfterToggle (c.rowTop, 20, c.scrollOffset, c.windowHeight, c.contentHeight, 2),
                   c.expected)
            << c.what;
}

TEST (ExpandableMenuGeometry, ScrollSpeedGrowsFourPercentAStepUpToFourRows)
{
    double acceleration = 1.0;
    std::vector<int> steps;
    // Sixty steps are more than enough to reach the limit, since 1.04^36 is already above 4.
    for (int i = 0; i < 60; ++i)
    {
        acceleration = geometry::nextScrollAcceleration (acceleration);
        steps.push_back (geometry::scrollStep (acceleration, 20));
    }
    EXPECT_EQ (steps.front(), 20);
    EXPECT_EQ (steps[17], 40);  // 1.04^18 > 2
    EXPECT_EQ (steps.back(), 80);
    EXPECT_DOUBLE_EQ (acceleration, 4.0);
    EXPECT_TRUE (std::is_sorted (steps.begin(), steps.end()));
    // The acceleration is fractional, but the step is a whole number of 20 px rows, so a timed
    // scroll does not stop partway through a row.
    for (auto step : steps)
        EXPECT_EQ (step % 20, 0);
    EXPECT_EQ (geometry::scrollStep (2.5, 0), 0);
}
