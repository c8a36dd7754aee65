/*
 * Drives a real menu window on the screen with a moved pointer, direct key calls and accessibility
 * actions. The fixture shows a menu attached to a button, and its callbacks record chosen items
 * and delivered expanded sets in members. Closing and delivering happen through posted messages,
 * so the tests pump messages until a condition holds before they check the records. Clicks count
 * only after the window's guard time, so tests that click wait for it to pass first. The fixture
 * is skipped when the pointer cannot be controlled.
 */
#include "editor/menu/ExpandableMenuRowAccessibilityHandler.h"
#include "ui/MainLookAndFeel.h"
#include "ui/UiTheme.h"
#include "tests/editor/MenuTestHost.h"

using namespace std::chrono_literals;
using vandrel::test::MenuTestHost;
using vandrel::test::MenuWindow;
using vandrel::test::pumpPostedMessages;
using vandrel::test::pumpMessagesUntil;
using Item = ExpandablePopupMenu::Item;

namespace
{
/** A button that remembers the keys a menu hands back to it. */
class KeyRecordingButton : public juce::TextButton
{
public:
    KeyRecordingButton() : juce::TextButton ("target") {}
    // Reports the key as handled without calling the base class, so that a key handed over by the
    // menu, such as return, cannot click the button as well.
    bool keyPressed (const juce::KeyPress& key) override
    {
        keys.add (key.getTextDescription());
        return true;
    }
    juce::StringArray keys;
};

class ExpandableMenuWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (! host.mouse.isAvailable())
            GTEST_SKIP() << "no X server with the XTest extension to move the pointer";
        host.addAndMakeVisible (target);
        target.setBounds (20, 20, 300, 30);
        target.onClick = [this] { ++targetClicks; };
    }

    void TearDown() override
    {
        // Menus and their posted deliveries refer to this fixture: all done
        // before its members go.
        MenuTestHost::closeAnyMenu();
        pumpPostedMessages();
    }

    Item leaf (const char* text)
    {
        Item item (text);
        // The name is copied into the action because the text pointer may belong to a temporary
        // string, as it does in leaves(), while the action runs only after the menu has closed.
        item.action = [this, name = juce::String (text)] { chosen.add (name); };
        return item;
    }

    Item parent (const char* text, int depth, const char* id)
    {
        // Built from a leaf, so a parent has an action too. If clicking a parent ran it, the
        // parent's name would turn up in chosen.
        auto item = leaf (text);
        item.depth = depth;
        item.id = id;
        item.hasChildren = true;
        return item;
    }

    Item at (Item item, int depth)
    {
        item.depth = depth;
        return item;
    }

    /** Library header, Amps {assets in this folder, Clean, Drive}, Cabs, a disabled item. */
    std::vector<Item> tree()
    {
        Item header ("Library");
        header.isSectionHeader = true;
        auto disabled = leaf ("Disabled");
        disabled.isEnabled = false;
        // Tests address these by index: 3 is Clean and 5 is Cabs, so new items belong at the end.
        // The children have no ids and need none, since only "/amps" is ever opened. Closed, the
        // tree shows 4 rows; open, it shows 7.
        return { header,
                 parent ("Amps", 0, "/amps"),
                 at (leaf ("assets in this folder"), 1),
                 at (leaf ("Clean"), 1),
                 at (leaf ("Drive"), 1),
                 leaf ("Cabs"),
                 disabled };
    }

    std::vector<Item> leaves (int count)
    {
        std::vector<Item> items;
        for (int i = 0; i < count; ++i)
            items.push_back (leaf (("Model " + juce::String (i)).toRawUTF8()));
        return items;
    }

    // The menu object ends with this call, and the window lives on without it. The returned
    // reference is usable only while that window is open, so results after closing are read from
    // chosen and deliveries.
    MenuWindow& show (std::vector<Item> items, std::set<juce::String> expanded = {})
    {
        ExpandablePopupMenu menu;
        menu.setItems (items);
        menu.setExpandedItems (std::move (expanded));
        menu.setLookAndFeel (&lookAndFeel);
        menu.onExpandedItemsChanged = [this] (const std::set<juce::String>& set)
        {
            deliveries.push_back (set);
            // Recorded during the delivery itself, because afterwards it could no longer be told
            // whether the window was gone by then.
            menuExistedAtDelivery = MenuTestHost::anyMenuComponentExists();
        };
        menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&target).withMinimumWidth (220));
        EXPECT_TRUE (MenuTestHost::waitForMenu());
        return *MenuTestHost::openMenu();
    }

    // Looks through the shown rows only and returns -1 for a hidden item. Row numbers shift
    // whenever a parent opens or closes, so tests ask again after a toggle instead of keeping the
    // number.
    int rowOf (MenuWindow& window, const char* text)
    {
        for (int row = 0; row < window.getRows().getNumRows(); ++row)
            if (window.getItems()[(size_t) window.getRows().itemOfRow (row)].text == text)
                return row;
        return -1;
    }

    juce::Point<int> rowCentre (MenuWindow& window, const char* text)
    {
        return MenuTestHost::rowCentreOnScreen (window, rowOf (window, text));
    }

    /** Until the window's own guard time is over. */
    static void passGuardTime (MenuWindow& window)
    {
        // Asks the window itself rather than sleeping for a fixed time, so the tests do not depend
        // on how long the guard lasts.
        pumpMessagesUntil ([&window] { return ! window.isWithinGuardTime (juce::Time::getMillisecondCounter()); });
    }

    OrbekUI::MainLookAndFeel lookAndFeel;
    // The menu still open at the end delivers its last change while the host
    // closes it, so what it writes to must outlive the host.
    juce::StringArray chosen;
    std::vector<std::set<juce::String>> deliveries;
    // Starts as true so that a test expecting false also fails when no delivery took place.
    bool menuExistedAtDelivery = true;
    MenuTestHost host;
    // Declared after the host, so it is destroyed first and leaves its parent while the host still
    // exists.
    KeyRecordingButton target;
    int targetClicks = 0;
};
} // namespace

