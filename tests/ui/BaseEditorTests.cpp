/*
 * Runs a whole editor on a test processor and checks its scale, menu, update checks, dialogs,
 * extra windows and clean-up. The fixture makes the processor first and the editor on demand, so a
 * test can store settings before open() reads them. Menu items are run through their actions
 * without showing the menu, and update results are fed straight to the callback or fetched from a
 * loopback server. Whatever arrives through the message queue is awaited by pumping until a
 * condition holds. The editor works on the processor and must go first.
 */
#include "processor/online/ConnectivityProbe.h"
#include "processor/online/VersionChecking.h"
#include "tests/processor/FreshUserFolders.h"
#include "tests/processor/LoopbackHttpServer.h"
#include "tests/support/MessagePump.h"
#include "tests/ui/UiTestEditor.h"
#include "ui/BaseAudioProcessorEditor.h"
#include "ui/EditorRegistration.h"
#include "ui/UiTheme.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>

using OrbekUI::UiTheme;
using vandrel::test::LoopbackHttpServer;
using vandrel::test::UiTestEditor;
using vandrel::test::UiTestProcessor;
using Result = VersionChecking::VersionResult;
using namespace std::chrono_literals;

namespace
{
// A copy of one menu item's state, which stays usable after the menu it came from has gone.
struct MenuEntry
{
    juce::String text;
    bool enabled = false, ticked = false;
    std::function<void()> action;
};

// Builds the menu anew on each call, so ticks and enabled states are those of this moment and an
// entry kept from earlier does not follow later changes. Submenus are not searched. When nothing
// matches, the test fails and the entry returned has an empty action, which must not be called.
MenuEntry mainMenuEntry (OrbekUI::BaseToolBar& toolBar, const juce::String& text)
{
    const auto menu = toolBar.buildMainMenu();
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().text == text)
            return { it.getItem().text, it.getItem().isEnabled, it.getItem().isTicked, it.getItem().action };
    ADD_FAILURE() << "no menu item " << text;
    return {};
}

juce::StringArray buttonTextsOf (const juce::AlertWindow& alert)
{
    juce::StringArray texts;
    for (auto* child : alert.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
            texts.add (button->getButtonText());
    return texts;
}

// Needs the exact text, so "Ok" and "OK" are different buttons, and does nothing if none matches.
// The click is posted, so callers pump messages before they look for its effect.
void click (juce::AlertWindow& alert, const juce::String& text)
{
    for (auto* child : alert.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->getButtonText() == text)
            button->triggerClick();
}

/** A mouse event on `component`, `offset` away from where the press started. */
juce::MouseEvent mouseAt (juce::Component& component, juce::Point<float> offset)
{
    const juce::Point<float> start (10.0f, 10.0f);
    const auto now = juce::Time::getCurrentTime();
    // The current and the press position are passed separately, so the distance dragged is exactly
    // the offset. A zero offset is marked as not dragged, which makes it a plain press.
    return { juce::Desktop::getInstance().getMainMouseSource(), start + offset, juce::ModifierKeys::leftButtonModifier,
             1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &component, &component, now, start, now, 1, offset != juce::Point<float>() };
}

juce::String loopbackWithNothingListening()
{
    return "127.0.0.1:" + juce::String (LoopbackHttpServer::closedPort());
}
} // namespace

/** Each test has its own user folders; every processor's update service and
    probe sites are loopback ports, so no test reaches past 127.0.0.1. */
class BaseEditorTest : public vandrel::test::FreshUserFolders
{
protected:
    void SetUp() override
    {
        // Comes before the processor is made, so that it starts out with the fresh folders.
        FreshUserFolders::SetUp();
        ::setenv ("no_proxy", "*", 1);
        ::setenv ("NO_PROXY", "*", 1);
        processor = std::make_unique<UiTestProcessor>();
        // Must be stored before an editor opens, because opening one can start an automatic check
        // at once.
        useService ("http://" + loopbackWithNothingListening());
        ConnectivityProbe::setSites ({ loopbackWithNothingListening() });
    }

