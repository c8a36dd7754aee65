/*
 * Drives a tool bar through its buttons, name editor, message boxes and menus, and checks what
 * this does to the stored presets and to the sound in the processor. A typical test stores presets
 * through the fixture, acts on the tool bar, reads the alert window of its message box and then
 * clicks one of the box's buttons through answer(). Answers and menus arrive through the message
 * loop, so the tests pump messages instead of blocking. Sound is followed by its gain: the
 * fixture's processor tells what is playing, while storedGain() loads a preset into a second
 * processor to tell what was really saved.
 */
#include "processor/settings/UserGuide.h"
#include "tests/processor/FreshUserFolders.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ScopedFileSizeLimit.h"
#include "tests/ui/UiTestProcessor.h"
#include "ui/BaseToolBar.h"
#include "ui/MainLookAndFeel.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

using OrbekUI::BaseToolBar;
using vandrel::test::UiTestProcessor;
using namespace std::chrono_literals;

namespace
{
// Texts come in child order, so a test that compares the whole array pins the number and order of
// the buttons as well as their labels.
juce::StringArray buttonTextsOf (const juce::AlertWindow& alert)
{
    juce::StringArray texts;
    for (auto* child : alert.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
            texts.add (button->getButtonText());
    return texts;
}

/** The framework keeps the text only in the window's description, after the title. */
juce::String messageOf (const juce::AlertWindow& alert)
{
    // For a box named "Warning" the description reads "Warning. Permanently delete...", and the
    // cut leaves "Permanently delete...". If the title is not found the result is an empty string,
    // which fails the tests' comparisons.
    return alert.getDescription().fromFirstOccurrenceOf (alert.getName() + ". ", false, false);
}

/** Clicks the box's button with this text and waits for the answer to arrive. */
::testing::AssertionResult answer (OrbekUI::OwnedMessageBox& box, const juce::String& text)
{
    auto* alert = box.getAlertWindow();
    if (alert == nullptr)
        return ::testing::AssertionFailure() << "no box is open";
    for (auto* child : alert->getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->getButtonText() == text)
        {
            // The click is posted, not run here, so the box can only close while messages are
            // pumped. Once it has closed, the alert may be deleted; neither return below touches
            // it.
            button->triggerClick();
            if (vandrel::test::pumpMessagesUntil ([&box] { return ! box.isOpen(); }))
                return ::testing::AssertionSuccess();
            return ::testing::AssertionFailure() << "the box stayed open";
        }
    // Nothing was clicked on this path, so the alert is still open and its buttons can be listed.
    return ::testing::AssertionFailure() << "no button " << text << " in " << buttonTextsOf (*alert).joinIntoString (", ");
}

/** The gain a fresh instance reads from a stored user preset. */
float storedGain (const juce::String& presetName)
{
    // A second processor has its own library, so the value has to come from what was stored and
    // not from the state the test's own processor holds in memory.
    UiTestProcessor other;
    auto& library = other.getPresetsLibrary();
    for (const auto& entry : library.getUserPresetList())
        if (entry.name == presetName)
        {
            library.selectPreset (entry.id, true);
            return other.getGain();
        }
    // ADD_FAILURE records the failure and goes on; the fatal assertions can only be used in
    // functions that return void. The value returned next matches no gain the tests expect.
    ADD_FAILURE() << "no stored preset " << presetName;
    return -1000.0f;
}
} // namespace

/** A tool bar on a real window, so its boxes and menus open on the screen. */
class ToolBarWindowTest : public vandrel::test::FreshUserFolders
{
protected:
    void SetUp() override
    {
        // The folders are prepared before the processor is built, so that its preset library
        // starts without user presets from elsewhere.
        FreshUserFolders::SetUp();
        processor = std::make_unique<UiTestProcessor>();
        window = std::make_unique<juce::Component>();
        // The tool bar has no look and feel set here; it takes this one from its parent window.
        window->setLookAndFeel (&lookAndFeel);
        window->setBounds (200, 200, 600, 100);
        toolBar = std::make_unique<BaseToolBar> (*processor);
        toolBar->setBounds (0, 0, 600, 24);
        window->addAndMakeVisible (*toolBar);
        window->addToDesktop (0);
        window->setVisible (true);
    }

