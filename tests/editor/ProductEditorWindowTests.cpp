// The product editor on a real processor, as a host opens it: controls bound
// to the parameters both ways (with the gestures a host sees), the tuner
// window following the "tuner" switch, the library-folders window, file
// choices reaching the processor and files the processor changed reaching the
// selectors, and closing with windows and menus open.

#include "editor/OrbekNAMAudioProcessorEditor.h"
#include "editor/ProductEditorFactory.h"
#include "editor/TunerReading.h"
#include "processor/OrbekNAMAudioProcessor.h"
#include "tests/editor/ProductEditorTestSupport.h"
#include "tests/editor/TempLibrary.h"
#include "tests/processor/FreshUserFolders.h"
#include "tests/processor/ProcessorTestSupport.h"
#include "tests/support/MessagePump.h"
#include "tests/support/SharedData.h"
#include "tests/ui/WidgetTestSupport.h"
#include "ui/AboutWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace
{
using namespace std::chrono_literals;
using vandrel::test::countTopLevelWindows;
using vandrel::test::pumpPostedMessages;
using vandrel::test::pumpMessagesUntil;
using vandrel::test::syntheticMouseEvent;

// Position of the tuner switch in the processor's parameter list. The log and setFromHostThread go
// by this index while tunerIsOn() reads tunerParameter, so both have to mean the same parameter.
constexpr int tunerIndex = 9;

// Holds one processor, its event log and its editor for a test. A test may call startProcessor()
// first to prepare the processor's state, or leave that to openEditor(). What an action does on
// the message thread can be checked at once; what is posted or comes from another thread needs the
// message loop pumped first.
class ProductEditor : public vandrel::test::FreshUserFolders
{
protected:
    void SetUp() override
    {
        FreshUserFolders::SetUp();
        // Counted before the test opens anything, so nothingLeftOnTheDesktop() can compare with
        // this state instead of with zero.
        desktopComponentsBefore = juce::Desktop::getInstance().getNumComponents();
        topLevelWindowsBefore = juce::TopLevelWindow::getNumTopLevelWindows();
    }

    void TearDown() override
    {
        // The order matters: the editor goes while its processor still lives, messages posted on
        // its way out are then delivered, and the log goes before the processor because its
        // destructor removes itself from the processor's listeners.
        editor.reset();
        pumpPostedMessages();
        log.reset();
        processor.reset();
        FreshUserFolders::TearDown();
    }

    void startProcessor()
    {
        processor = vandrel::test::makeProcessor (2, 2, 48000.0, 512);
        // Has to happen before an editor exists, since it is the editor that starts the automatic
        // update check.
        vandrel::test::keepOffTheNetwork (*processor);
        log = std::make_unique<vandrel::test::GestureLog> (*processor);
    }

    /** Opens the editor as a host does; on the desktop when asked, so it
        shows on screen. */
    OrbekNAMAudioProcessorEditor& openEditor (bool onDesktop = false)
    {
        if (processor == nullptr)
            startProcessor();
        installProductEditor();
        // The caller owns the editor that createEditorIfNeeded() returns. JUCE hands back the
        // active editor if there is one, so this may be called again only after editor has been
        // reset; otherwise the unique_ptr would be given the pointer it already holds and delete
        // it.
        editor.reset (dynamic_cast<OrbekNAMAudioProcessorEditor*> (processor->createEditorIfNeeded()));
        EXPECT_NE (editor, nullptr);
        if (onDesktop)
        {
            // Adding the editor to the desktop makes it count in the desktop's components, so
            // tests that compare counts take their second baseline after this.
            editor->setTopLeftPosition (200, 150);
            editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
            editor->setVisible (true);
        }
        return *editor;
    }

    MainComponent& panel() { return *editor->getProductMainComponent(); }

    juce::RangedAudioParameter& parameter (int index)
    {
        return *dynamic_cast<juce::RangedAudioParameter*> (processor->getParameters()[index]);
    }

    // getValue() is normalised to 0..1; the result is in the parameter's own units, the ones the
    // knobs show and the tests' tables use.
    float plainValue (int index) { return parameter (index).convertFrom0to1 (parameter (index).getValue()); }

    bool tunerIsOn() const { return processor->tunerParameter->get(); }

    /** Sets a parameter from a thread of its own, as a host's automation does. */
    void setFromHostThread (int index, float plain)
    {
        auto& p = parameter (index);
        // Joined before returning, so the parameter already holds the value. The editor's controls
        // may still show the old one, because this blocks the message thread; callers pump
        // messages before they look.
        std::thread ([&p, plain] { p.setValueNotifyingHost (p.convertTo0to1 (plain)); }).join();
    }

    void setLibraryRoots (const char* key, const juce::File& folder)
    {
        // Written straight to the settings, so call it before openEditor() for the selectors to
        // list the folder from the start.
        processor->getSettingsFile()->setValue (key, folder.getFullPathName());
    }

    /** Adds `folder` to the model folders in the library window, which must
        refuse it with a "Warning" box: nothing stored, nothing loaded. */
    void expectFolderRefused (const juce::File& folder)
    {
        // The caller has already clicked the library button, and the window opens through the
        // message loop. A failed ASSERT in here leaves only this helper, and the calling test goes
        // on.
        ASSERT_TRUE (pumpMessagesUntil ([&] { return editor->getLibraryPathsWindow() != nullptr; }));
        auto& namEditor = editor->getLibraryPathsWindow()->getNamEditor();

        // Works synchronously: the message box and the unchanged list are checked right after it,
        // without pumping.
        namEditor.addChosenFolder (folder);
        ASSERT_TRUE (editor->getMessageBox().isOpen());
        ASSERT_NE (editor->getMessageBox().getAlertWindow(), nullptr);
        EXPECT_EQ (editor->getMessageBox().getAlertWindow()->getName(), "Warning");
        EXPECT_TRUE (namEditor.getPaths().empty()) << "the list keeps its previous content";
        EXPECT_EQ (processor->getSettingsFile()->getValue ("namLibraryRoots"), "");
        EXPECT_EQ (processor->getAssetStatus (OrbekNAMAudioProcessor::AssetKind::model).requested, juce::File()) << "nothing from the folder is loaded";
    }

    bool nothingLeftOnTheDesktop() const
    {
        // Both counts have to be back at their starting values: the first covers whatever has been
        // put on the desktop, the second the TopLevelWindow objects.
        return juce::Desktop::getInstance().getNumComponents() == desktopComponentsBefore
               && juce::TopLevelWindow::getNumTopLevelWindows() == topLevelWindowsBefore;
    }

    int desktopComponentsBefore = 0, topLevelWindowsBefore = 0;
    // Members are destroyed from the last to the first, so even without TearDown the editor would
    // go before the log and the log before the processor.
    std::unique_ptr<OrbekNAMAudioProcessor> processor;
    std::unique_ptr<vandrel::test::GestureLog> log;
    std::unique_ptr<OrbekNAMAudioProcessorEditor> editor;
};

std::vector<std::string> completeGesture()
{
    // Exactly one value change between begin and end, as a click on a switch gives. A knob drag
    // may set several values, so the knob test counts begins and ends instead.
    return { "begin", "set", "end" };
}

/** At least one gesture, and every begin closed by its end before the next. */
::testing::AssertionResult gesturesArePaired (const std::vector<std::string>& events)
{
    int begins = 0;
    bool open = false;
    for (const auto& e : events)
    {
        // A begin is wrong while a gesture is open, an end while none is. For "begin" with open
        // true both sides are true, and for "end" with open false both are false, so equality
        // marks the error in each case. A "set" is let through anywhere, even outside a gesture.
        if ((e == "begin") == open && e != "set")
            return ::testing::AssertionFailure() << (open ? "a begin inside a gesture" : "an end without a begin");
        if (e == "begin")
            ++begins;
        if (e != "set")
            open = ! open;
    }
    if (open)
        return ::testing::AssertionFailure() << "a gesture never ended";
    // Without this an empty log would pass as properly paired.
    if (begins == 0)
        return ::testing::AssertionFailure() << "no gesture";
    return ::testing::AssertionSuccess() << begins << " gestures";
}

//==============================================================================
TEST_F (ProductEditor, EveryKnobFollowsItsParameterBothWays)
{
    openEditor();
    // The first number is the knob's place on the panel, the second its parameter's index. They
    // part after the third knob, because parameters 3 to 5 belong to the switches: knob 3 drives
    // parameter 6.
    const struct
    {
        int knob;
        int index;
        float fromHost, fromHostThread;
    } knobs[] = { { 0, 0, 7.5f, -3.0f },  { 1, 1, -6.0f, 4.0f }, { 2, 2, -50.0f, -70.0f },
                  { 3, 6, 3.0f, -2.0f }, { 4, 7, -4.5f, 1.5f }, { 5, 8, 12.0f, 6.0f } };

    for (const auto& k : knobs)
    {
        SCOPED_TRACE (parameter (k.index).getParameterID().toStdString());
        auto& knob = panel().getKnob (k.knob);

        // Hosts pass normalised values, so the plain 7.5 of the first row is converted before it
        // is sent, and the knob has to read 7.5 again.
        parameter (k.index).setValueNotifyingHost (parameter (k.index).convertTo0to1 (k.fromHost));
        EXPECT_NEAR (knob.getValue(), k.fromHost, 1.0e-4) << "a change on the message thread shows at once";

        // The second value differs from the first, so the wait below can't be satisfied by what
        // the knob already shows.
        setFromHostThread (k.index, k.fromHostThread);
        EXPECT_TRUE (pumpMessagesUntil ([&] { return std::abs (knob.getValue() - k.fromHostThread) < 1.0e-4; }))
            << "a change on a host thread shows through the message loop; the knob reads " << knob.getValue();

        // Drops the events of the two host changes, leaving only those of the drag to be counted.
        log->clear();
        const float before = plainValue (k.index);
        const juce::Point<float> centre (64.0f, 64.0f);
        knob.mouseDown (syntheticMouseEvent (knob, centre));
        // Screen y grows downwards, so the drag goes up: from y = 64 to 44, 24 and 4. Each event
        // also carries the press position, from which a drag distance is worked out.
        for (int step = 1; step <= 3; ++step)
            knob.mouseDrag (syntheticMouseEvent (knob, centre.translated (0.0f, -20.0f * (float) step), centre, true));
        knob.mouseUp (syntheticMouseEvent (knob, centre.translated (0.0f, -60.0f), centre, true));

        const auto events = log->of (k.index);
        // An assertion that ends the test, because front() and back() below need a log that isn't
        // empty. The drag may report more than one value, hence no exact size.
        ASSERT_GE (events.size(), 3u);
        EXPECT_EQ (events.front(), "begin");
        EXPECT_EQ (events.back(), "end");
        EXPECT_EQ (std::count (events.begin(), events.end(), "begin"), 1);
        EXPECT_EQ (std::count (events.begin(), events.end(), "end"), 1);
        // The starting value is fromHostThread, so that column has to stay below each parameter's
        // maximum, or the drag could raise nothing.
        EXPECT_GT (plainValue (k.index), before) << "dragging up turns the knob up";
        EXPECT_NEAR (plainValue (k.index), knob.getValue(), 1.0e-3) << "the parameter holds the knob's value";
    }
}

TEST_F (ProductEditor, EverySwitchFollowsItsParameterBothWays)
{
    openEditor();
    // Parameter indices in the order of the panel's switches, so switch 0 belongs to parameter 3.
    const int indices[] = { 3, 4, 5 };
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE (parameter (indices[i]).getParameterID().toStdString());
        auto& button = panel().getSwitch (i).getButton();
        const bool initially = button.getToggleState();
        // Switch parameters are normalised floats as well; 0.5 and above counts as on.
        EXPECT_EQ (initially, parameter (indices[i]).getValue() >= 0.5f);

        // Sets the opposite of the present state, so the test works with either default. A switch
        // that starts on goes to 0 here, and its bubble has to read "Off".
        setFromHostThread (indices[i], initially ? 0.0f : 1.0f);
        EXPECT_TRUE (pumpMessagesUntil ([&] { return button.getToggleState() != initially; }));
        EXPECT_EQ (button.bubbleText, initially ? "Off" : "On");

        log->clear();
        // JUCE delivers triggerClick() through the message loop, so the toggle changes only while
        // the next line pumps. The click takes the switch back to its initial state.
        button.triggerClick();
        EXPECT_TRUE (pumpMessagesUntil ([&] { return button.getToggleState() == initially; }));
        EXPECT_EQ (parameter (indices[i]).getValue() >= 0.5f, initially) << "the click reached the parameter";
        // Compared as a whole: a second "set", such as the parameter's change echoed back by the
        // button, would fail here.
        EXPECT_EQ (log->of (indices[i]), completeGesture());
    }
}

