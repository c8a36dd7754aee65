/*
 * Opens the selector's folder and asset menus on a real screen, drives them with pointer events
 * and key presses, and checks what the selector reports, shows and remembers. A fresh host, file
 * library and selector are set up for each test, and chosen paths collect in one string list.
 * Menus open and choices arrive through the message queue, so a test waits or pumps messages
 * before it looks at that list. Rows are found by their text each time, because expanding a folder
 * moves the rows below it.
 */
#include "editor/AssetSelector.h"
#include "tests/editor/MenuTestHost.h"
#include "tests/editor/TempLibrary.h"
#include "ui/MainLookAndFeel.h"
#include "ui/UiTheme.h"

using namespace std::chrono_literals;
using vandrel::test::MenuTestHost;
using vandrel::test::MenuWindow;
using vandrel::test::pumpPostedMessages;
using vandrel::test::pumpMessagesUntil;
using vandrel::test::TempLibrary;

namespace
{
class AssetSelectorWindowTest : public ::testing::Test
{
protected:
    // A skip leaves this method at once, so the selector stays null. TearDown still runs then, and
    // its calls have to work without a selector.
    void SetUp() override
    {
        if (! host.mouse.isAvailable())
            GTEST_SKIP() << "no X server with the XTest extension to move the pointer";

        host.setLookAndFeel (&lookAndFeel);
        // Tall enough to hold the middle of the screen, where aligned menus open.
            selector = std::make_unique<AssetSelector>();
        selector->setBounds (20, 20, 734, 10);
        selector->setRowHeight (30);
        selector->setMenuScale (1.25f);
        selector->onFileSelected = [this] (const juce::File& file) { reported.add (file.getFullPathName()); };
        host.addAndMakeVisible (*selector);
        selector->setLibrary ({ library.root }, "*.nam", library.path ("Cabs/c.nam"));
        // Drops anything reported while the library was loading, so that the tests see only the
        // choices they make themselves.
        reported.clear();
    }

    // The menu goes first and the queue is emptied while the selector still exists, so that no
    // late callback of one test runs into the next. The look and feel is detached before the
    // fixture's members are destroyed.
    void TearDown() override
    {
        MenuTestHost::closeAnyMenu();
        pumpPostedMessages();
        selector.reset();
        host.setLookAndFeel (nullptr);
    }

    // The reference is to the menu's own window, so it must not be used once the menu has closed.
    MenuWindow& openFolderMenu()
    {
        host.clickAt (selector->getFolderButton().getScreenBounds().getCentre());
        EXPECT_TRUE (MenuTestHost::waitForMenu());
        return *MenuTestHost::openMenu();
    }

    // Rows and items are numbered separately: itemOfRow turns a row into an index into getItems().
    // Returns the first row with the text. With none it records a failure and returns -1, and the
    // test runs on.
    int rowOf (MenuWindow& window, const juce::String& text)
    {
        for (int row = 0; row < window.getRows().getNumRows(); ++row)
            if (window.getItems()[(size_t) window.getRows().itemOfRow (row)].text == text)
                return row;
        ADD_FAILURE() << "no row " << text;
        return -1;
    }

    // Clicks on rows come after this wait. The tests that choose by key press do without it.
    static void passGuardTime (MenuWindow& window)
    {
        pumpMessagesUntil ([&window] { return ! window.isWithinGuardTime (juce::Time::getMillisecondCounter()); });
    }

    juce::Point<int> rowCentre (MenuWindow& window, const juce::String& text)
    {
        return MenuTestHost::rowCentreOnScreen (window, rowOf (window, text));
    }

    OrbekUI::MainLookAndFeel lookAndFeel;
    MenuTestHost host;
    // Amps has only subfolders and Cabs only files, which gives the folder menu one entry to
    // expand and the asset menu exactly two rows, c and e.
    TempLibrary library { "Amps/Clean/x.nam", "Amps/Clean/y.nam", "Amps/Drive/d.nam", "Cabs/c.nam", "Cabs/e.nam" };
    std::unique_ptr<AssetSelector> selector;
    juce::StringArray reported;
};
} // namespace

