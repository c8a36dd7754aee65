/*
 * Drives an AssetSelector over real temporary folders by calling its buttons' click handlers and
 * its menu items' actions, then compares the texts shown and the files reported. setLibrary scans
 * the roots and shows the current file; from there the arrows and both menus choose assets, and
 * only such a choice may reach onFileSelected. The fixture records each report, so most tests
 * check the count as well as the path. Some tests do awkward things from inside that callback,
 * such as setting the library again or deleting the selector. The last ones check layout, arrow
 * geometry and drawn pixels.
 */
#include "editor/AssetSelector.h"
#include "tests/editor/TempLibrary.h"
#include "tests/support/MessagePump.h"
#include "ui/UiTheme.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace std::chrono_literals;
using vandrel::test::TempLibrary;

namespace
{
// Members are destroyed in reverse order, so the selector goes before the folders it has scanned.
// The library holds root.nam beside its folders to show that files directly in the root are not
// offered.
class AssetSelectorTest : public ::testing::Test
{
protected:
    AssetSelectorTest()
    {
        selector.setSize (734, 30);
        selector.setRowHeight (30);
        // Records full paths, so that equal names in different folders can't be mistaken for each
        // other.
        selector.onFileSelected = [this] (const juce::File& file) { reported.add (file.getFullPathName()); };
    }

    void setLibrary (const juce::String& current = {}) { selector.setLibrary ({ library.root }, "*.nam", current); }

    juce::String folderText() { return selector.getFolderButton().getButtonText(); }
    juce::String assetText() { return selector.getAssetButton().getButtonText(); }

    /** Runs the action of the asset-menu item with this text. */
    void chooseAsset (const char* name)
    {
        // The menu is kept in a variable because getItems() refers into it; looping over the items
        // of a temporary menu would read freed memory.
        auto menu = selector.createAssetMenu();
        // Returns straight after the action, so the loop doesn't touch the items again once the
        // choice has changed the selector. FAIL is reached only when no text matched.
        for (const auto& item : menu.getItems())
            if (item.text == name)
                return item.action();
        FAIL() << "no asset " << name;
    }

    /** Runs the action of the folder-menu item with this text. */
    void chooseFolder (const char* text)
    {
        // These items belong to the selector and not to a menu copy, so here too the loop must not
        // go on after the action.
        for (const auto& item : selector.getFolderMenuItems())
            if (item.text == text)
                return item.action();
        FAIL() << "no folder item " << text;
    }

    TempLibrary library { "Zeta/z1.nam", "Zeta/z2.nam", "Boutique/b.nam", "amps/a.nam", "root.nam" };
    AssetSelector selector;
    juce::StringArray reported;
};
} // namespace