//==============================================================================
TEST_F (ProductEditor, TheTunerButtonTurnsTheSwitchOnAndTheWindowFollowsTheSwitch)
{
    openEditor (true);
    // Lets whatever was posted during opening run first, so the null window below means the tuner
    // stays shut by itself and isn't merely late.
    pumpPostedMessages();
    EXPECT_EQ (editor->getTunerWindow(), nullptr);

    panel().getTunerButton().triggerClick();
    // The click, the parameter and the window follow one another through the message loop. The
    // window is the last of them, so once it exists the switch and the button can be checked
    // without waiting.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return editor->getTunerWindow() != nullptr; }));
    EXPECT_TRUE (tunerIsOn());
    EXPECT_TRUE (panel().getTunerButton().getToggleState()) << "the button stays lit while the switch is on";
    EXPECT_EQ (countTopLevelWindows<TunerWindow>(), 1);

    // Comes from outside the message thread like host automation, so the window can close only
    // when the message loop runs.
    setFromHostThread (tunerIndex, 0.0f);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return editor->getTunerWindow() == nullptr; })) << "the host turned it off";
    EXPECT_FALSE (panel().getTunerButton().getToggleState());
    EXPECT_EQ (countTopLevelWindows<TunerWindow>(), 0);
}

TEST_F (ProductEditor, ATunerSwitchAlreadyOnOpensExactlyOneWindowOnceTheEditorIsBuilt)
{
    startProcessor();
    // Both are set before the editor exists: it has to take over a switch and a mute flag that are
    // already on, with no change to notify it.
    processor->tunerMute = true;
    processor->setTunerEnabled (true);

    openEditor (true);
    EXPECT_EQ (editor->getTunerWindow(), nullptr) << "nothing opens while the editor is being built";
    ASSERT_TRUE (pumpMessagesUntil ([&] { return editor->getTunerWindow() != nullptr; }));
    auto* window = editor->getTunerWindow();

    // The same "on" arrives once on the message thread and once from a host thread, as the two
    // take different routes to the editor. Both have to leave the first window in place.
    processor->tunerParameter->setValueNotifyingHost (1.0f);
    setFromHostThread (tunerIndex, 1.0f);
    pumpPostedMessages();
    EXPECT_EQ (editor->getTunerWindow(), window) << "turning it on again opens nothing new";
    EXPECT_EQ (countTopLevelWindows<TunerWindow>(), 1);
    EXPECT_TRUE (window->isVisible());

    const auto editorCentre = editor->getScreenBounds().getCentre();
    const auto windowCentre = window->getScreenBounds().getCentre();
    // Two pixels of play allow for odd sizes and rounding when the window is centred.
    EXPECT_LE (std::abs (editorCentre.x - windowCentre.x), 2) << "centred on the editor on screen";
    EXPECT_LE (std::abs (editorCentre.y - windowCentre.y), 2);

    auto& mute = window->getDisplay().getMuteButton();
    EXPECT_TRUE (mute.getToggleState()) << "the Mute toggle shows the processor's flag";
    // The flag was set to true above and the toggle shows it, so one click has to clear it.
    mute.triggerClick();
    EXPECT_TRUE (pumpMessagesUntil ([&] { return ! processor->tunerMute.load(); })) << "and writes it";
}