    void TearDown() override
    {
        // The editor goes before the processor it refers to. Messages still queued are then run
        // while the test's folders exist.
        editor.reset();
        processor.reset();
        // The sites are static and would otherwise carry over from a test that changed them.
        ConnectivityProbe::setSites ({ loopbackWithNothingListening() });
        vandrel::test::pumpPostedMessages();
        FreshUserFolders::TearDown();
    }

    /** Where the editor's update checks go: its processor's "ServiceURL". */
    void useService (const juce::String& address) { processor->getSettingsFile()->setValue ("ServiceURL", address); }

    // Assigning to editor builds the new one before the old one is deleted, so for a moment both
    // are open. Tests that need the old one closed first call editor.reset() themselves.
    // Construction and initialize() are separate steps and both are needed.
    UiTestEditor& open (bool overlays = true)
    {
        editor = std::make_unique<UiTestEditor> (*processor, overlays);
        editor->initialize();
        return *editor;
    }

    UiTestEditor& openOnScreen (bool overlays = true)
    {
        // Initialised first and only then put on the desktop, so the window appears with its final
        // content.
        open (overlays);
        editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        editor->setTopLeftPosition (300, 200);
        editor->setVisible (true);
        return *editor;
    }

    OrbekSystem::SettingsFile& settings() { return *processor->getSettingsFile(); }

    std::unique_ptr<UiTestProcessor> processor;
    std::unique_ptr<UiTestEditor> editor;
};

TEST_F (BaseEditorTest, SizeFollowsTheOverlayAndTheScale)
{
    // The tool bar adds 24 to the height when it does not overlay the panel, and the scale applies
    // to the sum: (400 + 24) * 2.0 = 848 and 424 * 0.75 = 318.
    struct Case
    {
        bool overlays;
        double storedScale;
        int width, height;
    };
    // The panel is 900 x 600 at its design size, 600 x 400 shown.
    const Case cases[] = {
        { true, 1.0, 600, 400 }, { false, 1.0, 600, 424 }, { true, 2.0, 1200, 800 },
        { false, 2.0, 1200, 848 }, { false, 0.75, 450, 318 }, { true, 1.5, 900, 600 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.storedScale) + (c.overlays ? " overlaid" : " below"));
        settings().setValue ("Scale", c.storedScale);
        auto& e = open (c.overlays);
        EXPECT_EQ (e.getWidth(), c.width);
        EXPECT_EQ (e.getHeight(), c.height);
        EXPECT_FLOAT_EQ (e.getScale(), (float) c.storedScale);

        const int top = c.overlays ? 0 : 24;
        // Bounds inside the content are expected unscaled, the same at 0.75 as at 2.0; the
        // editor's own size is what carries the scale.
        EXPECT_EQ (e.getContent().getBounds().withZeroOrigin(), juce::Rectangle<int> (0, 0, 600, top + 400));
        EXPECT_EQ (e.getMainComponent()->getBoundsInParent(), juce::Rectangle<int> (0, top, 600, 400));
        EXPECT_EQ (e.getToolBar()->getBounds(), juce::Rectangle<int> (0, 0, 600, 24));
        EXPECT_EQ (e.getResizer()->getBounds(), juce::Rectangle<int> (580, top + 380, 20, 20));
        EXPECT_TRUE (e.getResizer()->isAlwaysOnTop());
        EXPECT_EQ (e.postInitializeCalls, 1);
        EXPECT_FALSE (e.isResizable());
        editor.reset();
    }
}