TEST_F (ExpandableMenuWindowTest, ClickingAParentTogglesItAndALeafIsChosenOnceAfterTheMenuCloses)
{
    auto& window = show (tree());
    EXPECT_EQ (window.getRows().getNumRows(), 4); // header, Amps, Cabs, Disabled
    passGuardTime (window);

    host.clickAt (rowCentre (window, "Amps"));
    // The same window must still be open: toggling a parent rebuilds the rows in place and does
    // not show a new menu.
    ASSERT_EQ (MenuTestHost::openMenu(), &window);
    EXPECT_EQ (window.getExpandedIds(), std::set<juce::String> { "/amps" });
    EXPECT_EQ (window.getRows().getNumRows(), 7);

    host.clickAt (rowCentre (window, "Amps"));
    ASSERT_EQ (MenuTestHost::openMenu(), &window);
    EXPECT_TRUE (window.getExpandedIds().empty());

    host.clickAt (rowCentre (window, "Amps"));
    host.clickAt (rowCentre (window, "Clean"));
    EXPECT_TRUE (MenuTestHost::waitUntilClosed());
    pumpMessagesUntil ([this] { return ! chosen.isEmpty(); });
    // Pumps once more after the first choice has arrived, so that a second one would be in the
    // list before it is compared.
    pumpPostedMessages();
    EXPECT_EQ (chosen, juce::StringArray ("Clean"));
    EXPECT_TRUE (chosen.isEmpty() || ! MenuTestHost::anyMenuComponentExists());

    // Three toggles lead to one delivery, made at closing with the final set. The size is asserted
    // first because the next line indexes into the list.
    ASSERT_EQ (deliveries.size(), 1u);
    EXPECT_EQ (deliveries[0], std::set<juce::String> { "/amps" });
    EXPECT_FALSE (menuExistedAtDelivery);
}