// Clicking Amps, which has subfolders, only toggles it and keeps the menu open. Clicking Drive,
// which has none, closes the menu and picks its file.
TEST_F (AssetSelectorWindowTest, TheFolderMenuOpensExpandsCollapsesAndReportsTheChosenFileOnce)
{
    auto& window = openFolderMenu();
    EXPECT_EQ (window.getAttachedComponent(), &selector->getFolderButton());
    EXPECT_EQ (window.getHighlightedRow(), rowOf (window, "Cabs")); // the current folder, ticked
    EXPECT_GE (window.getWidth(), 220);
    passGuardTime (window);

    host.clickAt (rowCentre (window, "Amps"));
    EXPECT_EQ (window.getExpandedIds(), std::set<juce::String> { library.path ("Amps") });
    host.clickAt (rowCentre (window, "Amps"));
    EXPECT_TRUE (window.getExpandedIds().empty());

    // By keys: to Amps, open it with Left, down to Drive.
    window.setHighlightedRow (rowOf (window, "Amps"));
    window.keyPressed (juce::KeyPress (juce::KeyPress::leftKey));
    EXPECT_EQ (window.getExpandedIds(), std::set<juce::String> { library.path ("Amps") });
    // With Amps open, Clean and Drive follow it, so two steps down go from Amps over Clean to
    // Drive.
    window.keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    window.keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    EXPECT_EQ (window.getHighlightedRow(), rowOf (window, "Drive"));

    host.clickAt (rowCentre (window, "Drive"));
    EXPECT_TRUE (MenuTestHost::waitUntilClosed());
    pumpPostedMessages();

    // Compares the whole list, so a second report of the same file would fail here too. The
    // messages pumped just before give such a report time to arrive.
    EXPECT_EQ (reported, juce::StringArray (library.path ("Amps/Drive/d.nam")));
    EXPECT_EQ (selector->getFolderButton().getButtonText(), "Amps - Drive");
    EXPECT_EQ (selector->getAssetButton().getButtonText(), "d");
    EXPECT_EQ (selector->getExpandedFolders(), std::set<juce::String> { library.path ("Amps") });
}

TEST_F (AssetSelectorWindowTest, TheAssetMenuIgnoresTheOpeningReleaseAndChoosesOnTheNextClick)
{
    // Two assets centred on the screen; press where the second will be, then open.
    const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    // Two rows centred on the screen meet at its middle, so a point 8 pixels below the middle lies
    // in the lower row, e.
    host.glideTo ({ selector->getScreenX() + 120, screen.getCentreY() + 8 });
    host.press();
    // Called directly, because a real click would need a release, and the mouse button has to be
    // down while the menu opens.
    selector->getAssetButton().onClick();
    ASSERT_TRUE (MenuTestHost::waitForMenu());
    auto& window = *MenuTestHost::openMenu();
    EXPECT_FALSE (window.isReleaseArmed());
    const auto under = window.getChoosableRowAt (window.getLocalPoint (nullptr, juce::Desktop::getMousePosition()));
    EXPECT_EQ (under, rowOf (window, "e"));

    // Waiting before the release rules out the guard time as the reason it is ignored: only the
    // unarmed state is left to stop it.
    passGuardTime (window);
    host.release(); // the end of the press that opened the menu: unarmed, nothing
    // The release is what arms the menu. Once armed it must still be open, with nothing chosen.
    pumpMessagesUntil ([&window] { return window.isReleaseArmed(); });
    pumpPostedMessages();
    EXPECT_EQ (MenuTestHost::openMenu(), &window);
    EXPECT_TRUE (reported.isEmpty());

    host.press();
    host.release();
    EXPECT_TRUE (MenuTestHost::waitUntilClosed());
    pumpMessagesUntil ([this] { return ! reported.isEmpty(); });
    pumpPostedMessages();
    EXPECT_EQ (reported, juce::StringArray (library.path ("Cabs/e.nam")));
}

TEST_F (AssetSelectorWindowTest, DownFromTheFirstAssetPickedByDefaultHighlightsTheSecond)
{
    // c.nam, the first of Cabs, is the current file: the menu opens on it,
    // with the pointer well away from where it opens.
    host.glideTo ({ host.getScreenX() + 790, host.getScreenY() + 990 });
    selector->getAssetButton().onClick();
    ASSERT_TRUE (MenuTestHost::waitForMenu());
    auto& window = *MenuTestHost::openMenu();
    // Asserted, since the single step down below only proves something when it starts from row 0.
    ASSERT_EQ (window.getHighlightedRow(), rowOf (window, "c"));
    ASSERT_EQ (rowOf (window, "c"), 0);

    window.keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    EXPECT_EQ (window.getHighlightedRow(), rowOf (window, "e"));
    window.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_TRUE (MenuTestHost::waitUntilClosed());
    EXPECT_TRUE (pumpMessagesUntil ([this] { return ! reported.isEmpty(); }));
    EXPECT_EQ (reported, juce::StringArray (library.path ("Cabs/e.nam")));
}

