/*
 * Runs the program from start to exit around one plug-in holder, owned by the window or, without a
 * display, by the application itself. A quit request saves the state, then dismisses modal
 * components, trying again on a timer until none is left or the retries run out. Only then does it
 * call quit(), and shutdown() releases the objects.
 */
#include "standalone/OrbekNAMStandaloneApp.h"

namespace
{
constexpr int quitRetryMilliseconds = 100;
} // namespace

OrbekNAMStandaloneApp::~OrbekNAMStandaloneApp()
{
    // After shutdown() these are already empty, and resetting an empty pointer does nothing.
    pluginHolder.reset();
    mainWindow.reset();
    xEvents.reset();
}

void OrbekNAMStandaloneApp::initialise (const juce::String&)
{
    quitSignals = std::make_unique<OrbekPlatform::QuitSignalWatcher> ([this] { systemRequestedQuit(); });

    mainWindow = createWindow();
    if (mainWindow != nullptr)
    {
        // Without it a window manager's close could wait in the X library
        // for the next event from the server.
        xEvents = std::make_unique<XEventQueueWatcher>();
        mainWindow->setVisible (true);
    }
    else
        pluginHolder = createPluginHolder();
}

std::unique_ptr<CustomStandaloneFilterWindow> OrbekNAMStandaloneApp::createWindow()
{
    if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        return nullptr;

    return std::make_unique<CustomStandaloneFilterWindow> (
        getApplicationName(),
        juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
        createPluginHolder());
}

std::unique_ptr<CustomStandalonePluginHolder> OrbekNAMStandaloneApp::createPluginHolder()
{
    return std::make_unique<CustomStandalonePluginHolder> (nullptr, false, juce::String(), nullptr,
                                                           juce::Array<PluginInOuts>(), false);
}

void OrbekNAMStandaloneApp::shutdown()
{
    pluginHolder.reset();
    mainWindow.reset();
    // The watcher's destructor still talks to the X display, so it has to run while that is open.
    xEvents.reset();
    quitSignals.reset();
}

void OrbekNAMStandaloneApp::systemRequestedQuit()
{
    requestQuit (maximumQuitRetries);
}

void OrbekNAMStandaloneApp::requestQuit (int retriesLeft)
{
    // At most one of the two paths has a holder. The state is saved again on each retry, so
    // changes made while a modal window closes are kept.
    if (pluginHolder != nullptr)
        pluginHolder->savePluginState();
    if (mainWindow != nullptr)
        if (auto* holder = mainWindow->getPluginHolder())
            holder->savePluginState();

    auto& modal = *juce::ModalComponentManager::getInstance();
    // This returns true if anything was modal, and the closing finishes later on the message loop,
    // hence the delayed second look. Starting from 50, the wait is about 5 seconds at most.
    if (modal.cancelAllModalComponents() && retriesLeft > 0)
    {
        // A window that refuses to close must not keep the program alive for
        // good: after the retries it ends anyway.
        juce::Timer::callAfterDelay (quitRetryMilliseconds, [retriesLeft] {
            // The application is looked up when the timer fires, because a captured pointer could
            // outlive it.
            if (auto* app = dynamic_cast<OrbekNAMStandaloneApp*> (juce::JUCEApplicationBase::getInstance()))
                app->requestQuit (retriesLeft - 1);
        });
        return;
    }

    quit();
}

juce::JUCEApplicationBase* juce_CreateApplication();
juce::JUCEApplicationBase* juce_CreateApplication()
{
    return new OrbekNAMStandaloneApp();
}