TEST_F (ProductEditor, ClosingTheTunerWindowIsOneCompleteGestureThatTurnsTheSwitchOff)
{
    startProcessor();
    processor->setTunerEnabled (true);
    openEditor (true);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return editor->getTunerWindow() != nullptr; }));

    // Two ways to close the same window. Each pass expects an open tuner at its start, so the pass
    // ends by switching it on again for the next.
    for (const bool byCloseButton : { false, true })
    {
        SCOPED_TRACE (byCloseButton ? "close button" : "close request");
        auto* window = editor->getTunerWindow();
        ASSERT_NE (window, nullptr);
        // Removes the events of switching the tuner on, so that only the closing is compared with
        // one complete gesture.
        log->clear();
        if (byCloseButton)
            window->getCloseButton().triggerClick();
        else
            window->userTriedToCloseWindow();
        // No message has been pumped since the request, so the window has to be there still.
        // Deleting it at once would destroy the object whose member function is running.
        EXPECT_EQ (editor->getTunerWindow(), window) << "never deleted inside its own handler";

        ASSERT_TRUE (pumpMessagesUntil ([&] { return editor->getTunerWindow() == nullptr; }));
        EXPECT_EQ (log->of (tunerIndex), completeGesture());
        EXPECT_FALSE (tunerIsOn());
        EXPECT_FALSE (panel().getTunerButton().getToggleState()) << "the tuner button goes dark";
        EXPECT_EQ (countTopLevelWindows<TunerWindow>(), 0);

        // Shows that closing leaves the editor able to open the tuner again, and prepares the
        // second pass.
        processor->setTunerEnabled (true);
        ASSERT_TRUE (pumpMessagesUntil ([&] { return editor->getTunerWindow() != nullptr; })) << "it opens again";
    }
}

TEST_F (ProductEditor, TheTunerShowsATestTonesNote)
{
    startProcessor();
    processor->setTunerEnabled (true);
    openEditor (true);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return editor->getTunerWindow() != nullptr; }));
    auto& display = editor->getTunerWindow()->getDisplay();
    EXPECT_EQ (TunerReading::noteText (display.getResult()), "--");

    // A steady A2 through the processor, as the audio thread plays it.
    for (int round = 0; round < 60 && ! display.getResult().hasPitch; ++round)
    {
        // Four blocks of 512 are 2048 samples, about 43 ms at 48000 Hz, so the 60 rounds allow
        // roughly 2.6 seconds of tone. The loop ends as soon as a pitch is found; the sine's phase
        // runs on between calls, so the detector gets one unbroken tone.
        vandrel::test::playSine (*processor, 110.0, 48000.0, 4);
        // Called by hand in place of the display's timer, so the test doesn't depend on how fast
        // real time passes.
        display.tick();
        display.tick();
    }
    ASSERT_TRUE (display.getResult().hasPitch);
    // MIDI note 69 is A at 440 Hz. 110 Hz lies two octaves, or 24 semitones, below it: 69 - 24 =
    // 45, named A2 when note 60 is C4.
    EXPECT_EQ (display.getResult().nearestNote, 45);
    EXPECT_EQ (TunerReading::noteText (display.getResult()), "A2");
    EXPECT_LT (std::abs (display.getResult().cents), 5.0f);
}

TEST_F (ProductEditor, TheCornerResizerZoomsTheEditorAndStoresTheScale)
{
    openEditor (true);
    ASSERT_NE (editor->getResizer(), nullptr);
    auto& resizer = *editor->getResizer();
    // Taken before the drag as the size at scale 1; the width and height checks multiply it by the
    // new scale.
    const auto before = editor->getLocalBounds();
    const auto content = editor->getContent().getLocalBounds();

    // Half the content's size more, in the resizer's own coordinates.
    const juce::Point<float> press (5.0f, 5.0f);
    // Moving by half the content's width and height asks for 1.5 times its size, which is why the
    // scale is expected between 1.4 and 1.6 below. With a content 800 wide, for example, the
    // pointer travels 400 to the right.
    const auto release = press.translated ((float) content.getWidth() / 2.0f, (float) content.getHeight() / 2.0f);
    resizer.mouseDown (syntheticMouseEvent (resizer, press));
    // A smaller drag first, measured from the same press point. The final scale has to come from
    // the last position, not from the two distances added up.
    resizer.mouseDrag (syntheticMouseEvent (resizer, press.translated (40.0f, 20.0f), press, true));
    resizer.mouseDrag (syntheticMouseEvent (resizer, release, press, true));
    resizer.mouseUp (syntheticMouseEvent (resizer, release, press, true));

    const float scale = editor->getScale();
    EXPECT_GT (scale, 1.4f);
    EXPECT_LT (scale, 1.6f);
    EXPECT_NEAR (editor->getWidth(), before.getWidth() * scale, 2.0) << "the whole editor follows";
    EXPECT_NEAR (editor->getHeight(), before.getHeight() * scale, 2.0);
    // The default of 0.0 can't equal the scale, so a value that wasn't stored fails the check.
    EXPECT_FLOAT_EQ ((float) processor->getSettingsFile()->getDoubleValue ("Scale", 0.0), scale) << "kept on release";
    EXPECT_FLOAT_EQ (editor->getToolBar()->getCurrentScale(), scale) << "ticked in the menu";

    // Opened only after the zoom, to see that a new window takes over the scale in force at that
    // moment.
    processor->setTunerEnabled (true);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return editor->getTunerWindow() != nullptr; }));
    EXPECT_NEAR (editor->getTunerWindow()->getDesktopScaleFactor(), scale, 0.01f) << "the tuner opens at the editor's zoom";
}