TEST_F (AssetSelectorWindowTest, AClickOutsideDismissesTheMenuAndKeepsTheSelection)
{
    auto& window = openFolderMenu();
    passGuardTime (window);
    host.clickAt (rowCentre (window, "Amps"));
    // The same far corner the pointer is parked in elsewhere, outside the open menu.
    host.clickAt ({ host.getScreenX() + 790, host.getScreenY() + 990 });
    EXPECT_TRUE (MenuTestHost::waitUntilClosed());
    pumpPostedMessages();
    EXPECT_TRUE (reported.isEmpty());
    EXPECT_EQ (selector->getAssetButton().getButtonText(), "c");
    // Dismissing the menu drops no expansion: Amps, opened in it, is remembered although nothing
    // was chosen.
    EXPECT_EQ (selector->getExpandedFolders(), std::set<juce::String> { library.path ("Amps") });
}

TEST_F (AssetSelectorWindowTest, ClosingTheEditorWithAMenuOpenRunsNothingOnTheSelector)
{
    auto& window = openFolderMenu();
    passGuardTime (window);
    host.glideTo (rowCentre (window, "Amps"));
    host.clickAt (rowCentre (window, "Amps"));
    // Taken while the selector still exists, so that only the click itself happens after it is
    // gone.
    const auto drive = rowCentre (window, "Drive");

    selector.reset(); // the editor closes; the menu stays up for now
    host.clickAt (drive);
    EXPECT_TRUE (MenuTestHost::waitUntilClosed());
    pumpPostedMessages();
    // The list belongs to the fixture and outlives the selector, so it can still show whether the
    // callback ran.
    EXPECT_TRUE (reported.isEmpty());
}

TEST_F (AssetSelectorWindowTest, ClosingTheEditorWhileAChoiceIsPendingRunsNothingOnTheSelector)
{
    auto& window = openFolderMenu();
    window.setHighlightedRow (rowOf (window, "Amps"));
    window.keyPressed (juce::KeyPress (juce::KeyPress::leftKey));
    window.setHighlightedRow (rowOf (window, "Drive"));
    window.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)); // the action is posted now
    // The test pumps no messages between the Return key and this line, so the posted choice is
    // still in the queue when the selector is destroyed.
    selector.reset();
    EXPECT_TRUE (MenuTestHost::waitUntilClosed());
    pumpPostedMessages();
    EXPECT_TRUE (reported.isEmpty());
}

TEST_F (AssetSelectorWindowTest, LooksRightWhenOpen)
{
    library.add ({ "Amps/Clean/Bright/b.nam", "Amps/Clean/own.nam",
                   "Amps/A folder with a very long name that the row has to cut short somewhere/z.nam" });
    selector->setLibrary ({ library.root }, "*.nam", library.path ("Amps/Clean/y.nam"));
    auto& window = openFolderMenu();
    // Nothing here clicks Amps open. The current file lies in Amps/Clean, and Drive must already
    // have a row.
    window.setHighlightedRow (rowOf (window, "Drive"));

    const auto image = window.createComponentSnapshot (window.getLocalBounds());
    if (juce::FileOutputStream out (juce::File (VANDREL_BINARY_DIR).getChildFile ("editor-folder-menu.png"));
        out.openedOk())
    {
        // A JUCE file stream opens an existing file at its end. Without the rewind and truncation,
        // a second run would append its picture to the old one.
        out.setPosition (0);
        out.truncate();
        juce::PNGImageFormat().writeImageToStream (image, out);
    }

    const auto selectorImage = host.createComponentSnapshot (selector->getBounds().expanded (8));
    if (juce::FileOutputStream out (juce::File (VANDREL_BINARY_DIR).getChildFile ("editor-selector.png"));
        out.openedOk())
    {
        out.setPosition (0);
        out.truncate();
        juce::PNGImageFormat().writeImageToStream (selectorImage, out);
    }

    const auto& theme = OrbekUI::UiTheme::get();
    // Two pixels in from the left edge at half height, where the plain background is expected.
    EXPECT_EQ (image.getPixelAt (2, window.getHeight() / 2), theme.menuBackgroundColour);
    EXPECT_LE (window.getWidth(), juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea.getWidth());
}
