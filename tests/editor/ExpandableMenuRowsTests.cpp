/*
 * Tests the two parts of the menu that need no window: the list of shown rows and the choice of
 * action for a key. The row list takes item heights first, then a rebuild from the items and the
 * set of expanded ids, and afterwards answers questions about tops, heights and the mapping
 * between rows and items. Items form a flat list whose nesting follows from depth, ids and section
 * headers. The key tests map a key and the state of the highlighted row to an action.
 */
#include "editor/menu/ExpandableMenuKeys.h"
#include "editor/menu/ExpandableMenuRows.h"

#include <gtest/gtest.h>

using Item = ExpandablePopupMenu::Item;

namespace
{
// With the default arguments the item has an empty id, so it cannot act as a parent for deeper
// items that follow it.
Item item (const char* text, int depth, const char* id = "", bool hasChildren = false)
{
    Item result (text);
    result.depth = depth;
    result.id = id;
    result.hasChildren = hasChildren;
    return result;
}

Item header (const char* text)
{
    Item result (text);
    result.isSectionHeader = true;
    return result;
}

// Rows hold indices into the item list rather than items, so this must be given the same list that
// the rows were last rebuilt from.
juce::String shownTexts (const std::vector<Item>& items, const ExpandableMenuRows& rows)
{
    juce::StringArray texts;
    for (auto index : rows.getVisibleRows())
        texts.add (items[(size_t) index].text);
    return texts.joinIntoString (" ");
}

juce::String shown (const std::vector<Item>& items, std::set<juce::String> expanded)
{
    ExpandableMenuRows rows;
    // Heights go by item, hidden ones included, so there is one for every item and not one for
    // every shown row.
    rows.setItemHeights (std::vector<int> (items.size(), 20));
    rows.rebuild (items, expanded);
    return shownTexts (items, rows);
}
} // namespace