    // Takes things down from the outside in: open menus, then the tool bar, its window, and last
    // the processor the tool bar was built on. The pump lets messages still queued run while the
    // look and feel and the test folders exist. Tests that already reset the tool bar may pass
    // through here too, as a second reset does nothing.
    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        toolBar.reset();
        window.reset();
        processor.reset();
        vandrel::test::pumpPostedMessages();
        FreshUserFolders::TearDown();
    }

    PresetsLibrary& library() { return processor->getPresetsLibrary(); }

    // Stores the processor's state as it is now, so a test sets the gain first and adds the preset
    // afterwards. Returns the id to select it by.
    int addUserPreset (const juce::String& name)
    {
        return library().addUserPreset (name, processor->getValueTreeState().copyState(), {});
    }

    // Declared first and so destroyed last: the window keeps only a pointer to it and must be gone
    // before it.
    OrbekUI::MainLookAndFeel lookAndFeel;
    std::unique_ptr<UiTestProcessor> processor;
    std::unique_ptr<juce::Component> window;
    std::unique_ptr<BaseToolBar> toolBar;
};

TEST_F (ToolBarWindowTest, DeleteAsksFirstThenKeepsSaveAndDeleteOffUntilTheNextChange)
{
    // The gains differ so that a save of the wrong sound can be seen: "First" holds 2, "Second"
    // holds 4, and 4 is still playing after the delete.
    processor->setGain (2.0f);
    const int first = addUserPreset ("First");
    processor->setGain (4.0f);
    const int second = addUserPreset ("Second");
    library().selectPreset (second, true);

    // Calling the handler directly runs it at once, so the box can be read without pumping.
    toolBar->getDeleteButton().onClick();
    auto* alert = toolBar->getMessageBox().getAlertWindow();
    ASSERT_NE (alert, nullptr);
    EXPECT_EQ (alert->getName(), "Warning");
    EXPECT_EQ (messageOf (*alert), "Permanently delete preset\nSecond ?");
    EXPECT_EQ (buttonTextsOf (*alert), juce::StringArray ({ "Delete", "Cancel" }));
    EXPECT_EQ (alert->getAlertType(), juce::MessageBoxIconType::WarningIcon);

    ASSERT_TRUE (answer (toolBar->getMessageBox(), "Delete"));
    EXPECT_FALSE (PresetsLibrary::getPresetFile ("Second").exists());
    EXPECT_EQ (library().getCurrentId(), first);
    EXPECT_EQ (toolBar->getPresetButton().getButtonText(), "");
    EXPECT_FALSE (toolBar->getSaveButton().isEnabled());
    EXPECT_FALSE (toolBar->getDeleteButton().isEnabled());

    // The library moved to "First" with the deleted preset's sound still
    // playing: a save now must not write that sound over "First".
    toolBar->savePreset();
    toolBar->deletePreset();
    EXPECT_FALSE (toolBar->getMessageBox().isOpen());
    EXPECT_FLOAT_EQ (storedGain ("First"), 2.0f);

    // This id is already the current one, but selecting it loads its sound, so name and sound
    // agree again and saving is allowed.
    library().selectPreset (first, true);
    EXPECT_EQ (toolBar->getPresetButton().getButtonText(), "First");
    EXPECT_TRUE (toolBar->getSaveButton().isEnabled());
}

TEST_F (ToolBarWindowTest, CancelledDeleteChangesNothing)
{
    const int id = addUserPreset ("Keep");
    library().selectPreset (id, true);
    toolBar->deletePreset();
    ASSERT_TRUE (answer (toolBar->getMessageBox(), "Cancel"));
    EXPECT_TRUE (PresetsLibrary::getPresetFile ("Keep").existsAsFile());
    EXPECT_EQ (toolBar->getPresetButton().getButtonText(), "Keep");
    EXPECT_TRUE (toolBar->getDeleteButton().isEnabled());
}

TEST_F (ToolBarWindowTest, ABoxStillOpenWhenTheToolBarGoesDoesNothing)
{
    const int id = addUserPreset ("Keep");
    library().selectPreset (id, true);
    toolBar->deletePreset();
    // A SafePointer turns null when its component is deleted, which lets the test look at the
    // alert after the tool bar has gone.
    juce::Component::SafePointer<juce::AlertWindow> alert (toolBar->getMessageBox().getAlertWindow());
    ASSERT_NE (alert, nullptr);

    toolBar.reset();
    EXPECT_EQ (alert, nullptr);
    // Gives a late answer from the closed box its chance to arrive before the preset is checked.
    vandrel::test::pumpPostedMessages();
    EXPECT_TRUE (PresetsLibrary::getPresetFile ("Keep").existsAsFile());
    EXPECT_EQ (library().getCurrentId(), id);
}