TEST_F (ExpandableMenuWindowTest, TheReleaseOfThePressThatOpenedTheMenuChoosesNothing)
{
    // Five rows centred on the screen: the middle one lies under the screen's centre.
    const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    // The x lies 100 px into the target. The menu starts at the target's left edge and is at least
    // 220 px wide, so it opens beneath the pointer.
    const juce::Point<int> pressPoint (target.getScreenX() + 100, screen.getCentreY());
    host.glideTo (pressPoint);
    host.press();

    auto& window = show (leaves (5));
    EXPECT_FALSE (window.isReleaseArmed());
    // The guard time is over before the button goes up, so only the unarmed release can be what
    // stops the row from being chosen.
    passGuardTime (window);
    host.release();
    pumpMessagesUntil ([&window] { return window.isReleaseArmed(); });
    // Gives a wrongly made choice time to arrive before the checks that nothing happened.
    pumpPostedMessages();
    EXPECT_EQ (MenuTestHost::openMenu(), &window);
    EXPECT_TRUE (chosen.isEmpty());
    EXPECT_TRUE (window.isReleaseArmed());

    // The next click on the same row, without moving, chooses it.
    host.press();
    host.release();
    EXPECT_TRUE (MenuTestHost::waitUntilClosed());
    pumpMessagesUntil ([this] { return ! chosen.isEmpty(); });
    EXPECT_EQ (chosen, juce::StringArray ("Model 2"));
}

TEST_F (ExpandableMenuWindowTest, AReleaseWithinTheGuardTimeNeitherChoosesNorDismisses)
{
    // Where the middle of five centred rows will be, before the menu opens.
    const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    host.glideTo ({ target.getScreenX() + 100, screen.getCentreY() });

    auto& window = show (leaves (5));
    // However late a loaded X server delivers the click, it falls inside the
    // guard time.
    window.setGuardStart (juce::Time::getMillisecondCounter() + 3600 * 1000);
    ASSERT_TRUE (host.pointInto (window, MenuTestHost::rowCentreOnScreen (window, 2)));
    // Establishes that the pointer is on a choosable row, so that the guard is the only thing left
    // to explain why the click has no effect.
    ASSERT_EQ (window.getHighlightedRow(), 2);
    host.press();
    host.release();
    pumpPostedMessages();
    EXPECT_EQ (MenuTestHost::openMenu(), &window);
    EXPECT_TRUE (chosen.isEmpty());

    // The same click at the same place now chooses the row, which shows that the ignored one left
    // the window usable.
    window.setGuardStart (juce::Time::getMillisecondCounter());
    passGuardTime (window);
    host.press();
    host.release();
    EXPECT_TRUE (MenuTestHost::waitUntilClosed());
    pumpMessagesUntil ([this] { return ! chosen.isEmpty(); });
    EXPECT_EQ (chosen, juce::StringArray ("Model 2"));
}

TEST_F (ExpandableMenuWindowTest, AClickOutsideDismissesItAndDeliversTheExpandedSetOnce)
{
    auto& window = show (tree(), { "/amps" });
    passGuardTime (window);

    // The menu starts at the target's left edge, 20 px into the host, so a point 760 px across is
    // meant to lie well to its right.
    host.clickAt ({ host.getScreenX() + 760, host.getScreenY() + 20 });
    EXPECT_TRUE (MenuTestHost::waitUntilClosed());
    pumpMessagesUntil ([this] { return ! deliveries.empty(); });
    pumpPostedMessages();

    EXPECT_TRUE (chosen.isEmpty());
    ASSERT_EQ (deliveries.size(), 1u);
    // Nothing was toggled, yet the set the menu was opened with is still delivered. The callback
    // therefore reports the state at closing and not only changes to it.
    EXPECT_EQ (deliveries[0], std::set<juce::String> { "/amps" });
}

TEST_F (ExpandableMenuWindowTest, AClickOnTheComponentThatOpenedItClosesItWithoutReopening)
{
    // Replaces the handler from SetUp. If the closing click also reached the button, it would be
    // counted and a second menu would open.
    target.onClick = [this]
    {
        ++targetClicks;
        show (tree());
    };
    passGuardTime (show (tree()));

    host.clickAt (target.getScreenBounds().getCentre());
    EXPECT_TRUE (MenuTestHost::waitUntilClosed());
    MenuTestHost::waitForButton (false);
    // A reopened menu would appear only through posted messages, so these are run before checking
    // that none is open.
    pumpPostedMessages();
    EXPECT_EQ (MenuTestHost::openMenu(), nullptr);
    EXPECT_EQ (targetClicks, 0);
}