//==============================================================================
TEST_F (ProductEditor, TheLibraryButtonDoesNothingWhileItsWindowIsOpen)
{
    openEditor (true);
    auto& button = panel().getLibraryFoldersButton();
    button.triggerClick();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return editor->getLibraryPathsWindow() != nullptr; }));
    auto* window = editor->getLibraryPathsWindow();
    EXPECT_TRUE (window->isVisible());

    // Pumping after the second click gives a second window every chance to appear before the
    // pointer and the count are checked.
    button.triggerClick();
    pumpPostedMessages();
    EXPECT_EQ (editor->getLibraryPathsWindow(), window);
    EXPECT_EQ (countTopLevelWindows<LibraryPathsWindow>(), 1);

    window->getOkButton().triggerClick();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return editor->getLibraryPathsWindow() == nullptr; }));
    EXPECT_EQ (countTopLevelWindows<LibraryPathsWindow>(), 0);

    // The OK button has closed the first window; a second one is opened to try the other way out,
    // the window's own close request.
    button.triggerClick();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return editor->getLibraryPathsWindow() != nullptr; }));
    window = editor->getLibraryPathsWindow();
    window->userTriedToCloseWindow();
    // The close request only starts the closing. The window still exists when its handler returns
    // and goes while messages are pumped.
    EXPECT_EQ (editor->getLibraryPathsWindow(), window) << "never deleted inside its own handler";
    EXPECT_TRUE (pumpMessagesUntil ([&] { return editor->getLibraryPathsWindow() == nullptr; }));
}

TEST_F (ProductEditor, AFolderAddedInTheWindowIsStoredAndTheSelectorOffersIt)
{
    vandrel::test::TempLibrary library;
    library.add ({ "amps/" });
    // The model lies one level down because the selector lists only files in sub-folders of a
    // library folder; its folder button shows this "amps".
    vandrel::test::writeGainModel (library.file ("amps/clean.nam"), 0.5f);

    openEditor();
    EXPECT_EQ (panel().getModelSelector().getCurrentFile(), "");
    panel().getLibraryFoldersButton().triggerClick();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return editor->getLibraryPathsWindow() != nullptr; }));
    auto& namEditor = editor->getLibraryPathsWindow()->getNamEditor();

    namEditor.addChosenFolder (library.root);
    EXPECT_FALSE (editor->getMessageBox().isOpen());
    EXPECT_EQ (processor->getSettingsFile()->getValue ("namLibraryRoots"), library.root.getFullPathName());
    // Reads the file itself, because getValue() would give the new folder even if it had reached
    // only the settings in memory.
    const auto onDisk = juce::JSON::parse (processor->getSettingsFile()->getFile().loadFileAsString());
    EXPECT_EQ (onDisk["namLibraryRoots"].toString(), library.root.getFullPathName()) << "written at once";

    EXPECT_EQ (namEditor.getPaths(), std::vector<juce::File> { library.root });

    // Offered, not chosen: the sound changes when the user picks.
    auto& selector = panel().getModelSelector();
    EXPECT_EQ (processor->getAssetStatus (OrbekNAMAudioProcessor::AssetKind::model).requested, juce::File());
    EXPECT_FALSE (processor->getPresetsLibrary().isModified());
    EXPECT_EQ (selector.getFolderButton().getButtonText(), "amps");
    EXPECT_EQ (selector.getAssetButton().getButtonText(), "No model loaded");
    // With no file chosen, Next goes to the first one of the folder, here the only one, clean.nam.
    selector.getNextButton().triggerClick();
    // Waits for the request, which comes before the load has finished. The preset counts as
    // changed only later, hence the separate wait for the flag.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return processor->getAssetStatus (OrbekNAMAudioProcessor::AssetKind::model).requested == library.file ("amps/clean.nam"); }));
    EXPECT_EQ (selector.getCurrentFile(), library.path ("amps/clean.nam"));
    EXPECT_TRUE (pumpMessagesUntil ([&] { return processor->getPresetsLibrary().isModified(); })) << "once it plays";
}

TEST_F (ProductEditor, WhenTheSettingsCantBeWrittenAFolderChangeWarnsAndKeepsTheList)
{
    // A folder where the settings file belongs: nothing can be written there.
    ASSERT_TRUE (dataFolder().getChildFile ("Vandrel.cfg").createDirectory().wasOk());
    vandrel::test::TempLibrary library;
    library.add ({ "amps/" });
    vandrel::test::writeGainModel (library.file ("amps/clean.nam"), 0.5f);

    openEditor (true);
    panel().getLibraryFoldersButton().triggerClick();
    expectFolderRefused (library.root);

    // Closing the editor with the box open takes the box along.
    editor.reset();
    EXPECT_TRUE (pumpMessagesUntil ([&] { return nothingLeftOnTheDesktop(); }));
}

TEST_F (ProductEditor, AFolderWhoseNameHoldsALineBreakWarnsAndIsNotStored)
{
    vandrel::test::TempLibrary library;
    const auto folder = library.root.getChildFile ("two\nlines");
    // Creates the parent folder with the line break in its name as well. The folder holds a valid
    // model in a proper sub-folder, so its name is the only reason to refuse it.
    ASSERT_TRUE (folder.getChildFile ("amps").createDirectory().wasOk());
    vandrel::test::writeGainModel (folder.getChildFile ("amps/clean.nam"), 0.5f);

    openEditor (true);
    panel().getLibraryFoldersButton().triggerClick();
    expectFolderRefused (folder);
}

TEST_F (ProductEditor, AStateRestoredOnAHostThreadReachesTheToolBarOnTheMessageThread)
{
    startProcessor();
    auto& presets = processor->getPresetsLibrary();
    juce::MemoryBlock modifiedState, cleanState;
    // The two states differ in the modified flag alone, so the preset's name stays the same and
    // the star in the tool bar tells which of them was shown last.
    presets.setModified (true);
    processor->getStateInformation (modifiedState);
    presets.setModified (false);
    processor->getStateInformation (cleanState);

    openEditor (true);
    auto& bar = *editor->getToolBar();
    const auto name = presets.getCurrentPreset().name;
    ASSERT_EQ (bar.getPresetButton().getButtonText(), name);

    // Atomic because the callback counts whatever thread it is called on, and a call from the host
    // thread is exactly what it has to notice.
    std::atomic<int> shown { 0 }, shownElsewhere { 0 };
    bar.onPresetStateShown = [&] {
        ++shown;
        if (! juce::MessageManager::getInstance()->isThisTheMessageThread())
            ++shownElsewhere;
    };

    // Restored again and again while the message loop paints, as a host may
    // while the editor is open; the last state has the preset modified.
    std::atomic<bool> restored { false };
    std::thread host ([&] {
        // The count is odd on purpose: i runs from 0 to 20 and even numbers use modifiedState, so
        // the last restore, i = 20, leaves the preset modified.
        for (int i = 0; i < 21; ++i)
        {
            const auto& state = i % 2 == 0 ? modifiedState : cleanState;
            processor->setStateInformation (state.getData(), (int) state.getSize());
        }
        restored = true;
    });
    // The message loop has to run while the other thread restores, for the two to overlap. Joining
    // straight away would block it until all restores were over.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return restored.load(); }, 30000ms));
    host.join();
    EXPECT_TRUE (presets.isModified());
    EXPECT_TRUE (pumpMessagesUntil ([&] { return bar.getPresetButton().getButtonText() == name + " *"; }, 10000ms))
        << bar.getPresetButton().getButtonText();
    // Delivers updates still queued from earlier restores; one of them showing an outdated state
    // would take the star away again.
    pumpPostedMessages();
    EXPECT_EQ (bar.getPresetButton().getButtonText(), name + " *") << "the last state's word stands";
    EXPECT_GT (shown.load(), 0);
    EXPECT_EQ (shownElsewhere.load(), 0) << "the bar was touched on the host's thread";
    // The callback refers to local counters, while the tool bar lives on until TearDown. It has to
    // be removed before they go out of scope.
    bar.onPresetStateShown = nullptr;
}

