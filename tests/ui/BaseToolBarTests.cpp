/*
 * Checks the tool bar from its pure calculations up to the whole component. Layout, preset
 * navigation and the CPU meter are tested on their own with tables of cases, while the fixture
 * builds a BaseToolBar on a real processor and checks that buttons, menus and the preset library
 * stay in step. No window or mouse input is needed: tests call onClick, menu actions, paint and
 * mouseDown directly, then read the outcome from the library, the processor's gain or the pixels.
 * Tool bar and library state carries over between steps of one test, so the order of calls inside
 * a test matters.
 */
#include "tests/processor/FreshUserFolders.h"
#include "tests/support/MessagePump.h"
#include "tests/ui/UiTestProcessor.h"
#include "ui/BaseToolBar.h"
#include "ui/CpuMeterBar.h"
#include "ui/PresetNavigation.h"
#include "ui/ToolBarLayout.h"
#include "ui/UiTheme.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using OrbekUI::BaseToolBar;
using OrbekUI::CpuMeterBar;
using OrbekUI::ToolBarLayout;
using OrbekUI::UiTheme;
using vandrel::test::UiTestProcessor;

namespace
{
// A copy of what the tests need from one menu item. It holds no pointer into the menu, so it stays
// valid after a temporary menu is destroyed; a submenu is therefore reduced to a flag.
struct MenuEntry
{
    juce::String text;
    bool enabled = false, ticked = false, separator = false, header = false, hasSubMenu = false;
    int itemId = 0;
    std::function<void()> action;
};

/** The menu's top level as a list, in order. */
std::vector<MenuEntry> readMenu (const juce::PopupMenu& menu)
{
    std::vector<MenuEntry> entries;
    // The iterator does not descend into submenus by default, so a submenu counts as one entry. To
    // read its items, pass the submenu itself to readMenu.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        entries.push_back ({ item.text, item.isEnabled, item.isTicked, item.isSeparator, item.isSectionHeader,
                             item.subMenu != nullptr, item.itemID, item.action });
    }
    return entries;
}

// Separators have no text of their own, so they become "---" and one comparison of lists checks
// both the wording and the grouping.
juce::StringArray textsOf (const std::vector<MenuEntry>& entries)
{
    juce::StringArray texts;
    for (const auto& e : entries)
        texts.add (e.separator ? "---" : e.text);
    return texts;
}

// Returns the first entry with this exact text, as a reference into the list, so the list must
// outlive the result and must not be reassigned while it is in use.
const MenuEntry& entryNamed (const std::vector<MenuEntry>& entries, const juce::String& text)
{
    for (const auto& e : entries)
        if (e.text == text)
            return e;
    // Static because a reference to it is returned. Its action is empty, so running the action of
    // an entry that was not found throws std::bad_function_call after the failure has been
    // recorded.
    static const MenuEntry none;
    ADD_FAILURE() << "no menu item " << text;
    return none;
}
} // namespace