TEST_F (BaseEditorTest, ScaleIsWrittenBackAtOnceAndOnlyAcceptedValuesApply)
{
    struct Case
    {
        // A void value stands for a setting that is missing, so its key is removed instead of
        // written.
        juce::var stored;
        float applied;
    };
    // A refused value falls back to 1.0 and not to the nearest limit: 0.5 and 5.0 both end at 1.0.
    // Text that reads as a number which is not finite is refused as well.
    const Case cases[] = {
        { juce::var(), 1.0f },    { 1.25, 1.25f },   { 2.0, 2.0f },   { 0.75, 0.75f }, { 5.0, 1.0f },
        { 0.5, 1.0f },           { -1.0, 1.0f },    { "abc", 1.0f }, { "nan", 1.0f }, { "inf", 1.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored.toString());
        if (c.stored.isVoid())
            settings().removeValue ("Scale");
        else
            settings().setValue ("Scale", c.stored);
        auto& e = open();
        EXPECT_FLOAT_EQ (e.getScale(), c.applied);
        // The default of -1.0 would show up if the key were missing, so this proves that opening
        // the editor wrote the scale.
        EXPECT_DOUBLE_EQ (settings().getDoubleValue ("Scale", -1.0), (double) c.applied);
        EXPECT_FLOAT_EQ (e.getToolBar()->getCurrentScale(), c.applied);
        EXPECT_EQ (e.getWidth(), juce::roundToInt (600 * c.applied));
        editor.reset();
    }

    auto& e = open();
    // NaN makes every ordered comparison false, so a check for too small or too large alone would
    // let it through.
    for (const float wild : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 9.0f })
    {
        e.setScale (wild, true);
        EXPECT_FLOAT_EQ (e.getScale(), 1.0f);
    }
}

TEST_F (BaseEditorTest, MenuScaleResizesAndWritesButTheCurrentScaleOnlyWrites)
{
    auto& e = open();
    mainMenuEntry (*e.getToolBar(), "150%").action();
    EXPECT_FLOAT_EQ (e.getScale(), 1.5f);
    EXPECT_EQ (e.getWidth(), 900);
    EXPECT_EQ (settings().getDoubleValue ("Scale"), 1.5);
    EXPECT_TRUE (mainMenuEntry (*e.getToolBar(), "150%").ticked);

    // Makes the setting and the size disagree with the current scale. Choosing 150% again must
    // then repair the setting, while the odd width of 123 shows that no resize took place.
    settings().setValue ("Scale", 0.75);
    e.setSize (123, 45);
    mainMenuEntry (*e.getToolBar(), "150%").action();
    EXPECT_EQ (settings().getDoubleValue ("Scale"), 1.5);
    EXPECT_EQ (e.getWidth(), 123);
}

TEST_F (BaseEditorTest, ResizerScalesLiveAndWritesOnlyWhenTheDragEnds)
{
    auto& e = open();
    settings().setValue ("Scale", 1.0);
    auto* resizer = e.getResizer();
    ASSERT_NE (resizer, nullptr);

    // 60 right and 40 down on 600 x 400 content at 1.0 asks for min (1.1, 1.1).
    resizer->mouseDown (mouseAt (*resizer, {}));
    resizer->mouseDrag (mouseAt (*resizer, { 60.0f, 40.0f }));
    EXPECT_NEAR (e.getScale(), 1.1f, 1e-5f);
    EXPECT_EQ (e.getWidth(), 660);
    // Mid-drag the editor alone has changed; the setting and the tool bar's scale stay at 1.0
    // until the button is released.
    EXPECT_EQ (settings().getDoubleValue ("Scale"), 1.0);
    EXPECT_FLOAT_EQ (e.getToolBar()->getCurrentScale(), 1.0f);

    resizer->mouseUp (mouseAt (*resizer, { 60.0f, 40.0f }));
    // The scale is a float and 1.1f is not exactly 1.1 as a double, hence the tolerance.
    EXPECT_NEAR (settings().getDoubleValue ("Scale"), 1.1, 1e-5);
    EXPECT_NEAR (e.getToolBar()->getCurrentScale(), 1.1f, 1e-5f);
}