/** One selector's side of the processor, for cases run on both. */
struct LoadSide
{
    const char* name;
    // The names of good, broken and other have to sort in this order: the tests press Next on the
    // good file to reach the broken one, and take the other from the third place in the menu.
    const char* good;
    const char* broken;
    const char* brokenContent;
    const char* other;
    // Pointers to members let one test body run on either selector: this one picks the panel's
    // selector, the next the processor's function that loads a file.
    AssetSelector& (MainComponent::*selector)() noexcept;
    void (OrbekNAMAudioProcessor::*request)(const juce::File&);
    OrbekNAMAudioProcessor::AssetKind kind;
    const char* noFileText;
};

void PrintTo (const LoadSide& side, std::ostream* os)
{
    *os << side.name;
}

// Each broken file has the right extension but unusable content, so it is listed like the others
// and fails only when loaded. The model's JSON stops in the middle of a string, and the cabinet is
// plain text instead of WAV data.
const LoadSide loadSides[] = {
    { "model", "amps/good.nam", "amps/truncated.nam", R"({"version":"0.5.4","architecture":"Line)", "amps/zz clean.nam",
      &MainComponent::getModelSelector, &OrbekNAMAudioProcessor::setModelFile, OrbekNAMAudioProcessor::AssetKind::model,
      "No model loaded" },
    { "cabinet", "cabs/good.wav", "cabs/song.wav", "ID3 this is an MP3, named .wav", "cabs/zz open back.wav",
      &MainComponent::getIrSelector, &OrbekNAMAudioProcessor::setImpulseResponseFile,
      OrbekNAMAudioProcessor::AssetKind::impulseResponse, "No cabinet loaded" },
};

// Runs each test once per selector, on a library with two files that load and, between them, one
// that doesn't. The processor exists after SetUp but the editor doesn't, so a test can load a file
// first and then open the editor on it.
class LoadFailures : public ProductEditor, public ::testing::WithParamInterface<LoadSide>
{
protected:
    void SetUp() override
    {
        ProductEditor::SetUp();
        library.add ({ "amps/", "cabs/" });
        vandrel::test::writeGainModel (library.file ("amps/good.nam"), 0.5f);
        vandrel::test::writeGainModel (library.file ("amps/zz clean.nam"), 0.7f);
        for (const char* cabinet : { "cabs/good.wav", "cabs/zz open back.wav" })
            vandrel::test::writeWav (library.file (cabinet), { { 1.0f, 0.5f, 0.25f } }, 48000.0);
        library.file (GetParam().broken).replaceWithText (GetParam().brokenContent);
        // Started here because the library roots go into this processor's settings, and they have
        // to be there before an editor reads them.
        startProcessor();
        setLibraryRoots ("namLibraryRoots", library.root);
        setLibraryRoots ("irLibraryRoots", library.root);
    }

    AssetSelector& selector() { return (panel().*GetParam().selector)(); }
    // What really plays, as opposed to what was asked for; the two differ while a file loads and
    // after it has failed.
    juce::File loaded() { return processor->getAssetStatus (GetParam().kind).loaded; }

    vandrel::test::TempLibrary library;
};

TEST_P (LoadFailures, APickThatFailsIsSaidSoAndTheSelectorStaysOnIt)
{
    (processor.get()->*GetParam().request) (library.file (GetParam().good));
    // Loading happens on another thread. The file has to be ready before the block below is
    // played, or that block would have nothing new to take up.
    ASSERT_TRUE (vandrel::test::waitForLoads (*processor));
    vandrel::test::playSine (*processor, 110.0, 48000.0, 1); // takes it up: it plays
    openEditor();
    ASSERT_EQ (selector().getCurrentFile(), library.path (GetParam().good));
    EXPECT_TRUE (panel().getLoadNotice().getMessages().isEmpty());
    // Starts from a clean flag, so that a modified preset later on can only come from the picks.
    processor->getPresetsLibrary().setModified (false);

    // Chosen: shown at once, while it loads.
    selector().getNextButton().onClick();
    EXPECT_EQ (selector().getCurrentFile(), library.path (GetParam().broken));

    // Failed: still shown, marked, while the previous file plays on and the
    // notice names the failed one.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! panel().getLoadNotice().getMessages().isEmpty(); }, 30000ms));
    pumpPostedMessages(); // the selector's own rescan has run as well
    EXPECT_EQ (selector().getCurrentFile(), library.path (GetParam().broken));
    EXPECT_TRUE (selector().isShowingFailedFile());
    EXPECT_EQ (loaded(), library.file (GetParam().good)) << "the previous file still plays";
    const auto messages = panel().getLoadNotice().getMessages();
    // Ends the test if the count is wrong, as messages[0] is read next.
    ASSERT_EQ (messages.size(), 1);
    EXPECT_TRUE (messages[0].contains (juce::File (GetParam().broken).getFileName())) << messages[0];
    EXPECT_FALSE (processor->getPresetsLibrary().isModified()) << "nothing that plays changed";

    // Both arrows go on from the failed file.
    EXPECT_TRUE (selector().getPreviousButton().isEnabled());
    // The broken file is the second of three, so there is a neighbour on each side. A selector
    // that had lost its place could not offer both.
    EXPECT_TRUE (selector().getNextButton().isEnabled());

    // A file that loads takes the notice and the mark away, and flags the preset.
    const auto menu = selector().createAssetMenu();
    // Items follow the sorted files: 0 is the good one, 1 the broken one, 2 the other. The tick
    // has to be on 1 although 0 is what plays.
    ASSERT_EQ (menu.getItems().size(), 3u);
    EXPECT_TRUE (menu.getItems()[1].isTicked) << "the menu, too, is at the failed file";
    menu.getItems()[2].action();
    EXPECT_TRUE (pumpMessagesUntil ([&] { return panel().getLoadNotice().getMessages().isEmpty(); }, 30000ms));
    // The notice and the load are waited for separately, since the notice may clear when the new
    // request starts, before the file has loaded.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return loaded() == library.file (GetParam().other); }, 30000ms));
    EXPECT_TRUE (pumpMessagesUntil ([&] { return processor->getPresetsLibrary().isModified(); }));
    EXPECT_EQ (selector().getCurrentFile(), library.path (GetParam().other));
    EXPECT_FALSE (selector().isShowingFailedFile());
}