//==============================================================================
TEST (ToolBarLayout, PlacesTheButtonsFromBothEnds)
{
    struct Case
    {
        const char* name;
        // Inputs: the first four go into the theme, barWidth goes straight to compute().
        int buttonY, buttonWidth, buttonHeight, presetWidth, barWidth;
        juce::Rectangle<int> menu, cpu, previous, next, preset, save, saveAs, del, a, copy, b;
    };
    // Expected positions follow from the sizes. In "defaults" the menu starts at 600 - 22 = 578
    // and the meter at 578 - 8 - 32 = 538, centred on the buttons at y = 1 + (22 - 12) / 2 = 6.
    // From the left, the preset ends at 44 + 220 = 264, and gaps of 8 put save at 272 and, after
    // delete ends at 338, A at 346. "larger buttons" keeps the 8 pixel gaps and the 32 by 12 meter
    // while everything else scales with the theme.
    const Case cases[] = {
        { "defaults", 1, 22, 22, 220, 600,
          { 578, 1, 22, 22 }, { 538, 6, 32, 12 }, { 0, 1, 22, 22 }, { 22, 1, 22, 22 }, { 44, 1, 220, 22 },
          { 272, 1, 22, 22 }, { 294, 1, 22, 22 }, { 316, 1, 22, 22 }, { 346, 1, 22, 22 }, { 368, 1, 22, 22 },
          { 390, 1, 22, 22 } },
        { "larger buttons", 2, 30, 28, 150, 800,
          { 770, 2, 30, 28 }, { 730, 10, 32, 12 }, { 0, 2, 30, 28 }, { 30, 2, 30, 28 }, { 60, 2, 150, 28 },
          { 218, 2, 30, 28 }, { 248, 2, 30, 28 }, { 278, 2, 30, 28 }, { 316, 2, 30, 28 }, { 346, 2, 30, 28 },
          { 376, 2, 30, 28 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A local theme for each case, so the shared one from UiTheme::get() is left alone and no
        // size leaks into the next case.
        UiTheme theme;
        theme.toolBarButtonY = c.buttonY;
        theme.toolBarButtonWidth = c.buttonWidth;
        theme.toolBarButtonHeight = c.buttonHeight;
        theme.presetButtonWidth = c.presetWidth;
        const auto l = ToolBarLayout::compute (c.barWidth, theme);
        EXPECT_EQ (l.menu, c.menu);
        EXPECT_EQ (l.cpuMeter, c.cpu);
        EXPECT_EQ (l.previous, c.previous);
        EXPECT_EQ (l.next, c.next);
        EXPECT_EQ (l.preset, c.preset);
        EXPECT_EQ (l.save, c.save);
        EXPECT_EQ (l.saveAs, c.saveAs);
        EXPECT_EQ (l.deletePreset, c.del);
        EXPECT_EQ (l.a, c.a);
        EXPECT_EQ (l.copy, c.copy);
        EXPECT_EQ (l.b, c.b);
    }
}

TEST (ToolBarLayout, UpdateButtonEndsBeforeTheCpuMeterWhenItIsShown)
{
    const UiTheme theme;
    const auto l = ToolBarLayout::compute (600, theme);
    // Without the meter the button's right edge touches the menu button: 578 - 100 = 478. With it,
    // the button ends 8 pixels before the meter: 538 - 8 - 100 = 430.
    EXPECT_EQ (l.updateButtonBounds (100, 24, false), juce::Rectangle<int> (478, 0, 100, 24));
    const auto withMeter = l.updateButtonBounds (100, 24, true);
    EXPECT_EQ (withMeter, juce::Rectangle<int> (430, 0, 100, 24));
    EXPECT_FALSE (withMeter.intersects (l.cpuMeter));
}

TEST (PresetNavigation, StepsAroundFactoryThenUserPresets)
{
    const std::vector<int> factory { 0, 1, 2 };
    const std::vector<int> user { 101, 102 };
    const std::vector<int> none;
    const std::vector<int> defaultOnly { 0 };

    // The lists are held by reference, so the vectors above must outlive the table.
    struct Case
    {
        const char* name;
        const std::vector<int>& factory;
        const std::vector<int>& user;
        int current, next, previous;
    };
    // Both lists form one circle, factory first: 0, 1, 2, 101, 102 and back to 0. An id found in
    // neither list is treated as standing just outside the list its number belongs to: next gives
    // that list's first id and previous its last, so 7 leads to 0 or 2, and 150 to 101 or 102.
    const Case cases[] = {
        { "inside the factory list", factory, user, 1, 2, 0 },
        { "last factory to first user", factory, user, 2, 101, 1 },
        { "default back to last user", factory, user, 0, 1, 102 },
        { "inside the user list", factory, user, 101, 102, 2 },
        { "last user to default", factory, user, 102, 0, 101 },
        { "no user presets wraps the factory list", factory, none, 2, 0, 1 },
        { "default alone stays", defaultOnly, none, 0, 0, 0 },
        { "missing factory id", factory, user, 7, 0, 2 },
        { "missing user id", factory, user, 150, 101, 102 },
        { "negative id counts as a user id", factory, user, -1, 101, 102 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The 100 divides the id ranges: ids above it, and negative ones, are looked up among the
        // user presets. It decides which list a missing id falls back to.
        EXPECT_EQ (OrbekUI::PresetNavigation::next (c.factory, c.user, c.current, 100), c.next);
        EXPECT_EQ (OrbekUI::PresetNavigation::previous (c.factory, c.user, c.current, 100), c.previous);
    }
}

//==============================================================================
TEST (CpuMeterBar, RepaintsOnlyForChangesAboveTheThreshold)
{
    // Declared before the bar, which is given its address, so that it is destroyed after it.
    ProcessLoadMeter meter; // reads 0 and 0
    CpuMeterBar bar (&meter);
    struct Case
    {
        float shownLoad, shownPeak;
        bool changes;
    };
    // The shown values are the starting point and the meter's zeros the new reading, so each pair
    // is also the size of the change. A change of 0.002 is still ignored and 0.0025 is enough;
    // either load or peak can trigger the update alone.
    const Case cases[] = {
        { 0.0f, 0.0f, false }, { 0.002f, 0.0f, false }, { 0.0f, 0.002f, false },
        { 0.0025f, 0.0f, true }, { 0.0f, 0.01f, true }, { 0.5f, 0.9f, true },
    };
    for (const auto& c : cases)
    {
        // Seeded afresh for each case, because an update that reports a change replaces the shown
        // values.
        bar.setShownValues (c.shownLoad, c.shownPeak);
        EXPECT_EQ (bar.update(), c.changes) << c.shownLoad << " / " << c.shownPeak;
        if (c.changes)
        {
            // After a reported change the bar holds the meter's reading, so the same reading would
            // not count as a change again.
            EXPECT_EQ (bar.getShownLoad(), 0.0f);
            EXPECT_EQ (bar.getShownPeak(), 0.0f);
        }
    }
}

TEST (CpuMeterBar, FillsByLoadInItsColourAndPrintsThePercentage)
{
    // The average fills, colours and is printed; the peak only decides on repainting.
    struct Case
    {
        float load, peak;
        juce::uint32 fill;
        int filledUpTo; // the last x (of 32) that shows the fill
        const char* text;
    };
    // The expected column is the load times 30, rounded down: 0.25 gives 7.5 and so 7, and 0.7
    // gives 21. A load of 1.5 stops at 30 but is still printed as 150%. The last three rows set
    // the peak apart from the load to show that it affects neither the colour nor the text.
    const Case cases[] = {
        { 0.25f, 0.25f, 0xff3f8f4a, 7, "25%" },
        { 0.7f, 0.7f, 0xffd08a1e, 21, "70%" },
        { 0.9f, 0.9f, 0xffc93b35, 27, "90%" },
        { 1.5f, 1.5f, 0xffc93b35, 30, "150%" },
        { 0.25f, 0.95f, 0xff3f8f4a, 7, "25%" }, // a peak in the red leaves a green average green
        { 0.7f, 0.3f, 0xffd08a1e, 21, "70%" },
        { 0.9f, 0.5f, 0xffc93b35, 27, "90%" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.text) + " with a peak of " + juce::String (c.peak));
        // No meter is attached, so what is painted can only come from the values set here.
        CpuMeterBar bar (nullptr);
        bar.setBounds (0, 0, 32, 12);
        bar.setShownValues (c.load, c.peak);
        EXPECT_EQ (CpuMeterBar::getFillColour (c.load).getARGB(), c.fill);
        EXPECT_EQ (CpuMeterBar::getLoadText (c.load), c.text);

        // Cleared on creation, so pixels from an earlier case cannot satisfy the checks.
        juce::Image image (juce::Image::ARGB, 32, 12, true);
        {
            // The context lives in its own scope so that drawing is finished before any pixel is
            // read.
            juce::Graphics g (image);
            bar.paint (g);
        }
        // Row 1 lies above the text.
        EXPECT_EQ (image.getPixelAt (2, 1).getARGB(), c.fill);
        // The probes keep a small distance from the edge of the fill, one pixel inside and two
        // beyond, so the rounding of the edge itself is not pinned down. For 25% they are x = 6
        // and x = 9.
        EXPECT_EQ (image.getPixelAt (c.filledUpTo - 1, 1).getARGB(), c.fill);
        // A full bar has no unfilled part to probe: 30 + 2 = 32 is already outside the image.
        if (c.load < 1.0f)
        {
            EXPECT_EQ (image.getPixelAt (c.filledUpTo + 2, 1).getARGB(), 0xff1c1c1cu);
        }
    }
}

//==============================================================================
class ToolBarTest : public vandrel::test::FreshUserFolders
{
protected:
    // The base class goes first, so the user folders are prepared before the processor and its
    // preset library exist. The tool bar comes last because it is built on the processor.
    void SetUp() override
    {
        FreshUserFolders::SetUp();
        processor = std::make_unique<UiTestProcessor>();
        toolBar = std::make_unique<BaseToolBar> (*processor);
        toolBar->setBounds (0, 0, 600, 24);
    }

    void TearDown() override
    {
        // Reverse order of SetUp: the tool bar uses the processor and must go before it, and both
        // must be gone before the base class cleans up.
        toolBar.reset();
        processor.reset();
        FreshUserFolders::TearDown();
    }

    PresetsLibrary& library() { return processor->getPresetsLibrary(); }

    // Stores the processor's current state as a user preset and returns its id. The current
    // selection stays as it was, so a test that wants the new preset active must select it.
    int addUserPreset (const juce::String& name)
    {
        return library().addUserPreset (name, processor->getValueTreeState().copyState(), {});
    }

    std::unique_ptr<UiTestProcessor> processor;
    std::unique_ptr<BaseToolBar> toolBar;
};

TEST_F (ToolBarTest, IconsAndTooltipsComeFromTheTheme)
{
    const auto& theme = UiTheme::get();
    struct Case
    {
        // References to the tool bar's own buttons, so the table is valid only while the tool bar
        // exists.
        OrbekUI::ToolBarButton& button;
        int icon;
        juce::String tooltip;
    };
    // Menu, previous and next are expected to have no tooltip. The copy button's icon and tooltip
    // depend on the current slot; these are the values for slot A, with which a new tool bar
    // starts here.
    const Case cases[] = {
        { toolBar->getMenuButton(), 14, {} },
        { toolBar->getPreviousButton(), 3, {} },
        { toolBar->getNextButton(), 4, {} },
        { toolBar->getSaveButton(), 5, theme.savePresetTooltip },
        { toolBar->getSaveAsButton(), 6, theme.savePresetAsTooltip },
        { toolBar->getDeleteButton(), 7, theme.deletePresetTooltip },
        { toolBar->getAButton(), 10, theme.switchToATooltip },
        { toolBar->getBButton(), 11, theme.switchToBTooltip },
        { toolBar->getCopyButton(), 12, theme.copyAToBTooltip },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.icon);
        EXPECT_EQ (c.button.getIconIndex(), c.icon);
        EXPECT_EQ (c.button.getTooltip(), c.tooltip);
        EXPECT_TRUE (c.button.isVisible());
    }
    // These three are hidden at first: the meter until it is switched on, the update button until
    // there is a message, the name editor until naming starts.
    EXPECT_FALSE (toolBar->getCpuMeter().isVisible());
    EXPECT_FALSE (toolBar->getUpdateButton().isVisible());
    EXPECT_FALSE (toolBar->getPresetNameEditor().isVisible());
}

TEST_F (ToolBarTest, ChildrenFollowTheLayout)
{
    const auto l = ToolBarLayout::compute (600, UiTheme::get());
    EXPECT_EQ (toolBar->getMenuButton().getBounds(), l.menu);
    EXPECT_EQ (toolBar->getPresetButton().getBounds(), l.preset);
    // The editor has the same bounds as the preset button because it takes the button's place
    // during naming.
    EXPECT_EQ (toolBar->getPresetNameEditor().getBounds(), l.preset);
    EXPECT_EQ (toolBar->getPresetNameEditor().getBorder(), juce::BorderSize<int> (0, 4, 0, 4));
    EXPECT_TRUE (toolBar->getPresetNameEditor().getFont().isBold());
    EXPECT_EQ (toolBar->getBButton().getBounds(), l.b);

    toolBar->setCpuMeterVisible (true);
    EXPECT_TRUE (toolBar->getCpuMeter().isVisible());
    EXPECT_EQ (toolBar->getCpuMeter().getBounds(), l.cpuMeter);
}

TEST_F (ToolBarTest, UpdateButtonNeverCoversTheMeterAlsoAfterAResize)
{
    toolBar->setCpuMeterVisible (true);
    int clicks = 0;
    // The meter is already visible here, so the button must be placed to its left from the start.
    toolBar->showUpdateButton ("Version 2.0 is out", [&clicks] { ++clicks; });
    auto& button = toolBar->getUpdateButton();
    EXPECT_TRUE (button.isVisible());
    EXPECT_EQ (button.getButtonText(), "Version 2.0 is out");
    EXPECT_FALSE (button.getBounds().intersects (toolBar->getCpuMeter().getBounds()));
    EXPECT_EQ (button.getHeight(), 24);
    EXPECT_TRUE (button.isRegisteredForShortcut (juce::KeyPress (juce::KeyPress::returnKey)));

    // The right-hand items move with the width, so the button has to be placed again on a resize.
    // Staying at its old position would also avoid the meter, which is why the exact gap of 8 is
    // checked as well.
    toolBar->setBounds (0, 0, 900, 24);
    EXPECT_FALSE (button.getBounds().intersects (toolBar->getCpuMeter().getBounds()));
    EXPECT_EQ (button.getRight(), toolBar->getCpuMeter().getX() - 8);

    button.onClick();
    EXPECT_EQ (clicks, 1);
}

TEST_F (ToolBarTest, PresetNameGetsAStarOnceModified)
{
    EXPECT_EQ (toolBar->getPresetButton().getButtonText(), "default");
    processor->setGain (3.0f);
    EXPECT_EQ (toolBar->getPresetButton().getButtonText(), "default *");
    // A second change must not add a second star.
    processor->setGain (4.0f);
    EXPECT_EQ (toolBar->getPresetButton().getButtonText(), "default *");

    // Loading another preset clears the modified state, so its plain name is shown.
    library().selectPreset (2, true);
    EXPECT_EQ (toolBar->getPresetButton().getButtonText(), "Crunch");
}

TEST_F (ToolBarTest, SaveAndDeleteAreEnabledForUserPresetsOnly)
{
    const int userId = addUserPreset ("Mine");
    ASSERT_GT (userId, 100);

    // The user preset sits between factory presets, so the buttons must switch on and then off
    // again, not just start out right.
    for (const auto& [id, enabled] : { std::pair { 0, false }, { 1, false }, { userId, true }, { 2, false } })
    {
        library().selectPreset (id, true);
        EXPECT_EQ (toolBar->getSaveButton().isEnabled(), enabled) << id;
        EXPECT_EQ (toolBar->getDeleteButton().isEnabled(), enabled) << id;
        EXPECT_TRUE (toolBar->getSaveAsButton().isEnabled());
    }
}

TEST_F (ToolBarTest, PreviousAndNextWalkTheCircleAndLoad)
{
    // Only added, not selected: the walk below starts from preset 0.
    const int user = addUserPreset ("Mine");
    std::vector<int> forward;
    for (int i = 0; i < 4; ++i)
    {
        toolBar->getNextButton().onClick();
        forward.push_back (library().getCurrentId());
    }
    // Three factory presets and one user preset make a circle of four, so the fourth step is back
    // at 0.
    EXPECT_EQ (forward, (std::vector<int> { 1, 2, user, 0 }));
    EXPECT_FALSE (library().isModified());

    toolBar->getPreviousButton().onClick();
    EXPECT_EQ (library().getCurrentId(), user);
    toolBar->getPreviousButton().onClick();
    EXPECT_EQ (library().getCurrentId(), 2);
    // The gain belongs to preset 2, which shows that stepping loads the preset's values and does
    // not merely move the selection.
    EXPECT_FLOAT_EQ (processor->getGain(), 6.0f);
}

TEST_F (ToolBarTest, AbButtonsSwitchSlotsAndTheCopyDirection)
{
    const auto& theme = UiTheme::get();
    EXPECT_TRUE (toolBar->getAButton().isActive());
    EXPECT_FALSE (toolBar->getBButton().isActive());

    // Gives slot A a value of its own before leaving it, different from the -5 that is copied over
    // it later.
    processor->setGain (5.0f);
    toolBar->getBButton().onClick();
    EXPECT_EQ (library().getCurrentAbSlot(), 1);
    EXPECT_FALSE (toolBar->getAButton().isActive());
    EXPECT_TRUE (toolBar->getBButton().isActive());
    EXPECT_EQ (toolBar->getCopyButton().getIconIndex(), 13);
    EXPECT_EQ (toolBar->getCopyButton().getTooltip(), theme.copyBToATooltip);

    processor->setGain (-5.0f);
    // B is current, so copy writes B's live gain into slot 0, which is A. The stored slot is read
    // directly because the processor still plays B.
    toolBar->getCopyButton().onClick();
    EXPECT_FLOAT_EQ (library().getAbSlot (0).state.getChildWithProperty ("id", "gain")["value"], -5.0f);

    // A tool bar built while B is current shows B, so copy goes from B to A.
    toolBar.reset();
    BaseToolBar reopened (*processor);
    EXPECT_TRUE (reopened.getBButton().isActive());
    EXPECT_FALSE (reopened.getAButton().isActive());
    EXPECT_EQ (reopened.getCopyButton().getIconIndex(), 13);
    EXPECT_EQ (reopened.getCopyButton().getTooltip(), theme.copyBToATooltip);

    reopened.getAButton().onClick();
    EXPECT_EQ (library().getCurrentAbSlot(), 0);
    // A holds what was copied from B.
    EXPECT_FLOAT_EQ (processor->getGain(), -5.0f);
    // Back on A, the copy button points from A to B again.
    EXPECT_EQ (reopened.getCopyButton().getIconIndex(), 12);
}

TEST_F (ToolBarTest, PresetMenuListsUserSubMenuThenFactoryPresetsAndSelectsByAction)
{
    addUserPreset ("Zed");
    addUserPreset ("Alpha");
    // The entries are copies, so their actions can still be run further down, after this temporary
    // menu is gone.
    const auto entries = readMenu (toolBar->buildPresetMenu());
    EXPECT_EQ (textsOf (entries), juce::StringArray ({ "User", "---", "default", "Clean", "Crunch" }));
    EXPECT_TRUE (entries[0].hasSubMenu);
    EXPECT_TRUE (entries[0].enabled);

    for (const auto& e : entries)
    {
        EXPECT_FALSE (e.ticked);
        // Every item can be chosen: no item id reads as "dismissed".
        if (! e.separator && ! e.hasSubMenu)
        {
            EXPECT_NE (e.itemId, 0) << e.text;
        }
    }

    // Gain and selection are both moved away from the default preset, so id 0 and gain 0
    // afterwards can only come from the menu action.
    processor->setGain (9.0f);
    library().selectPreset (2, false);
    entryNamed (entries, "default").action();
    EXPECT_EQ (library().getCurrentId(), 0);
    EXPECT_FLOAT_EQ (processor->getGain(), 0.0f);

    // Kept in a variable because the submenu belongs to the menu's item: with a temporary, the
    // pointer taken below would dangle.
    const auto menu = toolBar->buildPresetMenu();
    juce::PopupMenu::MenuItemIterator top (menu);
    ASSERT_TRUE (top.next());
    const auto userEntries = readMenu (*top.getItem().subMenu);
    ASSERT_EQ (userEntries.size(), 2u);
    // The check compares with the entry's own text, so it holds whatever order the user presets
    // are listed in.
    userEntries[1].action();
    EXPECT_EQ (library().getCurrentPreset().name, userEntries[1].text);
}

TEST_F (ToolBarTest, EmptyUserSubMenuIsStillThere)
{
    const auto entries = readMenu (toolBar->buildPresetMenu());
    ASSERT_FALSE (entries.empty());
    EXPECT_EQ (entries[0].text, "User");
    EXPECT_TRUE (entries[0].enabled);
    EXPECT_TRUE (entries[0].hasSubMenu);
}

TEST_F (ToolBarTest, MenuActionsDoNothingOnceTheToolBarIsGone)
{
    const auto presetEntries = readMenu (toolBar->buildPresetMenu());
    int abouts = 0;
    toolBar->setOnAbout ([&abouts] { ++abouts; });
    const auto mainEntries = readMenu (toolBar->buildMainMenu());
    // The actions were copied out and outlive the tool bar, as they would if a menu were still
    // open when the editor closes. They must notice that it is gone and leave the library and the
    // callback alone.
    toolBar.reset();

    entryNamed (presetEntries, "Crunch").action();
    entryNamed (mainEntries, "About").action();
    EXPECT_EQ (library().getCurrentId(), 0);
    EXPECT_EQ (abouts, 0);
}

TEST_F (ToolBarTest, MainMenuHasTheInterfaceAndHelpItemsInOrder)
{
    const auto entries = readMenu (toolBar->buildMainMenu());
    EXPECT_EQ (textsOf (entries), juce::StringArray ({ "Interface", "75%", "100%", "125%", "150%", "175%", "200%",
                                                       "Show bubbles", "---", "Check for updates...", "---",
                                                       "User guide", "About" }));
    EXPECT_TRUE (entries[0].header);
    // A new tool bar starts at a scale of 1, so 100% is the ticked one until setCurrentScale is
    // called.
    EXPECT_TRUE (entryNamed (entries, "100%").ticked);
    for (const auto* text : { "75%", "125%", "200%", "Show bubbles" })
        EXPECT_FALSE (entryNamed (entries, text).ticked) << text;
    for (const auto& e : entries)
        if (! e.separator && ! e.header)
        {
            EXPECT_NE (e.itemId, 0) << e.text;
        }
}

TEST_F (ToolBarTest, MainMenuTicksAndEnablesFromTheEditorsState)
{
    toolBar->setCurrentScale (1.5f);
    toolBar->setShowBubblesTicked (true);
    toolBar->setUpdateCheckRunning (true);
    // The setters do not touch a menu that is already built; ticks and enabled states are taken
    // when it is built, so it is read again after each change.
    auto entries = readMenu (toolBar->buildMainMenu());
    EXPECT_TRUE (entryNamed (entries, "150%").ticked);
    EXPECT_FALSE (entryNamed (entries, "100%").ticked);
    EXPECT_TRUE (entryNamed (entries, "Show bubbles").ticked);
    EXPECT_FALSE (entryNamed (entries, "Check for updates...").enabled);

    // A scale that is not one of the list's values ticks none of them.
    toolBar->setCurrentScale (1.3f);
    toolBar->setUpdateCheckRunning (false);
    entries = readMenu (toolBar->buildMainMenu());
    for (const auto& e : entries)
        if (e.text.endsWith ("%"))
        {
            EXPECT_FALSE (e.ticked) << e.text;
        }
    EXPECT_TRUE (entryNamed (entries, "Check for updates...").enabled);
}

TEST_F (ToolBarTest, MainMenuItemsRunTheirCallbacks)
{
    std::vector<float> scales;
    std::vector<bool> bubbles;
    int checks = 0, abouts = 0;
    toolBar->setOnScaleChanged ([&scales] (float s) { scales.push_back (s); });
    toolBar->setOnShowBubbles ([&bubbles] (bool b) { bubbles.push_back (b); });
    toolBar->setOnCheckForUpdates ([&checks] { ++checks; });
    toolBar->setOnAbout ([&abouts] { ++abouts; });

    auto entries = readMenu (toolBar->buildMainMenu());
    entryNamed (entries, "175%").action();
    entryNamed (entries, "Show bubbles").action();
    // Run twice from the same menu to show that the action flips the tool bar's present state. Had
    // it used the tick from when the menu was built, both calls would report true.
    entryNamed (entries, "Show bubbles").action();
    entryNamed (entries, "Check for updates...").action();
    entryNamed (entries, "About").action();
    // 1.75 is exact in binary floating point, so comparing with == is fine here.
    EXPECT_EQ (scales, (std::vector<float> { 1.75f }));
    EXPECT_EQ (bubbles, (std::vector<bool> { true, false }));
    EXPECT_EQ (checks, 1);
    EXPECT_EQ (abouts, 1);

    // Unset callbacks are simply not run.
    BaseToolBar bare (*processor);
    for (const auto& e : readMenu (bare.buildMainMenu()))
        if (e.text != "User guide" && e.action)
            e.action();
}

TEST_F (ToolBarTest, AudioSettingsOnlyInTheStandaloneProgram)
{
    int opened = 0;
    toolBar->setOnAudioSettings ([&opened] { ++opened; });
    // JUCE regards the program as standalone when this pointer is not null, so a function that is
    // never expected to run is enough to bring up the extra item.
    const auto saved = juce::JUCEApplicationBase::createInstance;
    juce::JUCEApplicationBase::createInstance = [] () -> juce::JUCEApplicationBase* { return nullptr; };
    const auto entries = readMenu (toolBar->buildMainMenu());
    // Restored before the first ASSERT, which could leave the test early and let later tests run
    // as if standalone. The menu has been read by then, so its contents no longer depend on the
    // pointer.
    juce::JUCEApplicationBase::createInstance = saved;

    ASSERT_GE (entries.size(), 3u);
    EXPECT_EQ (entries[0].text, "Audio Settings");
    EXPECT_TRUE (entries[1].separator);
    EXPECT_EQ (entries[2].text, "Interface");
    entries[0].action();
    EXPECT_EQ (opened, 1);
}

TEST_F (ToolBarTest, SaveAsNamesAndSelectsANewUserPreset)
{
    // A changed gain makes it visible that the new preset stores the current state and not that of
    // the preset it started from.
    processor->setGain (7.0f);
    toolBar->getSaveAsButton().onClick();
    auto& editor = toolBar->getPresetNameEditor();
    EXPECT_TRUE (toolBar->isNaming());
    EXPECT_FALSE (toolBar->getPresetButton().isVisible());
    EXPECT_EQ (editor.getText(), "New preset");

    editor.setText ("Lead", juce::dontSendNotification);
    // Takes the name from the editor's current text, closes the editor, writes the file and
    // selects the new preset. The checks below go through each of these in turn.
    toolBar->commitNaming();
    EXPECT_FALSE (toolBar->isNaming());
    EXPECT_TRUE (toolBar->getPresetButton().isVisible());
    EXPECT_TRUE (library().isUserPreset());
    EXPECT_EQ (library().getCurrentPreset().name, "Lead");
    EXPECT_FALSE (library().isModified());
    EXPECT_FLOAT_EQ (processor->getGain(), 7.0f);
    EXPECT_TRUE (PresetsLibrary::getPresetFile ("Lead").existsAsFile());
    EXPECT_EQ (toolBar->getPresetButton().getButtonText(), "Lead");
    EXPECT_TRUE (toolBar->getSaveButton().isEnabled());
}

TEST_F (ToolBarTest, SaveOnAFactoryPresetAsksForAName)
{
    library().selectPreset (1, true);
    // A factory preset cannot be overwritten, so saving turns into naming a new user preset.
    // Committing without typing keeps the suggested name.
    toolBar->savePreset();
    EXPECT_TRUE (toolBar->isNaming());
    toolBar->commitNaming();
    EXPECT_EQ (library().getCurrentPreset().name, "New preset");
    EXPECT_TRUE (library().isUserPreset());
}

TEST_F (ToolBarTest, SaveWritesTheCurrentUserPreset)
{
    const int id = addUserPreset ("Mine");
    library().selectPreset (id, true);
    processor->setGain (11.0f);
    EXPECT_EQ (toolBar->getPresetButton().getButtonText(), "Mine *");
    toolBar->getSaveButton().onClick();
    EXPECT_EQ (toolBar->getPresetButton().getButtonText(), "Mine");
    // Still one preset: saving replaced the existing one and did not add another.
    EXPECT_EQ (library().getUserPresetList().size(), 1u);

    // What another instance reads back from the file.
    UiTestProcessor other;
    ASSERT_EQ (other.getPresetsLibrary().getUserPresetList().size(), 1u);
    // The id is taken from the second instance's own list, since it numbers the presets it reads
    // itself.
    other.getPresetsLibrary().selectPreset (other.getPresetsLibrary().getUserPresetList()[0].id, true);
    EXPECT_FLOAT_EQ (other.getGain(), 11.0f);
}

TEST_F (ToolBarTest, CancellingTheNameChangesNothing)
{
    // Escape, loss of focus and a click on the bar, all on the same tool bar, so each way must
    // also leave it ready to start naming again.
    for (int way = 0; way < 3; ++way)
    {
        SCOPED_TRACE (way);
        toolBar->startNaming();
        ASSERT_TRUE (toolBar->isNaming());
        if (way == 0)
            toolBar->getPresetNameEditor().onEscapeKey();
        else if (way == 1)
            toolBar->getPresetNameEditor().onFocusLost();
        else
        {
            // The point x = 500 is on an empty part of the bar, between the B button, which ends
            // at 412 with the default sizes, and the hidden meter at 538.
            const juce::MouseEvent click (juce::Desktop::getInstance().getMainMouseSource(), { 500.0f, 10.0f }, {},
                                          1.0f, 0.0f, 0.0f, 0.0f, 0.0f, toolBar.get(), toolBar.get(),
                                          juce::Time::getCurrentTime(), { 500.0f, 10.0f }, juce::Time::getCurrentTime(),
                                          1, false);
            toolBar->mouseDown (click);
        }
        EXPECT_FALSE (toolBar->isNaming());
        EXPECT_TRUE (toolBar->getPresetButton().isVisible());
        EXPECT_TRUE (library().getUserPresetList().empty());
    }
}

TEST_F (ToolBarTest, PaintsItsBackgroundOnlyAcrossTheBarHeight)
{
    // A reference to the shared theme, so the new colour reaches the tool bar. It is put back
    // right after painting because other tests use the same object.
    auto& theme = UiTheme::get();
    const auto saved = theme.backgroundColour;
    theme.backgroundColour = juce::Colour (0xff080808);
    // Higher than the bar itself, which leaves an area below it that paint must not touch.
    toolBar->setBounds (0, 0, 600, 40);
    juce::Image image (juce::Image::ARGB, 600, 40, true);
    {
        juce::Graphics g (image);
        toolBar->paint (g);
    }
    theme.backgroundColour = saved;
    EXPECT_EQ (image.getPixelAt (500, 5).getARGB(), 0xff080808u);
    // The image starts out transparent, so an alpha of 0 means nothing was drawn there.
    EXPECT_EQ (image.getPixelAt (500, 30).getAlpha(), 0);
}