TEST_F (ExpandableMenuWindowTest, HoveringAHeaderOrADisabledItemHighlightsNothing)
{
    auto& window = show (tree());
    // A row is highlighted first, so the -1 that follows shows that moving onto the header clears
    // the highlight and does not merely fail to set one.
    host.glideTo (rowCentre (window, "Cabs"));
    EXPECT_EQ (window.getHighlightedRow(), rowOf (window, "Cabs"));
    host.glideTo (rowCentre (window, "Library"));
    EXPECT_EQ (window.getHighlightedRow(), -1);
    host.glideTo (rowCentre (window, "Disabled"));
    EXPECT_EQ (window.getHighlightedRow(), -1);
}

TEST_F (ExpandableMenuWindowTest, KeysMoveExpandCollapseAndChoose)
{
    auto& window = show (tree());
    // Calls the window directly, so the result tells whether the menu consumed the key and no
    // keyboard focus is needed.
    const auto key = [&window] (int code) { return window.keyPressed (juce::KeyPress (code)); };

    EXPECT_TRUE (key (juce::KeyPress::downKey));
    EXPECT_EQ (window.getHighlightedRow(), rowOf (window, "Amps"));
    // The result is true even though the menu does not act on the key, because it passes the key
    // to the target. The count of recorded keys tells this apart from a key that was swallowed.
    EXPECT_TRUE (key (juce::KeyPress::rightKey)); // collapsed: not for the menu
    EXPECT_EQ (target.keys.size(), 1);
    EXPECT_TRUE (key (juce::KeyPress::leftKey));  // expands
    EXPECT_EQ (window.getExpandedIds(), std::set<juce::String> { "/amps" });
    EXPECT_EQ (window.getHighlightedRow(), rowOf (window, "Amps"));
    EXPECT_TRUE (key (juce::KeyPress::leftKey));  // expanded: not for the menu
    EXPECT_EQ (target.keys.size(), 2);
    EXPECT_TRUE (key (juce::KeyPress::rightKey)); // collapses
    EXPECT_TRUE (window.getExpandedIds().empty());

    EXPECT_TRUE (key (juce::KeyPress::upKey));    // wraps to the last choosable row
    EXPECT_EQ (window.getHighlightedRow(), rowOf (window, "Cabs"));
    EXPECT_TRUE (key (juce::KeyPress::downKey));  // and back round, past the disabled and header rows
    EXPECT_EQ (window.getHighlightedRow(), rowOf (window, "Amps"));

    EXPECT_TRUE (key (juce::KeyPress::returnKey)); // a parent toggles
    EXPECT_EQ (window.getExpandedIds(), std::set<juce::String> { "/amps" });
    EXPECT_EQ (MenuTestHost::openMenu(), &window);

    // Neither consumed nor allowed to move the highlight: the two steps down that follow still
    // lead from Amps over the assets row to Clean.
    EXPECT_FALSE (key ('q'));
    EXPECT_TRUE (key (juce::KeyPress::downKey));
    EXPECT_TRUE (key (juce::KeyPress::downKey));
    EXPECT_TRUE (key (juce::KeyPress::spaceKey)); // Clean
    EXPECT_TRUE (MenuTestHost::waitUntilClosed());
    pumpMessagesUntil ([this] { return ! chosen.isEmpty(); });
    EXPECT_EQ (chosen, juce::StringArray ("Clean"));
}