TEST_P (LoadFailures, AFolderWhoseFirstFileIsBrokenCanBeEnteredAndEveryFileReached)
{
    const auto extension = juce::File (GetParam().good).getFileExtension();
    const auto folder = library.root.getChildFile ("Broken");
    // The letters a, b and c fix the order in the folder, so the broken file is the one loaded on
    // entering it. The extension comes from the tested side, so that selector lists them.
    const auto first = folder.getChildFile ("a broken" + extension);
    const auto second = folder.getChildFile ("b sound" + extension);
    const auto third = folder.getChildFile ("c sound" + extension);
    ASSERT_TRUE (folder.createDirectory().wasOk());
    ASSERT_TRUE (first.replaceWithText (GetParam().brokenContent));
    ASSERT_TRUE (library.file (GetParam().good).copyFileTo (second));
    ASSERT_TRUE (library.file (GetParam().other).copyFileTo (third));

    (processor.get()->*GetParam().request) (library.file (GetParam().good));
    ASSERT_TRUE (vandrel::test::waitForLoads (*processor));
    vandrel::test::playSine (*processor, 110.0, 48000.0, 1);
    openEditor();
    processor->getPresetsLibrary().setModified (false);

    // The folder menu's "Broken" loads its first file, which fails.
    const auto& items = selector().getFolderMenuItems();
    // Folder items carry the folder's full path as their id, so the search doesn't depend on their
    // order or their labels.
    const auto item = std::find_if (items.begin(), items.end(), [&] (const auto& i) {
        return i.id == folder.getFullPathName();
    });
    ASSERT_NE (item, items.end());
    item->action();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! panel().getLoadNotice().getMessages().isEmpty(); }, 30000ms));
    pumpPostedMessages();
    // The playing file lies in another folder, so falling back to it would also take the user out
    // of "Broken", and the working files there could not be reached.
    EXPECT_EQ (selector().getFolderButton().getButtonText(), "Broken") << "the selector stays where the user went";
    EXPECT_EQ (selector().getCurrentFile(), first.getFullPathName());
    EXPECT_TRUE (selector().isShowingFailedFile());
    EXPECT_EQ (loaded(), library.file (GetParam().good));
    EXPECT_FALSE (processor->getPresetsLibrary().isModified());

    // The arrow reaches the next file of that folder, the menu the last.
    selector().getNextButton().onClick();
    EXPECT_TRUE (pumpMessagesUntil ([&] { return loaded() == second; }, 30000ms));
    EXPECT_TRUE (pumpMessagesUntil ([&] { return processor->getPresetsLibrary().isModified(); }));
    const auto menu = selector().createAssetMenu();
    // All three files are listed, the broken one included; index 2 is the one starting with c.
    ASSERT_EQ (menu.getItems().size(), 3u);
    menu.getItems()[2].action();
    EXPECT_TRUE (pumpMessagesUntil ([&] { return loaded() == third; }, 30000ms));
    EXPECT_EQ (selector().getCurrentFile(), third.getFullPathName());
    EXPECT_TRUE (panel().getLoadNotice().getMessages().isEmpty());
}

TEST_P (LoadFailures, APickThatFailsLeavesThePresetFlagAsItWas)
{
    (processor.get()->*GetParam().request) (library.file (GetParam().good));
    ASSERT_TRUE (vandrel::test::waitForLoads (*processor));
    vandrel::test::playSine (*processor, 110.0, 48000.0, 1);
    openEditor (true);
    auto& presets = processor->getPresetsLibrary();
    auto& bar = *editor->getToolBar();
    presets.setModified (false);
    const auto name = presets.getCurrentPreset().name;
    // The checks inside leave only the lambda when they fail. setCurrentFile puts the selector on
    // the good file first, so that Next leads to the broken one wherever the selector was before.
    const auto failedPick = [&] {
        // From the good file to the broken one next to it.
        selector().setCurrentFile (library.path (GetParam().good));
        selector().getNextButton().onClick();
        ASSERT_TRUE (pumpMessagesUntil ([&] { return selector().isShowingFailedFile(); }, 30000ms));
        pumpPostedMessages();
    };
    const auto savedFlag = [&] {
        juce::MemoryBlock state;
        processor->getStateInformation (state);
        // The flag as a host would store it: the state is JSON text, and a flag that differed from
        // isModified() would come back wrong when the project is loaded.
        return juce::JSON::parse (state.toString())["modifiedPreset"];
    };

    failedPick();
    EXPECT_FALSE (presets.isModified());
    EXPECT_FALSE (static_cast<bool> (savedFlag())) << "the saved state says nothing changed";
    // Lets timers run for 100 ms before the label is read, since a star that came late would
    // otherwise go unnoticed.
    EXPECT_TRUE (vandrel::test::pumpUntilTimersRan (100ms));
    EXPECT_EQ (bar.getPresetButton().getButtonText(), name);

    // An edit made while the pick loads (what a knob turn does) stays.
    selector().setCurrentFile (library.path (GetParam().good));
    selector().getNextButton().onClick();
    // Set before any message is pumped, so the editor learns of the failure only after the edit.
    // Handling the failure must not put the flag back to what it was at the time of the pick.
    presets.setModified (true);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return selector().isShowingFailedFile(); }, 30000ms));
    pumpPostedMessages();
    EXPECT_TRUE (presets.isModified());
    EXPECT_TRUE (static_cast<bool> (savedFlag()));
    EXPECT_TRUE (pumpMessagesUntil ([&] { return bar.getPresetButton().getButtonText() == name + " *"; }));
}

TEST_P (LoadFailures, AtStartASavedFileThatIsGoneShowsNoFileAndSaysWhich)
{
    const auto gone = library.file (GetParam().good);
    (processor.get()->*GetParam().request) (gone);
    // Taken right after the request, without waiting for the load, because the state records which
    // file was asked for.
    juce::MemoryBlock state;
    processor->getStateInformation (state);
    // The log goes first because its destructor still uses the processor. Both are replaced by
    // startProcessor() below, as when a project is opened again in a new session.
    log.reset();
    processor.reset();
    // Deleted between saving and restoring: the state keeps the path of a file that no longer
    // exists.
    ASSERT_TRUE (gone.deleteFile());

    startProcessor();
    processor->setStateInformation (state.getData(), (int) state.getSize());
    // The load has to have failed before the editor opens, so the notice comes from the
    // processor's status and not from an event the editor saw.
    ASSERT_TRUE (vandrel::test::waitForLoads (*processor));
    openEditor();

    EXPECT_EQ (selector().getCurrentFile(), "");
    EXPECT_EQ (selector().getAssetButton().getButtonText(), GetParam().noFileText) << "not the saved file's name";
    const auto messages = panel().getLoadNotice().getMessages();
    ASSERT_EQ (messages.size(), 1);
    EXPECT_TRUE (messages[0].contains (gone.getFileName())) << messages[0];
    EXPECT_FALSE (processor->getPresetsLibrary().isModified()) << "opening changed nothing";
}