TEST_F (ToolBarWindowTest, ARefusedNameWarnsAndKeepsTheNameOpenWithoutLoadingAnything)
{
    library().selectPreset (2, true);
    // Moves the gain away from what the preset loaded, so that loading any preset by mistake would
    // show in the check for 3.
    processor->setGain (3.0f);
    toolBar->startNaming();
    toolBar->getPresetNameEditor().setText ("///", juce::dontSendNotification);
    toolBar->commitNaming();

    auto* alert = toolBar->getMessageBox().getAlertWindow();
    ASSERT_NE (alert, nullptr);
    EXPECT_EQ (alert->getName(), "Warning");
    EXPECT_TRUE (toolBar->isNaming());
    // The box takes the focus away; the name stays open all the same.
    toolBar->getPresetNameEditor().onFocusLost();
    EXPECT_TRUE (toolBar->isNaming());
    EXPECT_EQ (library().getCurrentId(), 2);
    EXPECT_FLOAT_EQ (processor->getGain(), 3.0f);
    EXPECT_TRUE (library().getUserPresetList().empty());

    ASSERT_TRUE (answer (toolBar->getMessageBox(), TRANS ("OK")));
    EXPECT_TRUE (toolBar->isNaming());
    // There is no second startNaming() here: the refused attempt left the same edit open, and it
    // is simply committed again.
    toolBar->getPresetNameEditor().setText ("Fixed", juce::dontSendNotification);
    toolBar->commitNaming();
    EXPECT_FALSE (toolBar->isNaming());
    EXPECT_EQ (library().getCurrentPreset().name, "Fixed");
}

TEST_F (ToolBarWindowTest, SaveAsOverAnExistingPresetAsksAndReplacesItWithoutLoadingIt)
{
    // "Mine" is stored with 1, then preset 2 is made current and 8 is played. Cancelling must
    // leave 1 in the store; replacing must write 8.
    processor->setGain (1.0f);
    const int mine = addUserPreset ("Mine");
    library().selectPreset (2, true);
    processor->setGain (8.0f);

    struct Attempt
    {
        const char* typed;
        const char* answerWith;
    };
    // The second name becomes the same file name.
    for (const auto& attempt : { Attempt { "Mine", "Cancel" }, Attempt { "Mine?", "Cancel" } })
    {
        SCOPED_TRACE (attempt.typed);
        toolBar->startNaming();
        toolBar->getPresetNameEditor().setText (attempt.typed, juce::dontSendNotification);
        toolBar->commitNaming();
        auto* alert = toolBar->getMessageBox().getAlertWindow();
        ASSERT_NE (alert, nullptr);
        EXPECT_EQ (buttonTextsOf (*alert), juce::StringArray ({ "Replace", "Cancel" }));
        // The open box takes the focus from the editor, and that must not end the naming while the
        // question is unanswered.
        toolBar->getPresetNameEditor().onFocusLost();
        ASSERT_TRUE (answer (toolBar->getMessageBox(), attempt.answerWith));
        EXPECT_TRUE (toolBar->isNaming());
        EXPECT_EQ (library().getCurrentId(), 2);
        EXPECT_EQ (library().getUserPresetList().size(), 1u);
        EXPECT_FLOAT_EQ (storedGain ("Mine"), 1.0f);
        // Ends the edit that Cancel left open, so the next round starts from the same state.
        toolBar->cancelNaming();
    }

    toolBar->startNaming();
    toolBar->getPresetNameEditor().setText ("Mine", juce::dontSendNotification);
    toolBar->commitNaming();
    ASSERT_TRUE (answer (toolBar->getMessageBox(), "Replace"));
    EXPECT_FALSE (toolBar->isNaming());
    // The replaced preset keeps its id and the list stays at one entry. A playing gain of 8 shows
    // that the old "Mine", with its 1, was not loaded on the way.
    EXPECT_EQ (library().getCurrentId(), mine);
    EXPECT_EQ (library().getUserPresetList().size(), 1u);
    EXPECT_FALSE (library().isModified());
    EXPECT_FLOAT_EQ (processor->getGain(), 8.0f);
    EXPECT_FLOAT_EQ (storedGain ("Mine"), 8.0f);
    EXPECT_EQ (toolBar->getPresetButton().getButtonText(), "Mine");
}