TEST_F (BaseEditorTest, BubbleSettingReachesThePanelAndTheMenuWritesIt)
{
    auto& e = open();
    EXPECT_TRUE (e.panel().bubbles);
    EXPECT_TRUE (e.getToolBar()->isShowBubblesTicked());
    // Bubbles are on by default and opening does not store that, unlike the scale, which is
    // written at once.
    EXPECT_FALSE (settings().containsKey ("Bubble"));

    mainMenuEntry (*e.getToolBar(), "Show bubbles").action();
    EXPECT_FALSE (e.panel().bubbles);
    // The default passed here is true, so a key that was never written would fail the test.
    EXPECT_FALSE (settings().getBoolValue ("Bubble", true));
    editor.reset();

    auto& reopened = open();
    EXPECT_FALSE (reopened.panel().bubbles);
    EXPECT_FALSE (reopened.getToolBar()->isShowBubblesTicked());
    EXPECT_FALSE (mainMenuEntry (*reopened.getToolBar(), "Show bubbles").ticked);
}

TEST_F (BaseEditorTest, EachUpdateResultOpensItsDialog)
{
    struct Case
    {
        const char* name;
        // Given as message, download address, whether this version is the latest, and whether the
        // check succeeded; the failure rows alone end in false.
        Result result;
        bool automatic;
        juce::String title;             // empty: no box
        juce::StringArray buttons;
        bool updateButton;
    };
    const juce::String ok = TRANS ("OK");
    // A manual check opens a box for each result and offers Download only with a web address, so
    // the file address gets a plain OK. An automatic check opens no box in these rows: failure and
    // up to date stay silent, and a new version with an address shows the update button.
    const Case cases[] = {
        { "manual failure", { "No connection", {}, false, false }, false, "Error", { ok }, false },
        { "manual up to date", { "Up to date", {}, true, true }, false, "Check for updates", { ok }, false },
        { "manual without address", { "New version 2", {}, false, true }, false, "Check for updates", { ok }, false },
        { "manual with address", { "New version 2", "https://example.invalid/get", false, true }, false,
          "Check for updates", { "Download", "Ok" }, false },
        { "manual with a file address", { "New version 2", "file:///bin/sh", false, true }, false,
          "Check for updates", { ok }, false },
        { "automatic failure", { "No connection", {}, false, false }, true, {}, {}, false },
        { "automatic up to date", { "Up to date", {}, true, true }, true, {}, {}, false },
        { "automatic with address", { "New version 2", "https://example.invalid/get", false, true }, true, {}, {}, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto& e = open();
        // Set by hand because the callback is called directly; the expectation after it then
        // proves that the callback clears the flag.
        e.getToolBar()->setUpdateCheckRunning (true);
        e.checkForUpdatesCallback (c.result, c.automatic);
        EXPECT_FALSE (e.getToolBar()->isUpdateCheckRunning());

        auto* alert = e.getMessageBox().getAlertWindow();
        EXPECT_EQ (alert != nullptr, c.title.isNotEmpty());
        if (alert != nullptr)
        {
            EXPECT_EQ (alert->getName(), c.title);
            EXPECT_EQ (buttonTextsOf (*alert), c.buttons);
            EXPECT_TRUE (alert->getDescription().endsWith (c.result.message));
            EXPECT_EQ (alert->getAlertType(), c.title == "Error" ? juce::MessageBoxIconType::WarningIcon
                                                                 : juce::MessageBoxIconType::InfoIcon);
        }
        EXPECT_EQ (e.getToolBar()->getUpdateButton().isVisible(), c.updateButton);
        if (c.updateButton)
        {
            EXPECT_EQ (e.getToolBar()->getUpdateButton().getButtonText(), c.result.message);
        }
        editor.reset();
    }
}

TEST_F (BaseEditorTest, DownloadOpensOnlyWebAddresses)
{
    auto& e = open();
    e.checkForUpdatesCallback ({ "New version 2", "https://example.invalid/get", false, true }, false);
    ASSERT_NE (e.getMessageBox().getAlertWindow(), nullptr);
    click (*e.getMessageBox().getAlertWindow(), "Download");
    ASSERT_TRUE (vandrel::test::pumpMessagesUntil ([&e] { return ! e.getMessageBox().isOpen(); }));
    EXPECT_EQ (e.openedPages, juce::StringArray ({ "https://example.invalid/get" }));

    // The same box answered with Ok must open nothing, so the list stays at one page.
    e.checkForUpdatesCallback ({ "New version 2", "https://example.invalid/get", false, true }, false);
    click (*e.getMessageBox().getAlertWindow(), "Ok");
    ASSERT_TRUE (vandrel::test::pumpMessagesUntil ([&e] { return ! e.getMessageBox().isOpen(); }));
    EXPECT_EQ (e.openedPages.size(), 1);

    e.checkForUpdatesCallback ({ "New version 2", "https://example.invalid/new", false, true }, true);
    auto& button = e.getToolBar()->getUpdateButton();
    ASSERT_TRUE (button.isVisible());
    // Calling the handler directly takes effect at once, so no messages need pumping before the
    // checks. The button also has to hide itself after use.
    button.onClick();
    EXPECT_EQ (e.openedPages[1], "https://example.invalid/new");
    EXPECT_FALSE (button.isVisible());
}

TEST_F (BaseEditorTest, AutomaticCheckRunsBesideTheMessageThreadAndOffersTheDownload)
{
    // The service holds its reply until the test lets it go (or a long while
    // passes, so a test that fails still ends).
    std::atomic<bool> letGo { false }, answered { false };
    // The handler answers while the test thread goes on, so the flags are atomic. It captures them
    // by reference, which is why they are declared before the service and outlive it.
    LoopbackHttpServer service ([&] (const auto&)
    {
        LoopbackHttpServer::holdUntil ([&letGo] { return letGo.load(); });
        answered = true;
        return LoopbackHttpServer::reply (200, "{\"isLatest\":false,\"version\":\"9.0\",\"message\":\"Version 9 is out\","
                                               "\"downloadUrl\":\"https://example.invalid/v9\"}");
    }, 16, 60s);
    ASSERT_TRUE (service.isListening());
    useService (service.baseUrl());

    auto& e = open();
    EXPECT_FALSE (answered) << "opening waited for the reply: the check held the message thread";
    EXPECT_TRUE (e.getToolBar()->isUpdateCheckRunning());
    EXPECT_FALSE (mainMenuEntry (*e.getToolBar(), "Check for updates...").enabled);

    // The timers keep running while the request waits for its reply.
    const float before = e.getToolBar()->getCpuMeter().getShownLoad();
    // 480 samples at 48000 Hz last 10 ms, so a time of 0.005 s gives a load the meter can show. A
    // change in the shown value proves that a timer ran.
    processor->getLoadMeter().update (480, 48000.0, 0.005);
    EXPECT_TRUE (vandrel::test::pumpMessagesUntil ([&] { return e.getToolBar()->getCpuMeter().getShownLoad() != before; }));
    EXPECT_FALSE (answered);
    EXPECT_TRUE (e.getToolBar()->isUpdateCheckRunning());
    // Released only after the checks above. Any earlier and the reply could arrive first, and they
    // would no longer show that the editor keeps working during the request.
    letGo = true;

    ASSERT_TRUE (vandrel::test::pumpMessagesUntil ([&e] { return e.getToolBar()->getUpdateButton().isVisible(); }));
    EXPECT_EQ (e.getToolBar()->getUpdateButton().getButtonText(), "Version 9 is out");
    EXPECT_FALSE (e.getToolBar()->isUpdateCheckRunning());
    EXPECT_FALSE (e.getMessageBox().isOpen());
    EXPECT_EQ (service.requests().size(), 1u);

    // Another editor in the next six hours does not ask again.
    editor.reset();
    auto& second = open();
    EXPECT_FALSE (second.getToolBar()->isUpdateCheckRunning());
}

TEST_F (BaseEditorTest, ManualCheckFromTheMenuDisablesItsItemUntilTheAnswer)
{
    auto& e = open();
    // Lets the automatic check started by open() finish and closes any box, so that what follows
    // can only come from the manual check.
    vandrel::test::pumpMessagesUntil ([&e] { return ! e.getToolBar()->isUpdateCheckRunning(); });
    e.getMessageBox().close();

    mainMenuEntry (*e.getToolBar(), "Check for updates...").action();
    EXPECT_TRUE (e.getToolBar()->isUpdateCheckRunning());
    EXPECT_FALSE (mainMenuEntry (*e.getToolBar(), "Check for updates...").enabled);
    ASSERT_TRUE (vandrel::test::pumpMessagesUntil ([&e] { return e.getMessageBox().isOpen(); }));
    // Nothing listens at the service address, so the answer to this check is a failure.
    EXPECT_EQ (e.getMessageBox().getAlertWindow()->getName(), "Error");
    EXPECT_TRUE (mainMenuEntry (*e.getToolBar(), "Check for updates...").enabled);
}

TEST_F (BaseEditorTest, TimerTickRefreshesTheMeter)
{
    auto& e = open();
    processor->getLoadMeter().update (480, 48000.0, 0.008);
    const float load = processor->getLoadMeter().getAverageLoad();
    // Guards the comparison below: with a load of about zero, a meter that was never refreshed
    // could pass as well.
    ASSERT_GT (load, 0.002f);
    // Called directly, so the test need not wait for the timer.
    e.timerCallback();
    EXPECT_FLOAT_EQ (e.getToolBar()->getCpuMeter().getShownLoad(), load);
}

TEST_F (BaseEditorTest, LookAndFeelIsTheEditorsAndTheDesktopsUntilItCloses)
{
    auto& e = open();
    EXPECT_EQ (&e.getLookAndFeel(), &e.getMainLookAndFeel());
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &e.getMainLookAndFeel());
    ASSERT_NE (e.getTooltipWindow(), nullptr);
    // As a child of the editor the tooltip window is not a desktop window of its own, so it cannot
    // outlast the editor.
    EXPECT_EQ (e.getTooltipWindow()->getParentComponent(), &e);
    editor.reset();
    EXPECT_EQ (OrbekUI::EditorRegistration::getNumOpenEditors(), 0);
}

