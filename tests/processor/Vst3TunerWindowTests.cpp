// The tuner window of the built Vandrel.vst3 in JUCE's own VST3 hosting, as
// a validator and a host's generic controls drive it: views made only to be
// dropped open nothing (and so leave the switch alone), and the switch,
// however it was set, opens the window once an editor shows.

#include "tests/processor/FreshUserFolders.h"
#include "tests/processor/Vst3TestHost.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xlibint.h>

#include <atomic>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace
{
/** Records every X error of the other connections in the process (host and
    plug-in) instead of letting Xlib's default handler end it. Errors of the
    watcher's own connection are its own business: a window it asks about
    may be gone. */
class XErrorRecorder
{
public:
    explicit XErrorRecorder (Display* ownDisplay)
    {
        ignored = ownDisplay;
        errors = 0;
        previous = XSetErrorHandler (&record);
    }

    ~XErrorRecorder() { XSetErrorHandler (previous); }

    /** Whether errors still come here: a window system set up after this
        would have put its own handler in. */
    bool stillInstalled() const
    {
        auto* current = XSetErrorHandler (&record);
        return current == &record;
    }

    int count() const { return errors.load(); }
    std::string last() const { return lastText; }

private:
    static int record (Display* display, XErrorEvent* event)
    {
        if (display == ignored)
            return 0;
        ++errors;
        char text[256] = {};
        XGetErrorText (display, event->error_code, text, sizeof (text));
        lastText = std::string (text) + " (request " + std::to_string (event->request_code) + ", resource "
                   + std::to_string (event->resourceid) + ")";
        return 0;
    }

    static inline Display* ignored = nullptr;
    static inline std::atomic<int> errors { 0 };
    static inline std::string lastText;
    XErrorHandler previous = nullptr;
};

/** Watches the X server's top-level windows on a connection of its own and
    keeps those made by clients other than the host: the plug-in's windows.
    The plug-in's editor lives inside the host's window, so its only
    top-level window is the tuner. Message thread. */
class PluginWindowWatch
{
public:
    PluginWindowWatch()
    {
        display = XOpenDisplay (nullptr);
        if (display != nullptr)
        {
            XSelectInput (display, DefaultRootWindow (display), SubstructureNotifyMask);
            // The pointer away in the screen's far corner: hovering the
            // editor would open value bubbles and tooltips, windows too.
            XWarpPointer (display, None, DefaultRootWindow (display), 0, 0, 0, 0,
                          DisplayWidth (display, DefaultScreen (display)) - 1,
                          DisplayHeight (display, DefaultScreen (display)) - 1);
            XSync (display, False);
        }
    }

    ~PluginWindowWatch()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

    Display* getDisplay() const { return display; }

    /** Windows of the host's connection are not the plug-in's. */
    void setHostWindow (void* handle) { hostClient = clientOf ((Window) (juce::pointer_sized_uint) handle); }

    /** Reads what the server has said so far. */
    void update()
    {
        XSync (display, False);
        while (XPending (display) > 0)
        {
            XEvent event;
            XNextEvent (display, &event);
            // The window system's own helper windows are never mapped.
            if (event.type == MapNotify && isPluginWindow (event.xmap.window))
                mapped.push_back (event.xmap.window);
            if (event.type == DestroyNotify)
                destroyed.insert (event.xdestroywindow.window);
        }
    }

    int windowsShown() const { return (int) mapped.size(); }

    /** The screen bounds of the plug-in's latest window while it shows. */
    std::optional<juce::Rectangle<int>> latestShowingBounds() const
    {
        if (mapped.empty() || destroyed.count (mapped.back()) != 0)
            return std::nullopt;
        XWindowAttributes attributes {};
        if (XGetWindowAttributes (display, mapped.back(), &attributes) == 0 || attributes.map_state != IsViewable)
            return std::nullopt;
        int x = 0, y = 0;
        Window child = 0;
        XTranslateCoordinates (display, mapped.back(), DefaultRootWindow (display), 0, 0, &x, &y, &child);
        return juce::Rectangle<int> (x, y, attributes.width, attributes.height);
    }

private:
    unsigned long clientOf (Window window) const
    {
        // Every client's ids share its base; the server gives all one mask.
        return window & ~reinterpret_cast<struct _XDisplay*> (display)->resource_mask;
    }

    bool isPluginWindow (Window window) const
    {
        const auto client = clientOf (window);
        // This connection makes no windows of its own.
        return client != hostClient && client != clientOf (DefaultRootWindow (display));
    }

    Display* display = nullptr;
    unsigned long hostClient = 0;
    std::vector<Window> mapped;
    std::set<Window> destroyed;
};

class Vst3TunerWindow : public vandrel::test::FreshUserFolders
{
protected:
    void SetUp() override
    {
        FreshUserFolders::SetUp();
        if (std::getenv ("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs an X display (run under xvfb-run)";
        plugin = vandrel::test::loadBuiltPlugin (48000.0, 256);
        ASSERT_NE (plugin, nullptr);
        plugin->prepareToPlay (48000.0, 256);
        for (auto* parameter : plugin->getParameters())
            if (parameter->getName (32) == "Tuner")
                tuner = parameter;
        ASSERT_NE (tuner, nullptr);

        ASSERT_NE (watch.getDisplay(), nullptr);
        // The host's and the plug-in's window systems are up (each put its
        // handler in) before errors are recorded here.
        juce::Desktop::getInstance().getDisplays();
        hostWindow = makeHostWindow();
        watch.setHostWindow (hostWindow->getWindowHandle());
        errors.emplace (watch.getDisplay());
    }

    void TearDown() override
    {
        editor.reset();
        hostWindow.reset();
        if (errors.has_value())
        {
            EXPECT_TRUE (errors->stillInstalled()) << "X errors went elsewhere during the test";
            errors.reset();
        }
        if (plugin != nullptr)
            plugin->releaseResources();
        plugin.reset();
        FreshUserFolders::TearDown();
    }

    /** The host window editors are shown in, away from the screen's centre
        so that a window centred on the editor is told from one centred on
        the screen. */
    static std::unique_ptr<juce::Component> makeHostWindow()
    {
        auto window = std::make_unique<juce::Component>();
        window->setBounds (40, 40, 900, 700);
        window->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        window->setVisible (true);
        return window;
    }

    /** The switch set from the host, as automation or generic controls do:
        the change reaches the plug-in with the next block. */
    void setTunerFromHost (bool on)
    {
        tuner->setValueNotifyingHost (on ? 1.0f : 0.0f);
        juce::AudioBuffer<float> buffer (2, 256);
        buffer.clear();
        juce::MidiBuffer midi;
        plugin->processBlock (buffer, midi);
    }

    /** An editor of the plug-in, made but not on the desktop yet. */
    void createEditor()
    {
        editor.reset (plugin->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
    }

    void showEditor()
    {
        hostWindow->addAndMakeVisible (*editor);
        editor->setTopLeftPosition (0, 0);
    }

    /** Waits until the plug-in shows a window, and checks that it is centred
        on the editor and the only one it showed since the test began. */
    void expectOneTunerWindowCentredOnTheEditor()
    {
        std::optional<juce::Rectangle<int>> bounds;
        const bool shown = vandrel::test::pumpMessagesUntil ([&] {
            watch.update();
            bounds = watch.latestShowingBounds();
            return bounds.has_value();
        });
        ASSERT_TRUE (shown) << "no tuner window opened for the editor shown";
        EXPECT_EQ (watch.windowsShown(), 1) << "windows opened for editors that were never shown";
        const auto centre = editor->getScreenBounds().getCentre();
        // The plug-in places its window from where it believes its embedded
        // editor lies, which may be off by the host window's frame: near is
        // enough to tell it from the screen's centre, far away.
        EXPECT_LE (bounds->getCentre().getDistanceFrom (centre), 64)
            << "the tuner window " << bounds->toString() << " is not centred on the editor "
            << editor->getScreenBounds().toString() << ": it opened before the editor showed";
    }

    PluginWindowWatch watch;
    std::optional<XErrorRecorder> errors;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    juce::AudioProcessorParameter* tuner = nullptr;
    std::unique_ptr<juce::Component> hostWindow;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

TEST_F (Vst3TunerWindow, ProbesAndEditorsDroppedAtOnceOpenNothingAndKeepTheSwitchOn)
{
    setTunerFromHost (true);

    // JUCE's hosting makes a view and drops it just to answer this.
    EXPECT_TRUE (plugin->hasEditor());

    for (int cycle = 0; cycle < 120; ++cycle)
    {
        createEditor();
        if (cycle % 2 == 1)
            showEditor();
        editor.reset();
        // Every other cycle lets the plug-in's posted work run in between.
        if (cycle % 4 >= 2)
            vandrel::test::pumpPostedMessages (1);
    }
    EXPECT_TRUE (plugin->hasEditor());

    createEditor();
    showEditor();
    expectOneTunerWindowCentredOnTheEditor();
    EXPECT_EQ (errors->count(), 0) << "last X error: " << errors->last();
}

struct SwitchCase
{
    const char* name;
    bool beforeTheEditor;
    bool whileHidden;
};

class Vst3TunerSwitch : public Vst3TunerWindow,
                        public ::testing::WithParamInterface<SwitchCase>
{
};

TEST_P (Vst3TunerSwitch, OpensTheWindowOnceTheEditorShows)
{
    const auto& when = GetParam();
    if (when.beforeTheEditor)
        setTunerFromHost (true);
    createEditor();
    if (when.whileHidden)
    {
        setTunerFromHost (true);
        // Long enough for the plug-in to act on the switch, were it to
        // open the window for a hidden editor.
        vandrel::test::pumpPostedMessages (2);
    }
    showEditor();
    if (! when.beforeTheEditor && ! when.whileHidden)
    {
        vandrel::test::pumpPostedMessages (2);
        setTunerFromHost (true);
    }
    expectOneTunerWindowCentredOnTheEditor();

    // Closing the editor closes the window and turns the switch off.
    editor.reset();
    EXPECT_TRUE (vandrel::test::pumpMessagesUntil ([&] {
        watch.update();
        return ! watch.latestShowingBounds().has_value() && tuner->getValue() < 0.5f;
    }));
    EXPECT_EQ (errors->count(), 0) << "last X error: " << errors->last();
}

INSTANTIATE_TEST_SUITE_P (FromTheHost, Vst3TunerSwitch,
                          ::testing::Values (SwitchCase { "BeforeAnyEditor", true, false },
                                             SwitchCase { "WhileTheEditorIsHidden", false, true },
                                             SwitchCase { "WhileTheEditorShows", false, false }),
                          [] (const auto& info) { return std::string (info.param.name); });
} // namespace
