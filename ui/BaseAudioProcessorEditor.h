#pragma once

#include "processor/online/VersionChecking.h"
#include "ui/AboutWindow.h"
#include "ui/BaseMainComponent.h"
#include "ui/BaseToolBar.h"
#include "ui/CustomResizer.h"
#include "ui/EditorRegistration.h"
#include "ui/MainLookAndFeel.h"
#include "ui/OwnedMessageBox.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class BaseAudioProcessor;

namespace OrbekUI
{
/**
    The editor frame every product editor derives from: it owns the product's
    main panel and tool bar (made by the two factories), shows them in one
    content component scaled as a whole by the UI scale ("Scale"), keeps the
    bubble switch ("Bubble"), the tooltips, the corner resizer, the tool bar's
    30 ms CPU-meter refresh, the About window and the update check with its
    dialogs.

    Built in two steps: the processor constructs the derived editor and then
    calls initialize(), which calls the virtual factories.

    Message thread only. The update check's request runs on its own worker
    thread; its result comes back here through the message loop.
*/
class BaseAudioProcessorEditor : public juce::AudioProcessorEditor,
                                 private juce::Timer
{
public:
    static constexpr int meterRefreshMs = 30;
    static constexpr int tooltipDelayMs = 1200;
    /** The main panel is designed at 1.5 times its displayed size. */
    static constexpr float mainComponentScale = 0.6666667f;

    explicit BaseAudioProcessorEditor (BaseAudioProcessor& processor);
    ~BaseAudioProcessorEditor() override;

    /** Second-phase set-up, called once right after construction. */
    void initialize();

    float getScale() const noexcept { return scale; }

    /** The content's approximate on-screen scale, host and desktop scaling included. */
    float getEffectiveScale() const;

    /** Applies a UI scale (anything but a finite value within the theme's
        range becomes 1.0); with `store`, ticks it in the menu and writes "Scale". */
    void setScale (float newScale, bool store);

    /** Starts an update check; an automatic one only when the instance
        registry says one is due. */
    void checkForUpdates (bool automatic);
    void checkForUpdatesCallback (const VersionChecking::VersionResult& result, bool automatic);

    void showAboutWindow();

    BaseMainComponent* getMainComponent() const noexcept { return mainComponent.get(); }
    BaseToolBar* getToolBar() const noexcept { return toolBar.get(); }
    juce::Component& getContent() noexcept { return content; }
    AboutWindow* getAboutWindow() const noexcept { return aboutWindow.get(); }
    CustomResizer* getResizer() const noexcept { return resizer.get(); }
    juce::TooltipWindow* getTooltipWindow() const noexcept { return tooltipWindow.get(); }
    OwnedMessageBox& getMessageBox() noexcept { return messageBox; }
    MainLookAndFeel& getMainLookAndFeel() noexcept { return lookAndFeel; }

    void timerCallback() override;

protected:
    virtual std::unique_ptr<BaseMainComponent> createMainComponent() = 0;
    virtual std::unique_ptr<BaseToolBar> createToolBar() = 0;
    /** True: the tool bar lies over the panel's top strip; false: the panel
        starts below the bar. */
    virtual bool overlaysToolBar() { return true; }
    /** The last step of initialize(). */
    virtual void postInitialize() {}
    /** Opens a download page the update check offered; only web addresses
        ever get here. */
    virtual void openDownloadPage (const juce::URL& url);

    BaseAudioProcessor& getBaseProcessor() noexcept { return processor; }

private:
    void startUpdateCheck (bool automatic);
    void offerDownload (const juce::String& address);
    void closeAboutWindowLater();

    std::unique_ptr<BaseMainComponent> mainComponent;
    std::unique_ptr<BaseToolBar> toolBar;
    BaseAudioProcessor& processor;
    juce::Component content;
    MainLookAndFeel lookAndFeel;
    EditorRegistration registration { lookAndFeel };
    VersionChecking versionChecking;
    std::unique_ptr<AboutWindow> aboutWindow;
    std::unique_ptr<CustomResizer> resizer;
    std::unique_ptr<juce::TooltipWindow> tooltipWindow;
    OwnedMessageBox messageBox;
    float scale = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BaseAudioProcessorEditor)
};
} // namespace OrbekUI