TEST_F (ExpandableMenuWindowTest, ReturnOnADisabledItemDoesNothingAndEscapeDismisses)
{
    auto disabledOnly = leaf ("Off");
    disabledOnly.isEnabled = false;
    auto& window = show ({ disabledOnly, leaf ("On") });

    // Sets the highlight directly, since neither hovering nor the arrow keys would put it on a
    // disabled row.
    window.setHighlightedRow (0);
    EXPECT_TRUE (window.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_EQ (MenuTestHost::openMenu(), &window);

    EXPECT_TRUE (window.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_TRUE (MenuTestHost::waitUntilClosed());
    pumpPostedMessages();
    EXPECT_TRUE (chosen.isEmpty());
}

TEST_F (ExpandableMenuWindowTest, APointerInTheBottomZoneScrollsByWholeRows)
{
    auto& window = show (leaves (200));
    ASSERT_TRUE (window.needsScrolling());
    // The leaves are all alike, so the height of the first row serves for the whole list.
    const auto rowHeight = window.getRows().rowHeight (0);

    // Every step seen on the way, until it has scrolled a good way.
    host.glideTo (window.localPointToGlobal (juce::Point<int> (60, window.getHeight() - 8)));
    int last = window.getScrollOffset(), steps = 0, largestStep = 0, partRows = last % rowHeight != 0 ? 1 : 0;
    // The condition doubles as an observer: it runs between messages and notes every change of
    // offset it sees. Eight steps of at most four rows cover 32 of the 200 rows. That keeps it
    // away from the end of the list, where the last offset need not be a multiple of the row
    // height.
    EXPECT_TRUE (pumpMessagesUntil ([&]
    {
        const auto offset = window.getScrollOffset();
        if (offset != last)
        {
            ++steps;
            largestStep = std::max (largestStep, offset - last);
            partRows += offset % rowHeight != 0 ? 1 : 0;
            last = offset;
        }
        return steps >= 8;
    }));
    EXPECT_GT (last, 0);
    EXPECT_EQ (partRows, 0) << "whole rows only";
    EXPECT_LE (largestStep, rowHeight * 4) << "at most four rows a step";

    host.glideTo (window.localPointToGlobal (juce::Point<int> (60, window.getHeight() / 2)));
    const auto stopped = window.getScrollOffset();
    // Lets the menu's timers run several more times, so a scroll that had not stopped would change
    // the offset.
    for (int poll = 0; poll < 5; ++poll)
        vandrel::test::pumpUntilTimersRan (MenuTestHost::menuPollInterval);
    EXPECT_EQ (window.getScrollOffset(), stopped);
}

TEST_F (ExpandableMenuWindowTest, AFlaggedRowOpensHighlightedInTheMiddle)
{
    auto items = leaves (200);
    items[150].highlighted = true;
    items[150].isTicked = true;
    auto& window = show (items);

    EXPECT_EQ (window.getHighlightedRow(), 150);
    const auto strip = window.getRowBounds (150);
    // May be off by up to one row height, so the exact centre is not required.
    EXPECT_NEAR (strip.getCentreY(), window.getHeight() / 2, strip.getHeight());
}

TEST_F (ExpandableMenuWindowTest, CollapsingInAScrolledMenuKeepsTheHighlightedRowInView)
{
    std::vector<Item> items { parent ("Big", 0, "big") };
    for (auto& child : leaves (120))
        items.push_back (at (child, 1));
    items.push_back (parent ("Last", 0, "last"));
    for (auto& child : leaves (3))
        items.push_back (at (child, 1));

    auto& window = show (items, { "big", "last" });
    // There are 1 + 120 + 1 + 3 = 125 rows, and "Last" is followed by its three children, so its
    // row is 125 - 4 = 121.
    const auto lastRow = window.getRows().getNumRows() - 4;
    window.setHighlightedRow (lastRow);
    window.ensureRowVisible (lastRow);
    ASSERT_GT (window.getScrollOffset(), 0);

    window.toggleExpanded (0); // "Big" closes: the content shrinks above the highlighted row
    // Closing "Big" hides 120 rows, which moves "Last" from row 121 to row 1.
    const auto strip = window.getRowBounds (1);
    EXPECT_EQ (window.getItems()[(size_t) window.getRows().itemOfRow (1)].text, "Last");
    EXPECT_GE (strip.getY(), 0);
    EXPECT_LE (strip.getBottom(), window.getHeight());
    // Only five rows remain and they all fit, so the window must shrink to its content instead of
    // keeping its scrolled size.
    EXPECT_EQ (window.getHeight(), window.getContentHeight());

    const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    // One pixel of tolerance covers the rounding when an odd height is halved.
    EXPECT_NEAR (window.getBounds().getCentreY(), screen.getCentreY(), 1); // aligned: re-centred
}

TEST_F (ExpandableMenuWindowTest, AParentWithAnEmptyIdTogglesTheEmptyString)
{
    auto& window = show ({ parent ("Nameless", 0, ""), leaf ("Other") });
    window.setHighlightedRow (0);
    window.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    // The empty string enters the set like any other id, but an item without an id opens nothing,
    // so the number of rows stays at 2. The set is still delivered with the empty string in it.
    EXPECT_EQ (window.getExpandedIds(), std::set<juce::String> { "" });
    EXPECT_EQ (window.getRows().getNumRows(), 2);
    window.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    MenuTestHost::waitUntilClosed();
    pumpMessagesUntil ([this] { return ! deliveries.empty(); });
    ASSERT_EQ (deliveries.size(), 1u);
    EXPECT_EQ (deliveries[0], std::set<juce::String> { "" });
}

TEST_F (ExpandableMenuWindowTest, AnEmptyMenuShowsNothingAndReportsNothing)
{
    ExpandablePopupMenu menu;
    menu.onExpandedItemsChanged = [this] (const std::set<juce::String>& set) { deliveries.push_back (set); };
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&target));
    // Runs whatever showing might have posted. Without this, a menu or delivery that came late
    // would go unnoticed.
    pumpPostedMessages();
    EXPECT_EQ (MenuTestHost::openMenu(), nullptr);
    EXPECT_TRUE (deliveries.empty());
}