TEST_F (ToolBarWindowTest, PresetFilesThatCannotBeWrittenAreReported)
{
    // A folder stands where the new preset's file would go.
    ASSERT_TRUE (PresetsLibrary::getPresetFile ("Blocked").createDirectory().wasOk());
    toolBar->startNaming();
    toolBar->getPresetNameEditor().setText ("Blocked", juce::dontSendNotification);
    toolBar->commitNaming();
    auto* alert = toolBar->getMessageBox().getAlertWindow();
    ASSERT_NE (alert, nullptr);
    EXPECT_EQ (alert->getName(), "Warning");
    EXPECT_TRUE (messageOf (*alert).contains ("Blocked")) << messageOf (*alert);
    // It is still there until the program closes, and current.
    EXPECT_EQ (library().getCurrentPreset().name, "Blocked");
    EXPECT_FALSE (toolBar->isNaming());
    ASSERT_TRUE (answer (toolBar->getMessageBox(), TRANS ("OK")));

    // A full disk when saving over a stored preset.
    const int mine = addUserPreset ("Mine");
    library().selectPreset (mine, true);
    processor->setGain (12.0f);
    {
        // The limit covers the save alone and is lifted at the end of the block, before the box is
        // answered and the preset read back.
        const vandrel::test::ScopedFileSizeLimit limit (16);
        ASSERT_TRUE (limit.isActive());
        toolBar->savePreset();
    }
    alert = toolBar->getMessageBox().getAlertWindow();
    ASSERT_NE (alert, nullptr);
    EXPECT_TRUE (messageOf (*alert).contains ("Mine")) << messageOf (*alert);
    ASSERT_TRUE (answer (toolBar->getMessageBox(), TRANS ("OK")));
    // The gain from before the failed save, not 12 and not a missing preset: the old file came
    // through whole.
    EXPECT_FLOAT_EQ (storedGain ("Mine"), 0.0f);

    // A save that works shows nothing.
    toolBar->savePreset();
    EXPECT_FALSE (toolBar->getMessageBox().isOpen());
    EXPECT_FLOAT_EQ (storedGain ("Mine"), 12.0f);
}

TEST_F (ToolBarWindowTest, MissingUserGuideIsReported)
{
    toolBar->openUserGuide();
    auto* alert = toolBar->getMessageBox().getAlertWindow();
    ASSERT_NE (alert, nullptr);
    EXPECT_EQ (alert->getName(), "User Guide");
    EXPECT_TRUE (messageOf (*alert).startsWith ("Can't find " + OrbekSystem::findUserGuide().getFullPathName()));
    ASSERT_TRUE (answer (toolBar->getMessageBox(), TRANS ("OK")));
}

namespace
{
// One set of programs to find on PATH, and whether the guide is expected to open with it.
struct OpenerCase
{
    const char* name;
    const char* xdgOpen; // the fake opener's script body, or nullptr for none
    const char* firefox; // a fake browser's, or nullptr
    bool opens;
};

/** Runs the test with PATH holding only the given fake programs. */
class ScopedPath
{
public:
    explicit ScopedPath (const juce::File& folder)
    {
        // The text is copied before setenv, which may invalidate the pointer from getenv. The flag
        // keeps an unset PATH apart from an empty one, so that the destructor restores exactly
        // what was there.
        const char* old = std::getenv ("PATH");
        hadPath = old != nullptr;
        oldPath = hadPath ? old : "";
        ::setenv ("PATH", folder.getFullPathName().toRawUTF8(), 1);
    }
    ~ScopedPath()
    {
        if (hadPath)
            ::setenv ("PATH", oldPath.c_str(), 1);
        else
            ::unsetenv ("PATH");
    }

private:
    std::string oldPath;
    bool hadPath = false;
};

void writeProgram (const juce::File& file, const char* body)
{
    {
        std::ofstream out (file.getFullPathName().toStdString());
        // The shell is named by its full path and the scripts use only its built-in commands,
        // because PATH holds nothing but the fake programs while they run.
        out << "#!/bin/sh\n" << body << "\n";
        ASSERT_TRUE (out.good());
    }
    // The stream is closed by now; Linux refuses to run a file that is still open for writing.
    ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), 0755), 0);
}
} // namespace