TEST_F (BaseEditorTest, AboutOpensOnceAndClosingDeletesItAfterItsOwnClick)
{
    auto& e = openOnScreen();
    e.showAboutWindow();
    auto* about = e.getAboutWindow();
    ASSERT_NE (about, nullptr);
    EXPECT_TRUE (about->isVisible());
    EXPECT_FLOAT_EQ (about->getDesktopScaleFactor(), e.getEffectiveScale());
    EXPECT_EQ (about->getBounds().getCentre(), e.getScreenBounds().getCentre());

    e.showAboutWindow();
    EXPECT_EQ (e.getAboutWindow(), about);

    // Tells when the window is deleted; the plain pointer about must not be used after that.
    juce::Component::SafePointer<juce::Component> closing (about);
    about->getOkButton().triggerClick();
    // The button belongs to the window it closes, and deleting the window within the click would
    // destroy the button while its own code is running. The deletion therefore comes with a later
    // message.
    ASSERT_TRUE (vandrel::test::pumpMessagesUntil ([&closing] { return closing == nullptr; }));
    EXPECT_EQ (e.getAboutWindow(), nullptr);

    mainMenuEntry (*e.getToolBar(), "About").action();
    ASSERT_NE (e.getAboutWindow(), nullptr);
    // The second way to close: the window is hidden at once but still exists on the next line, and
    // is deleted once messages are pumped.
    e.getAboutWindow()->userTriedToCloseWindow();
    EXPECT_FALSE (e.getAboutWindow()->isVisible());
    ASSERT_TRUE (vandrel::test::pumpMessagesUntil ([&e] { return e.getAboutWindow() == nullptr; }));
}

