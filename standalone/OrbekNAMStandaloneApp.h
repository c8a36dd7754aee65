#pragma once

#include "platform/QuitSignalWatcher.h"
#include "standalone/CustomStandaloneFilterWindow.h"
#include "standalone/CustomStandalonePluginHolder.h"
#include "standalone/XEventQueueWatcher.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/**
    The standalone program: creates the plug-in holder and the main window, or
    the holder alone when there is no display, and turns the operating
    system's quit request into an orderly exit that saves the plug-in state.
    All of its settings live in the processor's settings file.

    Message thread only.
*/
class OrbekNAMStandaloneApp : public juce::JUCEApplication
{
public:
    OrbekNAMStandaloneApp() = default;
    ~OrbekNAMStandaloneApp() override;

    const juce::String getApplicationName() override { return VANDREL_PRODUCT_NAME; }
    const juce::String getApplicationVersion() override { return "1.1.0"; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    void systemRequestedQuit() override;

    /** How many times a quit request waits for open modal windows to close
        before it ends the program anyway (100 ms apart). */
    static constexpr int maximumQuitRetries = 50;

private:
    std::unique_ptr<CustomStandaloneFilterWindow> createWindow();
    static std::unique_ptr<CustomStandalonePluginHolder> createPluginHolder();
    void requestQuit (int retriesLeft);

    std::unique_ptr<CustomStandaloneFilterWindow> mainWindow;
    std::unique_ptr<CustomStandalonePluginHolder> pluginHolder;
    std::unique_ptr<OrbekPlatform::QuitSignalWatcher> quitSignals;
    std::unique_ptr<XEventQueueWatcher> xEvents;
};