TEST_F (ExpandableMenuWindowTest, TheMenuObjectMayGoRightAfterShowing)
{
    {
        ExpandablePopupMenu menu;
        menu.setItems (leaves (3));
        menu.setLookAndFeel (&lookAndFeel);
        menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&target));
    }
    ASSERT_TRUE (MenuTestHost::waitForMenu());
    auto& window = *MenuTestHost::openMenu();
    window.keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    window.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_TRUE (MenuTestHost::waitUntilClosed());
    pumpMessagesUntil ([this] { return ! chosen.isEmpty(); });
    EXPECT_EQ (chosen, juce::StringArray ("Model 0"));
}

TEST_F (ExpandableMenuWindowTest, RowAccessibilityFocusesAndPressesRows)
{
    auto items = tree();
    items[5].isTicked = true; // Cabs
    auto& window = show (items);

    auto* windowHandler = window.getAccessibilityHandler();
    ASSERT_NE (windowHandler, nullptr);
    EXPECT_EQ (windowHandler->getRole(), juce::AccessibilityRole::popupMenu);
    // A row number past the end yields the window's own handler rather than null.
    EXPECT_EQ (window.getRowAccessibilityHandler (99), windowHandler);

    auto* header = window.getRowAccessibilityHandler (rowOf (window, "Library"));
    auto* disabled = window.getRowAccessibilityHandler (rowOf (window, "Disabled"));
    // These pointers are good only until the rows are rebuilt. They are not used again once Amps
    // has been toggled below.
    auto* cabs = window.getRowAccessibilityHandler (rowOf (window, "Cabs"));
    auto* amps = window.getRowAccessibilityHandler (rowOf (window, "Amps"));
    EXPECT_EQ (header->getRole(), juce::AccessibilityRole::menuItem);
    EXPECT_EQ (disabled->getRole(), juce::AccessibilityRole::ignored);
    EXPECT_EQ (cabs->getTitle(), "Cabs");
    EXPECT_TRUE (cabs->getCurrentState().isChecked());
    EXPECT_FALSE (cabs->getCurrentState().isSelected());
    EXPECT_EQ (window.getRowAccessibilityHandler (rowOf (window, "Cabs")), cabs); // made once

    // The window's own focus action highlights the first choosable row.
    windowHandler->getActions().invoke (juce::AccessibilityActionType::focus);
    // Row 0 is the header and cannot be chosen, so the highlight goes to row 1.
    EXPECT_EQ (window.getHighlightedRow(), rowOf (window, "Amps"));

    EXPECT_TRUE (cabs->getActions().invoke (juce::AccessibilityActionType::focus));
    EXPECT_EQ (window.getHighlightedRow(), rowOf (window, "Cabs"));
    EXPECT_TRUE (cabs->getCurrentState().isSelected());
    // A disabled row offers no press action at all, so assistive technology has nothing to invoke
    // on it.
    EXPECT_FALSE (disabled->getActions().contains (juce::AccessibilityActionType::press));

    EXPECT_TRUE (amps->getActions().invoke (juce::AccessibilityActionType::press)); // toggles
    EXPECT_EQ (window.getExpandedIds(), std::set<juce::String> { "/amps" });
    EXPECT_EQ (MenuTestHost::openMenu(), &window);

    // Rows were rebuilt, so handlers are new; pressing a leaf chooses it.
    auto* clean = window.getRowAccessibilityHandler (rowOf (window, "Clean"));
    EXPECT_TRUE (clean->getActions().invoke (juce::AccessibilityActionType::press));
    EXPECT_TRUE (MenuTestHost::waitUntilClosed());
    pumpMessagesUntil ([this] { return ! chosen.isEmpty(); });
    EXPECT_EQ (chosen, juce::StringArray ("Clean"));
}