// A fake opener strips its own name from $0 to find its folder: started as bin-2/xdg-open, it
// writes the guide's path to bin-2/opened.
TEST_F (ToolBarWindowTest, UserGuideThatNothingOpensIsReportedWithItsPath)
{
    // "opened" is where a fake program that took the guide writes its argument.
    const OpenerCase cases[] = {
        { "no opener and no browser", nullptr, nullptr, false },
        { "an opener that fails", "exit 4", nullptr, false },
        { "an opener that opens it", "echo \"$1\" > \"${0%/*}/opened\"", nullptr, true },
        { "a browser after a failed opener", "exit 3", "echo \"$1\" > \"${0%/*}/opened\"", true },
    };
    const auto guideFolder = root.getChildFile ("Vandrel");
    const auto guide = guideFolder.getChildFile ("userguide.pdf");
    ASSERT_TRUE (guideFolder.createDirectory().wasOk());
    ASSERT_TRUE (guide.replaceWithText ("%PDF-1.4"));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The index in the array names the folder, bin-0 to bin-3, so no case can find a program
        // or an "opened" file left by an earlier one.
        const auto bin = root.getChildFile (juce::String ("bin-") + juce::String (&c - cases));
        ASSERT_TRUE (bin.createDirectory().wasOk());
        if (c.xdgOpen != nullptr)
            writeProgram (bin.getChildFile ("xdg-open"), c.xdgOpen);
        if (c.firefox != nullptr)
            writeProgram (bin.getChildFile ("firefox"), c.firefox);
        // Set once the programs are written and put back at the end of each round, also when the
        // round leaves by continue or a failed assertion.
        const ScopedPath path (bin);

        toolBar->openUserGuideIn (guideFolder);
        // The outcome comes later: either a box reports a failure or the tool bar stops trying.
        ASSERT_TRUE (vandrel::test::pumpMessagesUntil ([this] { return toolBar->getMessageBox().isOpen() || ! toolBar->isOpeningUserGuide(); }));

        if (c.opens)
        {
            EXPECT_FALSE (toolBar->getMessageBox().isOpen());
            // The opener is a process of its own and may still be running. The shell creates the
            // file before echo fills it, so the wait is for content and not for existence.
            ASSERT_TRUE (vandrel::test::pumpMessagesUntil ([&bin] { return bin.getChildFile ("opened").getSize() > 0; }));
            EXPECT_EQ (bin.getChildFile ("opened").loadFileAsString().trim(), guide.getFullPathName());
            continue;
        }
        auto* alert = toolBar->getMessageBox().getAlertWindow();
        ASSERT_NE (alert, nullptr);
        EXPECT_EQ (alert->getName(), "User Guide");
        EXPECT_TRUE (messageOf (*alert).contains ("could open the user guide")) << messageOf (*alert);
        // The whole path, as text to select and copy.
        auto* pathText = alert->getTextEditor ("path");
        ASSERT_NE (pathText, nullptr);
        EXPECT_EQ (pathText->getText(), guide.getFullPathName());
        EXPECT_TRUE (pathText->isReadOnly());
        EXPECT_TRUE (pathText->isShowing());
        ASSERT_TRUE (answer (toolBar->getMessageBox(), TRANS ("OK")));
    }
}

TEST_F (ToolBarWindowTest, BothMenusOpenOnTheScreenAndCloseWithTheToolBar)
{
    toolBar->onMenuClicked();
    ASSERT_TRUE (vandrel::test::pumpMessagesUntil ([] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0; }));
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
    // Lets the first menu finish closing, so that the next wait is met by the second menu and not
    // by what is left of this one.
    vandrel::test::pumpPostedMessages();

    toolBar->getPresetButton().triggerClick();
    ASSERT_TRUE (vandrel::test::pumpMessagesUntil ([] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0; }));

    // The menu watches the tool bar: once it is gone, closing the menu chooses nothing.
    toolBar.reset();
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
    vandrel::test::pumpPostedMessages();
    // No preset was selected in this test, so the id the library started with must still be
    // current.
    EXPECT_EQ (library().getCurrentId(), 0);
}