INSTANTIATE_TEST_SUITE_P (BothSelectors, LoadFailures, ::testing::ValuesIn (loadSides),
                          [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
/** A library of links to two of the shared models and the two shared
    cabinets; the data itself stays where it is. */
class SharedLibrary : public ProductEditor
{
protected:
    void SetUp() override
    {
        // Runs before the check for shared data: when a file isn't there the skip returns from
        // this function, but TearDown still runs and needs the base set up.
        ProductEditor::SetUp();
        for (const char* name : { "nam/models/lstm.nam", "nam/models/wavenet.nam", "ir/cabinet-a.wav", "ir/cabinet-b.wav" })
            if (vandrel::test::sharedDataFile (name).empty())
                GTEST_SKIP() << "shared test data '" << name << "' not found beside the project";

        const auto shared = juce::File (vandrel::test::sharedDataDir().string());
        library.add ({ "amps/", "cabs/" });
        // On each side the names sort in the order used here, lstm before wavenet and cabinet-a
        // before cabinet-b, so Next leads from the first to the second.
        ASSERT_TRUE (library.link ("amps/lstm.nam", shared.getChildFile ("nam/models/lstm.nam").getFullPathName()));
        ASSERT_TRUE (library.link ("amps/wavenet.nam", shared.getChildFile ("nam/models/wavenet.nam").getFullPathName()));
        ASSERT_TRUE (library.link ("cabs/cabinet-a.wav", shared.getChildFile ("ir/cabinet-a.wav").getFullPathName()));
        ASSERT_TRUE (library.link ("cabs/cabinet-b.wav", shared.getChildFile ("ir/cabinet-b.wav").getFullPathName()));

        startProcessor();
        // Only files in sub-folders of a library folder are listed.
        setLibraryRoots ("namLibraryRoots", library.root);
        setLibraryRoots ("irLibraryRoots", library.root);
    }

    /** Counts what the selectors report from now on, still passing it on. */
    void countReports()
    {
        // Needs an open editor. The callback in place is copied into the capture before the new
        // one is assigned, so a report is counted and then handled as usual. The fixture outlives
        // the editor, so capturing this is sound.
        for (auto* selector : { &panel().getModelSelector(), &panel().getIrSelector() })
            selector->onFileSelected = [this, original = selector->onFileSelected] (const juce::File& file) {
                ++reports;
                original (file);
            };
    }

    vandrel::test::TempLibrary library;
    int reports = 0;
};

TEST_F (SharedLibrary, OpeningWithNothingLoadedChoosesNothing)
{
    openEditor();
    // The library has files to offer, so an editor that selected the first one by itself would
    // leave a request here.
    EXPECT_EQ (processor->getAssetStatus (OrbekNAMAudioProcessor::AssetKind::model).requested, juce::File());
    EXPECT_EQ (processor->getAssetStatus (OrbekNAMAudioProcessor::AssetKind::impulseResponse).requested, juce::File());
    EXPECT_FALSE (processor->getPresetsLibrary().isModified());
    EXPECT_EQ (panel().getModelSelector().getAssetButton().getButtonText(), "No model loaded");
    EXPECT_EQ (panel().getIrSelector().getAssetButton().getButtonText(), "No cabinet loaded");
    EXPECT_TRUE (panel().getLoadNotice().getMessages().isEmpty());
}

TEST_F (SharedLibrary, AFileOutsideTheLibraryIsShownAsItIsAndKept)
{
    vandrel::test::TempLibrary elsewhere ({ "Downloads/" });
    // A valid model in a folder that isn't among the library roots, so only its location sets it
    // apart.
    const auto outside = vandrel::test::writeGainModel (elsewhere.file ("Downloads/loose.nam"), 0.5f);
    processor->setModelFile (outside);
    processor->setImpulseResponseFile (library.file ("cabs/cabinet-b.wav"));
    openEditor();
    // Guards against the selector replacing a file it can't find in its list by one that is there,
    // which would alter the sound merely by opening the editor.
    EXPECT_EQ (processor->getAssetStatus (OrbekNAMAudioProcessor::AssetKind::model).requested, outside) << "viewing changes nothing";
    EXPECT_EQ (processor->getAssetStatus (OrbekNAMAudioProcessor::AssetKind::impulseResponse).requested, library.file ("cabs/cabinet-b.wav"));
    EXPECT_FALSE (processor->getPresetsLibrary().isModified());

    auto& selector = panel().getModelSelector();
    EXPECT_TRUE (selector.isShowingOutsideFile());
    EXPECT_EQ (selector.getFolderButton().getButtonText(), "Downloads");
    EXPECT_EQ (selector.getAssetButton().getButtonText(), "loose");
    EXPECT_EQ (panel().getIrSelector().getCurrentFile(), library.path ("cabs/cabinet-b.wav"));
}

TEST_F (SharedLibrary, FilesInsideTheLibraryOpenWithoutFlaggingThePreset)
{
    processor->setModelFile (library.file ("amps/wavenet.nam"));
    processor->setImpulseResponseFile (library.file ("cabs/cabinet-b.wav"));
    openEditor();
    EXPECT_EQ (panel().getIrSelector().getCurrentFile(), library.path ("cabs/cabinet-b.wav"));
    // Opening puts both selectors on a file; doing so must not pass for a pick by the user.
    EXPECT_FALSE (processor->getPresetsLibrary().isModified());
}

TEST_F (SharedLibrary, PickingAModelLoadsItAndFlagsThePreset)
{
    processor->setModelFile (library.file ("amps/lstm.nam"));
    processor->setImpulseResponseFile (library.file ("cabs/cabinet-a.wav"));
    openEditor();
    // The setup may have touched the flag, so it is cleared before the click whose effect is
    // tested.
    processor->getPresetsLibrary().setModified (false);

    panel().getModelSelector().getNextButton().triggerClick();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return processor->getAssetStatus (OrbekNAMAudioProcessor::AssetKind::model).requested == library.file ("amps/wavenet.nam"); }));
    EXPECT_TRUE (pumpMessagesUntil ([&] { return processor->getPresetsLibrary().isModified(); })) << "once it plays";
    EXPECT_EQ (panel().getModelSelector().getCurrentFile(), library.path ("amps/wavenet.nam"));

    panel().getIrSelector().getNextButton().triggerClick();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return processor->getAssetStatus (OrbekNAMAudioProcessor::AssetKind::impulseResponse).requested == library.file ("cabs/cabinet-b.wav"); }));

    // Waits for both loader results, so that the single block played next finds both files ready
    // to take up.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! processor->getAssetStatus (OrbekNAMAudioProcessor::AssetKind::model).loading && ! processor->getAssetStatus (OrbekNAMAudioProcessor::AssetKind::impulseResponse).loading; }));
    vandrel::test::playSine (*processor, 110.0, 48000.0, 1);
    EXPECT_EQ (processor->getAssetStatus (OrbekNAMAudioProcessor::AssetKind::model).loaded, library.file ("amps/wavenet.nam")) << "a loader thread loads it";
    EXPECT_EQ (processor->getAssetStatus (OrbekNAMAudioProcessor::AssetKind::impulseResponse).loaded, library.file ("cabs/cabinet-b.wav"));
}