TEST (ExpandablePopupMenu, ScaleOfZeroOrLessIsOne)
{
    ExpandablePopupMenu menu;
    // Zero and negative scales fall back to 1, while positive ones are kept as given, both in
    // between whole numbers and above 1.
    for (const auto& [given, kept] : { std::pair { 0.0f, 1.0f }, { -1.0f, 1.0f }, { 1.25f, 1.25f }, { 2.0f, 2.0f } })
    {
        menu.setScale (given);
        EXPECT_FLOAT_EQ (menu.getScale(), kept) << given;
    }
}

TEST_F (ExpandableMenuWindowTest, PaintsRowsWithTheThemeColours)
{
    auto items = tree();
    items[3].isTicked = true;    // Clean: the current folder
    // Long enough to test the width limit and the shortening of text. Since the name has changed,
    // this row can no longer be found as "Clean".
    items[3].text = "Clean - a folder name long enough to be cut short at the end of its row, which it is";
    auto& window = show (items, { "/amps" });
    window.setHighlightedRow (rowOf (window, "Drive"));

    const auto image = window.createComponentSnapshot (window.getLocalBounds());
    // The old image is deleted first because a FileOutputStream appends to an existing file, which
    // would leave the new image behind the old one. The picture is for viewing only: if the file
    // cannot be opened, the checks below still run on the image in memory.
    juce::File (VANDREL_BINARY_DIR).getChildFile ("editor-menu.png").deleteFile();
    if (juce::FileOutputStream out (juce::File (VANDREL_BINARY_DIR).getChildFile ("editor-menu.png")); out.openedOk())
        juce::PNGImageFormat().writeImageToStream (image, out);

    const auto& theme = OrbekUI::UiTheme::get();
    // Finds the renamed row as the one after the assets row, which relies on the order in tree().
    const auto ticked = window.getRowBounds (rowOf (window, "assets in this folder") + 1).getCentre();
    const auto highlighted = window.getRowBounds (rowOf (window, "Drive"));
    // Sampled 12 px from the right edge, where the row's fill should show. Text that was not cut
    // short could put its own colour there.
    EXPECT_EQ (image.getPixelAt (window.getWidth() - 12, ticked.y), theme.selectedItemColour);
    EXPECT_EQ (image.getPixelAt (window.getWidth() - 12, highlighted.getCentreY()), theme.itemHighlightColour);
    // The same limit as in the geometry tests, the area's width less 24 px, here for an area 1920
    // px wide. The long name must not push the window beyond it.
    EXPECT_LE (window.getWidth(), 1920 - 24);
}