TEST_F (BaseEditorTest, ClosingWithBoxesAndWindowsOpenLeavesNothingBehind)
{
    auto& e = openOnScreen();
    e.showAboutWindow();
    e.checkForUpdatesCallback ({ "No connection", {}, false, false }, false);
    e.getToolBar()->openUserGuide();
    juce::Component::SafePointer<juce::Component> about (e.getAboutWindow());
    juce::Component::SafePointer<juce::Component> box (e.getMessageBox().getAlertWindow());
    juce::Component::SafePointer<juce::Component> toolBarBox (e.getToolBar()->getMessageBox().getAlertWindow());
    // Copied out while the editor is open and run after it has closed, as a menu choice arriving
    // late would be. It must then do nothing to the deleted tool bar or editor.
    const auto aboutAction = mainMenuEntry (*e.getToolBar(), "About").action;

    editor.reset();
    // No messages are pumped after the reset, so the windows must already be gone when the
    // editor's destructor returns.
    EXPECT_EQ (about, nullptr);
    EXPECT_EQ (box, nullptr);
    EXPECT_EQ (toolBarBox, nullptr);
    aboutAction();
    vandrel::test::pumpPostedMessages();
}

TEST_F (BaseEditorTest, TwoEditorsOnTwoProcessorsShareTheImagesUntilTheLastCloses)
{
    auto& theme = UiTheme::get();
    // The strip is plain white, so wherever an icon is drawn the snapshot turns bright, which the
    // pixel check below relies on.
    juce::Image icons (juce::Image::ARGB, 30, 450, true);
    icons.clear (icons.getBounds(), juce::Colours::white);
    theme.toolBarIcons = icons;
    theme.productIcon = juce::Image (juce::Image::ARGB, 128, 128, true);

    auto secondProcessor = std::make_unique<UiTestProcessor>();
    // The fixture sets the service address on its own processor only, so this one needs it set
    // here, before its editor opens.
    secondProcessor->getSettingsFile()->setValue ("ServiceURL", "http://" + loopbackWithNothingListening());
    auto& first = openOnScreen();
    auto second = std::make_unique<UiTestEditor> (*secondProcessor);
    second->initialize();
    second->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    second->setVisible (true);
    EXPECT_EQ (OrbekUI::EditorRegistration::getNumOpenEditors(), 2);
    (void) first;

    editor.reset();
    EXPECT_TRUE (theme.toolBarIcons.isValid());
    EXPECT_TRUE (theme.productIcon.isValid());
    // Closing the first editor must not take away the default look-and-feel that the second one
    // still provides.
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &second->getMainLookAndFeel());

    // The remaining editor still draws its icons.
    const auto snapshot = second->createComponentSnapshot (second->getLocalBounds(), true, 1.0f);
    const auto menu = second->getToolBar()->getMenuButton().getBoundsInParent();
    EXPECT_EQ (snapshot.getPixelAt (menu.getCentreX(), menu.getCentreY()).getBrightness() > 0.5f, true);

    second->getToolBar()->onMenuClicked();
    // The menu opens asynchronously, so the test waits until something is modal before dismissing
    // it. The pumping afterwards lets the menu finish closing while its editor still exists.
    ASSERT_TRUE (vandrel::test::pumpMessagesUntil ([] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0; }));
    juce::PopupMenu::dismissAllActiveMenus();
    vandrel::test::pumpPostedMessages();

    second.reset();
    // The images are shared through the theme, so they are released with the last editor and not
    // with the first.
    EXPECT_TRUE (theme.toolBarIcons.isNull());
    EXPECT_TRUE (theme.productIcon.isNull());
    secondProcessor.reset();
}