TEST (ExpandableMenuRows, ShownItemsFollowTheOutline)
{
    const std::vector<Item> chain { item ("A", 0, "a", true), item ("B", 1, "b", true), item ("C", 2, "c") };
    const std::vector<Item> afterHeader { header ("H"), item ("X", 1, "x"), item ("Y", 0, "y") };
    const std::vector<Item> emptyIdBetween { item ("P", 0, "p", true), item ("Q", 0, ""), item ("R", 1, "r") };
    const std::vector<Item> emptyIdParent { item ("E", 0, "", true), item ("F", 1, "f") };

    struct Case
    {
        const char* what;
        // A reference to one of the lists declared above, which must stay alive for as long as the
        // table is used.
        const std::vector<Item>& items;
        std::set<juce::String> expanded;
        const char* expected;
    };
    // An item shows only if its whole chain of parents is open. With "b" alone in the set, B
    // counts as expanded but A is closed, so B and C both stay hidden. In the "P Q R" case Q has
    // no id, so R at depth 1 belongs to P and depends on P alone.
    const Case cases[] = {
        { "nothing expanded", chain, {}, "A" },
        { "an expanded child of a closed parent stays hidden", chain, { "b" }, "A" },
        { "one level open", chain, { "a" }, "A B" },
        { "two levels open", chain, { "a", "b" }, "A B C" },
        { "ids not in the menu change nothing", chain, { "zz", "" }, "A" },
        { "a header starts a new outline", afterHeader, { "x", "" }, "H Y" },
        { "an item without id parents nothing", emptyIdBetween, { "p" }, "P Q R" },
        { "...so its closed predecessor hides the child", emptyIdBetween, {}, "P Q" },
        { "an empty id in the set does not open an id-less item", emptyIdParent, { "" }, "E" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (shown (c.items, c.expanded), juce::String (c.expected)) << c.what;
}

TEST (ExpandableMenuRows, OutlineParents)
{
    const std::vector<Item> items {
        header ("Lib"),          // 0
        item ("A", 0, "a"),      // 1
        item ("B", 1, "b"),      // 2
        item ("", 1, ""),        // 3: no id: parents nothing
        item ("C", 2, "c"),      // 4: the last depth-1 item with an id is B
        item ("D", 0, ""),       // 5
        item ("E", 1, "e"),      // 6: D has no id, so A is still the parent
        item ("F", 0, "f"),      // 7
        item ("G", 2, "g"),      // 8: E is the last depth-1 item with an id
        header ("Other"),        // 9
        item ("H", 1, "h"),      // 10: nothing before the header counts
        item ("I", 5, "i"),      // 11: no item that deep
    };
    // A parent is the nearest earlier item with an id that is exactly one level shallower, looking
    // back no further than the last header. A shallower item in between does not end the search: G
    // at depth 2 still finds E (6), although F at depth 0 stands between them. Index 11 has depth
    // 5 and finds nothing at depth 4, so it gets -1 and is treated as a top item.
    const std::vector<int> expected { -1, -1, 1, 1, 2, -1, 1, -1, 6, -1, -1, -1 };
    EXPECT_EQ (ExpandableMenuRows::outlineParents (items), expected);
}

TEST (ExpandableMenuRows, RowsAfterEachExpandAndCollapse)
{
    const std::vector<Item> items {
        header ("Lib"),                             // 0
        item ("Amps", 0, "/amps", true),            // 1
        item ("assets", 1, ""),                     // 2
        item ("Clean", 1, "/amps/clean", true),     // 3
        item ("Deep", 2, "/amps/clean/deep"),       // 4
        item ("Drive", 1, "/amps/drive"),           // 5
        item ("Cabs", 0, "/cabs"),                  // 6
    };
    ExpandableMenuRows rows;
    // The header is 30 px and the other items 20, so a height looked up by row instead of by item
    // would show up in the totals.
    rows.setItemHeights ({ 30, 20, 20, 20, 20, 20, 20 });

    struct Step
    {
        std::set<juce::String> expanded;
        const char* shown;
        int totalHeight;
    };
    // One object goes through all the steps, so rows left over from an earlier rebuild would be
    // noticed. Closed, the height is 30 + 20 + 20 = 70. Opening "/amps" adds three rows for 130,
    // and "/amps/clean" one more for 150. The last two steps show that a nested id stays in the
    // set while its parent is closed and takes effect again once the parent reopens.
    const Step steps[] = {
        { {}, "Lib Amps Cabs", 70 },
        { { "/amps" }, "Lib Amps assets Clean Drive Cabs", 130 },
        { { "/amps", "/amps/clean" }, "Lib Amps assets Clean Deep Drive Cabs", 150 },
        { { "/amps/clean" }, "Lib Amps Cabs", 70 },
        { { "/amps", "/amps/clean" }, "Lib Amps assets Clean Deep Drive Cabs", 150 },
    };

    for (const auto& step : steps)
    {
        rows.rebuild (items, step.expanded);
        EXPECT_EQ (shownTexts (items, rows), juce::String (step.shown));
        EXPECT_EQ (rows.totalHeight(), step.totalHeight);

        // Rows stack without gaps, and rows and items find each other.
        int top = 0;
        for (int row = 0; row < rows.getNumRows(); ++row)
        {
            EXPECT_EQ (rows.rowTop (row), top);
            // Going from row to item and back must return the same row. This holds for shown items
            // only, as the hidden item further down gives -1.
            EXPECT_EQ (rows.rowOfItem (rows.itemOfRow (row)), row);
            top += rows.rowHeight (row);
        }
    }

    rows.rebuild (items, {});
    EXPECT_EQ (rows.rowOfItem (3), -1);
    EXPECT_FALSE (rows.isItemShown (3));
    // With everything closed, the rows are items 0, 1 and 6, so row 2 is Cabs and row 3 is past
    // the end.
    EXPECT_EQ (rows.itemOfRow (2), 6);
    EXPECT_EQ (rows.itemOfRow (3), -1);
}

TEST (ExpandableMenuRows, HeightsAreKeptWithinOneTo600)
{
    ExpandableMenuRows rows;
    // Zero and negative heights become 1, so such a row still covers one pixel of the content.
    rows.setItemHeights ({ 0, -5, 1000, 24 });
    rows.rebuild ({ item ("a", 0), item ("b", 0), item ("c", 0), item ("d", 0) }, {});
    EXPECT_EQ (rows.rowHeight (0), 1);
    EXPECT_EQ (rows.rowHeight (1), 1);
    EXPECT_EQ (rows.rowHeight (2), 600);
    EXPECT_EQ (rows.rowHeight (3), 24);
}

TEST (ExpandableMenuRows, RowAtContentY)
{
    ExpandableMenuRows rows;
    rows.setItemHeights ({ 10, 20, 30 });
    rows.rebuild ({ item ("a", 0), item ("b", 0), item ("c", 0) }, {});

    // A row owns its top pixel but not the one at its bottom: 9 is still row 0 and 10 is row 1.
    // The total height, 60, already lies outside.
    const std::pair<int, int> cases[] = { { -1, -1 }, { 0, 0 }, { 9, 0 }, { 10, 1 }, { 29, 1 },
                                          { 30, 2 }, { 59, 2 }, { 60, -1 }, { 1000, -1 } };
    for (const auto& [y, row] : cases)
        EXPECT_EQ (rows.rowAt (y), row) << "y " << y;

    // Neither heights nor items were ever set here, and the lookup must still answer -1.
    ExpandableMenuRows empty;
    EXPECT_EQ (empty.rowAt (0), -1);
}

TEST (ExpandableMenuRows, NextRowWrapsAndSkipsRowsThatCannotBeChosen)
{
    struct Case
    {
        std::vector<bool> choosable;
        int highlighted;
        bool forwards;
        int expected;
    };
    // The search starts beside the highlighted row and comes to that row last, which is why a
    // single choosable row finds itself again. With -1 it starts at the first row, or at the last
    // one when going backwards, and that row may itself be the answer. From 3 forwards it wraps to
    // 0, which is not choosable, and stops at 1.
    const Case cases[] = {
        { { false, true, false, true }, -1, true, 1 },   // none highlighted: the first choosable
        { { false, true, false, true }, -1, false, 3 },  // ...or the last
        { { true, false, false, true }, -1, true, 0 },   // the start row itself counts
        { { false, true, false, true }, 1, true, 3 },
        { { false, true, false, true }, 3, true, 1 },    // wraps
        { { false, true, false, true }, 1, false, 3 },   // wraps backwards
        { { false, true, false, true }, 3, false, 1 },
        { { true, true, true }, 0, true, 1 },            // the first row picked: the second, not itself
        { { true, true, true }, 0, false, 2 },
        { { true }, 0, true, 0 },                        // the only row, found after a full turn
        { { false, false }, -1, true, -1 },
        { { false, false }, 0, false, -1 },
        { {}, -1, true, -1 },
    };

    for (const auto& c : cases)
    {
        // The callback indexes without a bounds check, so nextRow must ask only about rows from 0
        // to the count less one, and about none in the empty case.
        const auto next = ExpandableMenuRows::nextRow (c.highlighted, (int) c.choosable.size(), c.forwards,
                                                       [&c] (int row) { return c.choosable[(size_t) row]; });
        EXPECT_EQ (next, c.expected) << "from " << c.highlighted << (c.forwards ? " forwards" : " backwards");
    }
}

TEST (ExpandableMenuKeys, EachKey)
{
    using ExpandableMenuKeys::Action;
    using ExpandableMenuKeys::Highlight;
    using juce::KeyPress;

    const Highlight none;
    // The flags are positional. In these values the second is off for the disabled and header
    // rows, the third marks a header, the fourth a parent and the fifth an open one. All are of
    // type bool, so swapped flags compile.
    const Highlight leaf { true, true, false, false, false };
    const Highlight closedParent { true, true, false, true, false };
    const Highlight openParent { true, true, false, true, true };
    const Highlight disabled { true, false, false, false, false };
    const Highlight disabledParent { true, false, false, true, false };
    const Highlight headerParent { true, false, true, true, false };

    struct Case
    {
        const char* what;
        int key;
        Highlight highlight;
        Action expected;
    };
    // Left only opens and right only closes; in the opposite state the key goes on to the attached
    // component. A header parent toggles although its second flag is off, while a disabled parent
    // does not, so the header flag has to be considered as well. Return on a disabled item gives
    // nothing rather than notConsumed, which keeps the key from travelling on.
    const Case cases[] = {
        { "down", KeyPress::downKey, none, Action::selectNext },
        { "up", KeyPress::upKey, leaf, Action::selectPrevious },
        { "left on a closed parent expands", KeyPress::leftKey, closedParent, Action::toggle },
        { "right on an open parent collapses", KeyPress::rightKey, openParent, Action::toggle },
        { "left on an open parent", KeyPress::leftKey, openParent, Action::passToAttached },
        { "right on a closed parent", KeyPress::rightKey, closedParent, Action::passToAttached },
        { "left on a leaf", KeyPress::leftKey, leaf, Action::passToAttached },
        { "left with nothing highlighted", KeyPress::leftKey, none, Action::passToAttached },
        { "left on a disabled parent", KeyPress::leftKey, disabledParent, Action::passToAttached },
        { "left on a section header parent", KeyPress::leftKey, headerParent, Action::toggle },
        { "return on a leaf", KeyPress::returnKey, leaf, Action::trigger },
        { "space on a parent", KeyPress::spaceKey, closedParent, Action::trigger },
        { "return on a disabled item is consumed", KeyPress::returnKey, disabled, Action::nothing },
        { "return with nothing highlighted", KeyPress::returnKey, none, Action::nothing },
        { "escape", KeyPress::escapeKey, leaf, Action::dismiss },
        { "other keys go on", 'a', leaf, Action::notConsumed },
        { "tab goes on", KeyPress::tabKey, none, Action::notConsumed },
    };

    for (const auto& c : cases)
        EXPECT_EQ (ExpandableMenuKeys::actionFor (KeyPress (c.key), c.highlight), c.expected) << c.what;
}