TEST_F (AssetSelectorTest, HowOftenAChoiceIsReported)
{
    TempLibrary outside ({ "Elsewhere/e.nam" });
    TempLibrary linkHolder;
    ASSERT_TRUE (linkHolder.link ("lib", library.root.getFullPathName()));

    struct Case
    {
        const char* what;
        std::function<void()> act;
        int reports;
        const char* folder;
        const char* asset;
    };
    // The table stores a raw pointer into this string, so the name needs a variable that outlives
    // the cases.
    const auto rootName = library.root.getFileName();
    // Every case expects zero reports: showing a file is never a choice, whether it comes through
    // setLibrary or setCurrentFile. Folder and asset text are what remains after the case's last
    // call.
    const Case cases[] = {
        { "a current file in the library is shown, not reported", [&] { setLibrary (library.path ("Boutique/b.nam")); },
          0, "Boutique", "b" },
        { "no current file: the first folder with assets in scan order, nothing chosen", [&] { setLibrary(); }, 0,
          "Zeta", "Nothing loaded" },
        { "a current file outside the library: shown under its own folder",
          [&] { setLibrary (outside.path ("Elsewhere/e.nam")); }, 0, "Elsewhere", "e" },
        { "a file only in the root is not in the library, and shown as it is",
          [&] { setLibrary (library.path ("root.nam")); }, 0, rootName.toRawUTF8(), "root" },
        { "a current file reached through a folder link is the library file",
          [&] { setLibrary (linkHolder.file ("lib").getChildFile ("amps/a.nam").getFullPathName()); }, 0, "amps", "a" },
        { "setCurrentFile never reports",
          [&]
          {
              setLibrary (library.path ("amps/a.nam"));
              EXPECT_TRUE (selector.setCurrentFile (library.path ("Zeta/z2.nam")));
          },
          0, "Zeta", "z2" },
        { "setCurrentFile outside the library shows it, and so does the next scan",
          [&]
          {
              setLibrary (library.path ("amps/a.nam"));
              EXPECT_FALSE (selector.setCurrentFile (outside.path ("Elsewhere/e.nam")));
              EXPECT_TRUE (selector.isShowingOutsideFile());
              setLibrary();
          },
          0, "Elsewhere", "e" },
        { "setCurrentFile with nothing: the folder stays, nothing is chosen",
          [&]
          {
              setLibrary (library.path ("Boutique/b.nam"));
              EXPECT_FALSE (selector.setCurrentFile ({}));
          },
          0, "Boutique", "Nothing loaded" },
        { "an empty current path keeps trying the previous one",
          [&]
          {
              setLibrary (library.path ("Boutique/b.nam"));
              setLibrary();
          },
          0, "Boutique", "b" },
        { "a path that differs in case is a different file",
          [&] { setLibrary (library.path ("Boutique/B.nam")); }, 0, "Boutique", "B" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        reported.clear();
        // All cases share one selector, and an empty current path falls back to the previous file.
        // Without this reset the second case would show Boutique and b, left over from the first,
        // instead of Zeta with nothing chosen.
        selector.setCurrentFile ({});
        c.act();
        EXPECT_EQ (reported.size(), c.reports);
        EXPECT_EQ (folderText(), juce::String (c.folder));
        EXPECT_EQ (assetText(), juce::String (c.asset));
    }
}

TEST_F (AssetSelectorTest, NothingToChooseShowsWhyAndReportsNothing)
{
    TempLibrary empty ({ "a.nam", "Folder/notes.txt" });
    // One root has a matching file only at its top and a folder with none; the other doesn't
    // exist. Neither yields a folder to show.
    selector.setLibrary ({ empty.root, empty.file ("missing") }, "*.nam", {});
    EXPECT_TRUE (reported.isEmpty());
    EXPECT_EQ (folderText(), "No folders found");
    EXPECT_EQ (assetText(), "No assets found");
    EXPECT_FALSE (selector.getPreviousButton().isEnabled());
    EXPECT_FALSE (selector.getNextButton().isEnabled());
    EXPECT_TRUE (selector.getFolderMenuItems().empty());
    EXPECT_TRUE (selector.createAssetMenu().getItems().empty());
}

TEST_F (AssetSelectorTest, FilesWhoseNamesAreNotTextAreShownGreyedWithTheReason)
{
    TempLibrary odd ({ "F/ok.nam" });
    // Written through the standard library, because a juce::String can't hold the lone byte e9 in
    // the name.
    std::ofstream (odd.root.getFullPathName().toStdString() + "/F/caf\xe9.nam") << "x";
    selector.setLibrary ({ odd.root }, "*.nam", {});
    // Calling onClick directly runs the handler at once. JUCE's triggerClick would only post a
    // message, and the next line would still see the old text.
    selector.getNextButton().onClick();
    EXPECT_EQ (assetText(), "ok");

    const auto menu = selector.createAssetMenu();
    ASSERT_EQ (menu.getItems().size(), 2u);
    EXPECT_EQ (menu.getItems()[0].text, "ok");
    EXPECT_TRUE (menu.getItems()[0].isEnabled);
    // The greyed entry follows the usable one and carries its reason in its own text, with the
    // byte e9 shown as the character of that number.
    EXPECT_EQ (menu.getItems()[1].text, juce::String::fromUTF8 ("caf\xc3\xa9 (file name is not valid text)"));
    EXPECT_FALSE (menu.getItems()[1].isEnabled);
    EXPECT_EQ (reported, juce::StringArray (odd.path ("F/ok.nam"))) << "only the usable file is ever chosen";
}

TEST_F (AssetSelectorTest, WithNothingLoadedTheNextArrowTakesTheFirstAsset)
{
    selector.setNothingLoadedText ("No model loaded");
    setLibrary();
    EXPECT_EQ (assetText(), "No model loaded");
    EXPECT_FALSE (selector.getPreviousButton().isEnabled());
    ASSERT_TRUE (selector.getNextButton().isEnabled());
    // No item may be ticked while nothing is loaded, although the folder button already shows Zeta
    // and its assets are listed.
    const auto assetMenu = selector.createAssetMenu();
    for (const auto& item : assetMenu.getItems())
        EXPECT_FALSE (item.isTicked) << item.text;

    selector.getNextButton().onClick();
    // With nothing chosen, "next" means the first asset of the folder shown. "Previous" has no
    // such meaning, so it is disabled above.
    EXPECT_EQ (reported, juce::StringArray (library.path ("Zeta/z1.nam")));
    EXPECT_EQ (assetText(), "z1");
}

TEST_F (AssetSelectorTest, AnOutsideFileOffersOnlyItselfAndNoSteps)
{
    TempLibrary outside ({ "Downloads/Friend's rig.nam" });
    setLibrary (outside.path ("Downloads/Friend's rig.nam"));
    EXPECT_EQ (folderText(), "Downloads");
    EXPECT_EQ (assetText(), "Friend's rig");
    EXPECT_FALSE (selector.getPreviousButton().isEnabled());
    EXPECT_FALSE (selector.getNextButton().isEnabled());
    // Bypasses the disabled state: the handler itself must also refuse to step, as the empty list
    // of reports further down confirms.
    selector.getNextButton().onClick();

    const auto menu = selector.createAssetMenu();
    ASSERT_EQ (menu.getItems().size(), 1u);
    EXPECT_EQ (menu.getItems()[0].text, "Friend's rig");
    EXPECT_TRUE (menu.getItems()[0].isTicked);
    // The item has an empty action, so code that runs menu actions has to test for one first;
    // calling an empty std::function throws.
    EXPECT_FALSE (menu.getItems()[0].action) << "choosing it again changes nothing";
    const auto folderMenu = selector.createFolderMenu();
    for (const auto& item : folderMenu.getItems())
        EXPECT_FALSE (item.isTicked) << item.text;
    EXPECT_TRUE (reported.isEmpty());

    // A library folder chosen from the menu is the user's choice.
    chooseFolder ("amps");
    // amps has no remembered asset yet, so its first one is taken and reported, and the outside
    // file is given up.
    EXPECT_EQ (reported, juce::StringArray (library.path ("amps/a.nam")));
    EXPECT_FALSE (selector.isShowingOutsideFile());
}

TEST_F (AssetSelectorTest, FoldersThatDifferOnlyInCaseAreOneAndBothFilesAreFound)
{
    TempLibrary merged ({ "Amps/x.nam", "amps/y.nam" });
    for (const char* file : { "Amps/x.nam", "amps/y.nam" })
    {
        reported.clear();
        selector.setLibrary ({ merged.root }, "*.nam", merged.path (file));
        EXPECT_TRUE (reported.isEmpty()) << file;
        // The folders are merged for display, but the current file keeps the spelling it has on
        // disk; otherwise it couldn't be opened where case matters.
        EXPECT_EQ (selector.getCurrentFile(), merged.path (file));
    }
    // The last library was set with amps/y.nam as current, so x is found in the merged folder
    // although it lies in the other one on disk.
    chooseAsset ("x");
    EXPECT_EQ (reported, juce::StringArray (merged.path ("Amps/x.nam")));
}

TEST_F (AssetSelectorTest, ArrowsStepWithoutWrappingAround)
{
    // Added before setLibrary, because new files are noticed only by a scan. z2 then has a
    // neighbour on each side.
    library.add ({ "Zeta/z3.nam" });
    setLibrary (library.path ("Zeta/z2.nam"));
    auto& previous = selector.getPreviousButton();
    auto& next = selector.getNextButton();
    EXPECT_TRUE (previous.isEnabled());
    EXPECT_TRUE (next.isEnabled());

    previous.onClick();
    EXPECT_EQ (assetText(), "z1");
    EXPECT_FALSE (previous.isEnabled());
    previous.onClick(); // a click on a disabled arrow that gets through does nothing
    EXPECT_EQ (assetText(), "z1");

    next.onClick();
    next.onClick();
    EXPECT_EQ (assetText(), "z3");
    EXPECT_FALSE (next.isEnabled());
    EXPECT_TRUE (previous.isEnabled());
    next.onClick();
    EXPECT_EQ (assetText(), "z3");
    // Five clicks, three reports: back to z1, then forward to z2 and z3. The two clicks at the
    // ends change nothing and report nothing.
    EXPECT_EQ (reported.size(), 3);
}

TEST_F (AssetSelectorTest, EachFolderRemembersItsLastAsset)
{
    library.add ({ "amps/c.nam", "amps/b.nam" });
    setLibrary (library.path ("amps/a.nam"));

    chooseAsset ("c");
    chooseFolder ("Boutique");
    EXPECT_EQ (assetText(), "b");
    chooseFolder ("amps");
    // Going back to amps gives c, the asset last chosen there, and not a, the first. That return
    // is a choice too, so it makes the third report.
    EXPECT_EQ (assetText(), "c");
    EXPECT_EQ (reported.size(), 3);

    // The memory survives a rescan; a remembered asset that is gone gives the first.
    library.file ("amps/c.nam").deleteFile();
    // Boutique is made current first, so that choosing amps is a real change of folder and has to
    // consult its memory.
    setLibrary (library.path ("Boutique/b.nam"));
    chooseFolder ("amps");
    EXPECT_EQ (assetText(), "a");
}

TEST_F (AssetSelectorTest, TheFolderMenuItems)
{
    TempLibrary second ({ "Amps/Clean/Deep/x.nam", "Amps/Clean/y.nam", "Cabs/own.nam", "Cabs/Open/o.nam",
                          "Cabs/Closed/c.nam" });
    // The two libraries contain amps and Amps, which stay apart: folders are merged only within
    // one root.
    selector.setLibrary ({ library.root, second.root }, "*.nam", second.path ("Cabs/Open/o.nam"));

    juce::StringArray lines;
    for (const auto& item : selector.getFolderMenuItems())
    {
        // Turns an item into "depth text", then marks for a header and for children, then the
        // parent's folder name. Clean's sub-folder becomes "1 Deep < Clean".
        juce::String line;
        line << item.depth << " " << item.text << (item.isSectionHeader ? " [header]" : "")
             << (item.hasChildren ? " +" : "");
        if (item.parentId.isNotEmpty())
            line << " < " << juce::File (item.parentId).getFileName();
        lines.add (line);
    }

    // The menu sorts folders in ascending order, the reverse of the scan, so amps comes before
    // Zeta. The indexes used below count from 0 through this list: 5 is the Clean chain, 8 is
    // Cabs, 9 its own assets and 11 is Open.
    const juce::StringArray expected {
        "0 " + library.root.getFileName() + " [header]",
        "0 amps",
        "0 Boutique",
        "0 Zeta",
        "0 " + second.root.getFileName() + " [header]",
        "0 Amps - Clean +",       // a chain without assets of its own is one item
        "1 assets in this folder < Clean",
        "1 Deep < Clean",
        "0 Cabs +",
        "1 assets in this folder < Cabs",
        "1 Closed < Cabs",
        "1 Open < Cabs",
    };
    EXPECT_EQ (lines, expected);

    const auto& items = selector.getFolderMenuItems();
    // A chain shown as one item takes the path of its last folder, here Clean, so its children
    // name that path as their parent.
    EXPECT_EQ (items[5].id, second.path ("Amps/Clean"));
    // The item for a folder's own assets has no id, since the id for that path already belongs to
    // the folder item above it.
    EXPECT_TRUE (items[9].id.isEmpty());
    for (const auto& item : items)
        EXPECT_EQ (item.itemID, -1) << item.text; // so that choosing runs the action

    // As the menu opens: the current folder ticked and flagged, its ancestors open.
    auto menu = selector.createFolderMenu();
    const auto& shown = menu.getItems();
    EXPECT_TRUE (shown[11].isTicked && shown[11].highlighted);
    // Exactly one tick: Cabs is opened so that Open can be seen, but is not ticked as well.
    EXPECT_EQ (std::count_if (shown.begin(), shown.end(), [] (const auto& i) { return i.isTicked; }), 1);
    EXPECT_EQ (menu.getExpandedItems(), std::set<juce::String> { second.path ("Cabs") });
    EXPECT_TRUE (selector.getExpandedFolders().empty()); // the stored set is not touched

    // A folder with assets and sub-folders is current through its "assets in this folder" item.
    items[9].action();
    EXPECT_EQ (assetText(), "own");
    auto again = selector.createFolderMenu();
    EXPECT_TRUE (again.getItems()[9].isTicked);
    EXPECT_FALSE (again.getItems()[8].isTicked);
}

TEST_F (AssetSelectorTest, TheExpandedSetComesBackFromTheMenuAndGoesWithANewLibrary)
{
    TempLibrary tree ({ "A/a.nam", "A/Sub/s.nam", "B/b.nam", "B/Sub/t.nam", "C/c.nam" });
    // C has no sub-folders, so the current file opens nothing by itself and the set seen below is
    // just the one handed back.
    selector.setLibrary ({ tree.root }, "*.nam", tree.path ("C/c.nam"));

    auto menu = selector.createFolderMenu();
    // Checked first because calling an empty std::function would throw.
    ASSERT_TRUE (menu.onExpandedItemsChanged);
    menu.onExpandedItemsChanged ({ tree.path ("A"), tree.path ("B") });
    // The extra parentheses keep the preprocessor from splitting the macro's argument at the comma
    // inside the braces.
    EXPECT_EQ (selector.createFolderMenu().getExpandedItems(), (std::set<juce::String> { tree.path ("A"), tree.path ("B") }));

    // The same root again, yet the stored set is cleared. B is open in the next menu only because
    // the current file lies below it.
    selector.setLibrary ({ tree.root }, "*.nam", tree.path ("B/Sub/t.nam"));
    EXPECT_TRUE (selector.getExpandedFolders().empty());
    EXPECT_EQ (selector.createFolderMenu().getExpandedItems(), std::set<juce::String> { tree.path ("B") });
}

TEST_F (AssetSelectorTest, AChoiceThatSetsTheLibraryAgainRescansAfterItHasFinished)
{
    // As the main panel does: report, then set the library again with the new current file.
    int scansRequested = 0;
    // Replaces the fixture's callback, so it has to record the path itself. Adding z0.nam moves z1
    // from index 0 to 1, which tells a finished rescan from one that hasn't happened yet.
    selector.onFileSelected = [this, &scansRequested] (const juce::File& file)
    {
        reported.add (file.getFullPathName());
        ++scansRequested;
        library.add ({ "Zeta/z0.nam" });
        // Called while the selector is still carrying out the choice. Replacing the folder lists
        // here would pull them from under the code that is using them, so the scan has to wait for
        // a message.
        selector.setLibrary ({ library.root }, "*.nam", file.getFullPathName());
        // The folder lists the choice came from are still the ones in use.
        EXPECT_EQ (selector.getCurrentFile(), file.getFullPathName());
    };

    setLibrary();
    EXPECT_TRUE (reported.isEmpty());
    selector.getNextButton().onClick(); // reports, and the owner rescans from inside
    EXPECT_EQ (reported, juce::StringArray (library.path ("Zeta/z1.nam")));
    EXPECT_EQ (assetText(), "z1");
    EXPECT_TRUE (selector.getNextButton().isEnabled());

    // Delivers the posted rescan. Up to here the selector still works with the old list, in which
    // z1 comes first.
    vandrel::test::pumpPostedMessages();
    // If the rescan reported the file it finds again, the callback would ask for another scan, and
    // so on without end.
    EXPECT_EQ (scansRequested, 1);
    EXPECT_EQ (reported.size(), 1); // the rescan finds the file again: no second report
    EXPECT_EQ (assetText(), "z1");
    EXPECT_TRUE (selector.getPreviousButton().isEnabled()); // z0 now comes first
    EXPECT_EQ (selector.getCurrentAsset(), 1);

    chooseAsset ("z2");
    vandrel::test::pumpPostedMessages();
    EXPECT_EQ (reported.size(), 2);
    EXPECT_EQ (assetText(), "z2");
}

TEST_F (AssetSelectorTest, AChoiceMayDeleteTheSelector)
{
    auto owned = std::make_unique<AssetSelector>();
    // The reset destroys the selector and with it this very lambda, so nothing may follow it here.
    // For the same reason the selector can't use its members after the callback returns.
    owned->onFileSelected = [&owned] (const juce::File&) { owned.reset(); };
    owned->setLibrary ({ library.root }, "*.nam", {});
    // Had setLibrary reported the file it shows, the selector would already be gone at this point.
    ASSERT_NE (owned, nullptr) << "showing chooses nothing";
    owned->getNextButton().onClick();
    EXPECT_EQ (owned, nullptr);
}

TEST_F (AssetSelectorTest, LateMenuActionsAreHarmless)
{
    setLibrary (library.path ("Zeta/z1.nam"));
    auto assetMenu = selector.createAssetMenu();
    auto folderMenu = selector.createFolderMenu();

    // The library changes while the menus are open: z2 is gone.
    library.file ("Zeta/z2.nam").deleteFile();
    // The menus were made from the previous scan, so their actions must not rely on list positions
    // or pointers from that time.
    setLibrary (library.path ("Zeta/z1.nam"));
    reported.clear();
    for (const auto& item : assetMenu.getItems())
        item.action();
    // Running z1's action may report z1 or nothing, as it is already current. What must not appear
    // is z2, whose file is gone.
    EXPECT_TRUE (reported.isEmpty() || reported == juce::StringArray (library.path ("Zeta/z1.nam")));
    EXPECT_EQ (assetText(), "z1");

    // And once the selector is gone, nothing runs on it.
    auto gone = std::make_unique<AssetSelector>();
    gone->setLibrary ({ library.root }, "*.nam", library.path ("Zeta/z1.nam"));
    auto lateFolderMenu = gone->createFolderMenu();
    auto lateAssetMenu = gone->createAssetMenu();
    gone.reset();
    // Folder items are checked for an action before the call, since an empty one would throw.
    for (const auto& item : lateFolderMenu.getItems())
        if (item.action)
            item.action();
    for (const auto& item : lateAssetMenu.getItems())
        item.action();
    // The menu's other callback reaches back to the selector too, so it also has to notice that
    // the selector no longer exists.
    lateFolderMenu.onExpandedItemsChanged ({ "x" });
}

TEST_F (AssetSelectorTest, LayoutOfTheTwoRows)
{
    selector.setSize (734, 10);
    selector.setRowHeight (30);
    // Two rows of 30 with a gap of 4 make 64; the row height overrides the height of 10 set
    // before.
    EXPECT_EQ (selector.getHeight(), 64);
    EXPECT_EQ (selector.getFolderButton().getBounds(), juce::Rectangle<int> (0, 0, 734, 30));
    // The second row gives up two square arrows and two gaps: 734 - 2 * 30 - 2 * 4 = 666. The
    // arrows then start at 670 and 704, and the last one ends at 734.
    EXPECT_EQ (selector.getAssetButton().getBounds(), juce::Rectangle<int> (0, 34, 666, 30));
    EXPECT_EQ (selector.getPreviousButton().getBounds(), juce::Rectangle<int> (670, 34, 30, 30));
    EXPECT_EQ (selector.getNextButton().getBounds(), juce::Rectangle<int> (704, 34, 30, 30));
}

TEST (AssetSelectorButtons, Geometry)
{
    // The text area ends at 9 + 700 = 709, and the arrow's left corner at 711.5 falls in pixel
    // 711.
    EXPECT_EQ (AssetSelectorButton::textArea (734, 30, AssetSelectorButton::fontHeightFor (30)),
               juce::Rectangle<int> (9, 4, 700, 22)); // ends 2 pixels short of the arrow
    EXPECT_FLOAT_EQ (AssetSelectorButton::fontHeightFor (30), 16.0f);
    // In proportion to 16 at a height of 30, a height of 10 would get about 5.3; it gets 8, so
    // text in small buttons stays larger than plain scaling would make it.
    EXPECT_FLOAT_EQ (AssetSelectorButton::fontHeightFor (10), 8.0f);

    const auto arrow = AssetSelectorButton::arrowCorners (734, 30);
    // The corners run left, tip, right: 15 wide and 9 high, with the tip at 719, halfway between
    // the other two.
    EXPECT_EQ (arrow[0], juce::Point<float> (711.5f, 11.25f));
    EXPECT_EQ (arrow[1], juce::Point<float> (719.0f, 20.25f));
    EXPECT_EQ (arrow[2], juce::Point<float> (726.5f, 11.25f));

    using Nav = AssetSelector::NavArrowButton;
    const auto next = Nav::triangle (30, 30, 1);
    // The first corner is the tip. Direction 1 puts it on the right at 21.5 and direction 0 on the
    // left at 8.5, so both triangles fill the same 13-pixel square around the centre.
    EXPECT_EQ (next[0], juce::Point<float> (21.5f, 15.0f));
    EXPECT_EQ (next[1], juce::Point<float> (8.5f, 8.5f));
    EXPECT_EQ (next[2], juce::Point<float> (8.5f, 21.5f));
    EXPECT_EQ (Nav::triangle (30, 30, 0)[0], juce::Point<float> (8.5f, 15.0f));

    // At a height of 4 the two base corners meet, so the triangle has no area, rather than turning
    // inside out with a negative height.
    const auto flat = Nav::triangle (30, 4, 1);
    EXPECT_EQ (flat[1].y, flat[2].y); // no height: nothing visible
}

TEST (AssetSelectorButtons, ALongNameStopsShortOfTheArrow)
{
    // Text and arrow in colours of their own, so each pixel says which it is.
    auto& theme = OrbekUI::UiTheme::get();
    // The theme is one shared object, so colours changed here would leak into later tests unless
    // they are put back.
    const auto savedText = theme.secondaryTextColour, savedIcon = theme.iconColour;
    theme.secondaryTextColour = juce::Colour (0xff00ff00);
    theme.iconColour = juce::Colour (0xffff0000);

    AssetSelectorButton button;
    button.setSize (734, 30);
    // Twelve repeats make 276 characters, far more than fit in 700 pixels at this font size.
    button.setButtonText (juce::String::repeatedString ("Marshall JCM800 Crunch ", 12));
    // Starts out fully transparent, so pixels that are never painted have no green and are passed
    // over below.
    juce::Image image (juce::Image::ARGB, 734, 30, true);
    {
        juce::Graphics g (image);
        button.paintButton (g, false, false);
    }
    // Restored before the first assertion: a failing ASSERT leaves the function at once and would
    // skip a restore placed at the end.
    theme.secondaryTextColour = savedText;
    theme.iconColour = savedIcon;

    int textPixels = 0;
    const auto arrowLeft = (int) std::floor (AssetSelectorButton::arrowCorners (734, 30)[0].x);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto p = image.getPixelAt (x, y);
            // Only clearly green pixels count as text. Grey background has equal red and green,
            // and the arrow has more red, so both are passed over.
            if (p.getGreen() <= p.getRed() + 40)
                continue;
            ++textPixels;
            ASSERT_LT (x, arrowLeft) << "text under the arrow at " << x << ", " << y;
        }
    // Without this the test would also pass if no text were drawn at all.
    EXPECT_GT (textPixels, 1000) << "the name is drawn";
}