TEST_F (SharedLibrary, APresetOrARestoredStateShowsItsFilesWithoutReportingThem)
{
    processor->setModelFile (library.file ("amps/lstm.nam"));
    processor->setImpulseResponseFile (library.file ("cabs/cabinet-a.wav"));
    openEditor();
    vandrel::test::playSine (*processor, 110.0, 48000.0, 1); // lstm and cabinet-a play
    juce::MemoryBlock state;
    // Keeps lstm and cabinet-a, the pair the restore further down has to bring back after the
    // preset has changed both.
    processor->getStateInformation (state);
    processor->getPresetsLibrary().setModified (false);
    // Counting starts after the editor has opened, so only what the preset and the restore cause
    // is included.
    countReports();

    // A preset's files, as the presets library hands them over.
    processor->applyExtraPresetData ({ "modelFile", library.path ("amps/wavenet.nam"), "irFile", library.path ("cabs/cabinet-b.wav") });
    // No pumping in between: the preset was applied on the message thread, so the selectors have
    // to follow at once.
    EXPECT_EQ (panel().getModelSelector().getCurrentFile(), library.path ("amps/wavenet.nam"));
    EXPECT_EQ (panel().getIrSelector().getCurrentFile(), library.path ("cabs/cabinet-b.wav"));
    // A file reported back would be treated as the user's pick, and the preset just loaded would
    // count as modified.
    EXPECT_EQ (reports, 0) << "shown, not reported back";
    EXPECT_FALSE (processor->getPresetsLibrary().isModified());
    vandrel::test::playSine (*processor, 110.0, 48000.0, 1);

    // The state restored by a host on a thread of its own.
    std::thread ([&] { processor->setStateInformation (state.getData(), (int) state.getSize()); }).join();
    // This change came from another thread and reaches the selectors through the message loop,
    // hence the wait.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return panel().getModelSelector().getCurrentFile() == library.path ("amps/lstm.nam"); }));
    EXPECT_EQ (panel().getIrSelector().getCurrentFile(), library.path ("cabs/cabinet-a.wav"));
    EXPECT_EQ (reports, 0);

    // A preset whose model lies outside the library: its file, not the previous name.
    vandrel::test::TempLibrary elsewhere ({ "Friends/" });
    const auto outside = vandrel::test::writeGainModel (elsewhere.file ("Friends/rig.nam"), 0.5f);
    // The names are given as key and value in turn. The cabinet stays the same, so the model's
    // selector is the one that has to move.
    processor->applyExtraPresetData ({ "modelFile", outside.getFullPathName(), "irFile", library.path ("cabs/cabinet-a.wav") });
    EXPECT_TRUE (pumpMessagesUntil ([&] { return panel().getModelSelector().getAssetButton().getButtonText() == "rig"; }));
    EXPECT_EQ (panel().getModelSelector().getFolderButton().getButtonText(), "Friends");
    EXPECT_EQ (reports, 0);
    EXPECT_EQ (processor->getAssetStatus (OrbekNAMAudioProcessor::AssetKind::model).requested, outside);
}

//==============================================================================
struct OpenThing
{
    const char* name;
    // Starts the opening only; most of these go through triggerClick(), so the test pumps until
    // something new is on the desktop.
    std::function<void (OrbekNAMAudioProcessorEditor&)> open;
    /** Right before the editor goes, with no message loop in between. */
    std::function<void (OrbekNAMAudioProcessorEditor&)> lastMoment = {};
};

void PrintTo (const OpenThing& thing, std::ostream* os)
{
    *os << thing.name;
}

class ClosingTheEditor : public SharedLibrary, public ::testing::WithParamInterface<OpenThing>
{
};

TEST_P (ClosingTheEditor, LeavesNothingBehind)
{
    // The tuner is open in every case, so each one closes the editor with at least two windows to
    // clean up.
    processor->setTunerEnabled (true);
    openEditor (true);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return editor->getTunerWindow() != nullptr; }));
    // Taken with the editor and the tuner already open, so any further component proves that the
    // case's own window or menu has appeared.
    const int withEditor = juce::Desktop::getInstance().getNumComponents();

    GetParam().open (*editor);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return juce::Desktop::getInstance().getNumComponents() > withEditor; }))
        << "it opened";
    pumpPostedMessages();

    // Forgets the tuner's switching on, so the gestures checked at the end are those of closing.
    log->clear();
    // An empty std::function tests false; of the cases below only windowsClosing sets this.
    if (GetParam().lastMoment)
        GetParam().lastMoment (*editor);
    editor.reset();
    // Checked before pumping: the switch has to be off as soon as the editor is destroyed, since a
    // host may run no further messages for it.
    EXPECT_FALSE (tunerIsOn()) << "closing the editor turns the tuner off";
    EXPECT_TRUE (pumpMessagesUntil ([&] { return nothingLeftOnTheDesktop(); }))
        << juce::Desktop::getInstance().getNumComponents() << " desktop components, " << desktopComponentsBefore
        << " before";
    // A callback still queued for the deleted editor would run now, while the test can notice it.
    pumpPostedMessages(); // nothing posted meanwhile reaches a dead editor
    EXPECT_TRUE (nothingLeftOnTheDesktop());
    // Pairing is checked instead of one exact gesture, because the tuner's own close request in
    // windowsClosing may add events to those of the editor's closing.
    EXPECT_TRUE (gesturesArePaired (log->of (tunerIndex))) << "a host would keep the switch in a gesture";
    EXPECT_FALSE (tunerIsOn());
}

INSTANTIATE_TEST_SUITE_P (
    WithOpen, ClosingTheEditor,
    ::testing::Values (
        OpenThing { "libraryWindow", [] (OrbekNAMAudioProcessorEditor& e) { e.getProductMainComponent()->getLibraryFoldersButton().triggerClick(); } },
        OpenThing { "folderMenu", [] (OrbekNAMAudioProcessorEditor& e) { e.getProductMainComponent()->getModelSelector().getFolderButton().triggerClick(); } },
        OpenThing { "assetMenu", [] (OrbekNAMAudioProcessorEditor& e) { e.getProductMainComponent()->getIrSelector().getAssetButton().triggerClick(); } },
        OpenThing { "toolBarMenu", [] (OrbekNAMAudioProcessorEditor& e) { e.getToolBar()->getMenuButton().triggerClick(); } },
        OpenThing { "aboutWindow", [] (OrbekNAMAudioProcessorEditor& e) { e.showAboutWindow(); } },
        OpenThing { "windowsClosing",
                    [] (OrbekNAMAudioProcessorEditor& e) { e.getProductMainComponent()->getLibraryFoldersButton().triggerClick(); },
                    [] (OrbekNAMAudioProcessorEditor& e) {
                        // Both closes are still on their way through the message loop.
                        e.getTunerWindow()->userTriedToCloseWindow();
                        // Neither request has been carried out when the test destroys the editor
                        // in its next statement, so the windows go with the editor and the pending
                        // closes then find them gone.
                        e.getLibraryPathsWindow()->userTriedToCloseWindow();
                    } }),
    [] (const auto& info) { return std::string (info.param.name); });
} // namespace
