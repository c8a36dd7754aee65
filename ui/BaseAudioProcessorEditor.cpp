#include "ui/BaseAudioProcessorEditor.h"

#include "processor/BaseAudioProcessor.h"
#include "ui/UiTheme.h"
#include "ui/UpdateResultDialog.h"

#include <cmath>

namespace OrbekUI
{
BaseAudioProcessorEditor::BaseAudioProcessorEditor (BaseAudioProcessor& processorToUse)
    : juce::AudioProcessorEditor (processorToUse),
      processor (processorToUse)
{
}

BaseAudioProcessorEditor::~BaseAudioProcessorEditor()
{
    versionChecking.cancel();
    resizer.reset();
    setLookAndFeel (nullptr);
    // Hands the desktop default on to another open editor, and drops the
    // theme's images only when this was the last one.
    registration.release();
    stopTimer();
    aboutWindow.reset();
    messageBox.close();
    tooltipWindow.reset();
    // The tool bar lets go of the presets library's callback as it goes.
    toolBar.reset();
    mainComponent.reset();
}

void BaseAudioProcessorEditor::initialize()
{
    const auto& theme = UiTheme::get();
    registration.makeDesktopDefault();
    addAndMakeVisible (content);

    mainComponent = createMainComponent();
    toolBar = createToolBar();
    jassert (mainComponent != nullptr && toolBar != nullptr);
    content.addAndMakeVisible (*mainComponent);
    content.addAndMakeVisible (*toolBar);

    mainComponent->setTransform (juce::AffineTransform::scale (mainComponentScale));
    // The panel's art goes through two scalings on its way to the screen;
    // kept as an image at screen resolution, a repaint redraws only what
    // changed and shows the rest as a plain copy.
    mainComponent->setBufferedToImage (true);
    const int top = overlaysToolBar() ? 0 : theme.toolBarHeight;
    mainComponent->setTopLeftPosition (0, top * 3 / 2);

    const auto panel = mainComponent->getBoundsInParent();
    const int w = panel.getWidth();
    const int h = panel.getHeight();
    setResizable (false, false);
    content.setSize (w, top + h);
    toolBar->setBounds (0, 0, w, theme.toolBarHeight);

    startTimer (meterRefreshMs);

    juce::Component::SafePointer<BaseAudioProcessorEditor> safe (this);
    toolBar->setOnAbout ([safe]
    {
        if (safe != nullptr)
            safe->showAboutWindow();
    });
    toolBar->setOnCheckForUpdates ([safe]
    {
        if (safe != nullptr)
            safe->startUpdateCheck (false);
    });
    toolBar->setOnScaleChanged ([safe] (float chosen)
    {
        if (safe != nullptr)
            safe->setScale (chosen, true);
    });
    toolBar->setOnShowBubbles ([safe] (bool show)
    {
        if (safe == nullptr)
            return;
        safe->mainComponent->setShowBubbles (show);
        if (auto* settings = safe->processor.getSettingsFile())
            settings->setValue ("Bubble", show);
    });

    auto* settings = processor.getSettingsFile();
    const bool bubbles = settings == nullptr || settings->getBoolValue ("Bubble", true);
    toolBar->setShowBubblesTicked (bubbles);
    mainComponent->setShowBubbles (bubbles);

    resizer = std::make_unique<CustomResizer> (&content, [safe] (float chosen, bool finished)
    {
        if (safe != nullptr)
            safe->setScale (chosen, finished);
    });
    content.addAndMakeVisible (*resizer);
    resizer->setAlwaysOnTop (true);
    resizer->setBounds (w - theme.resizerSize, top + h - theme.resizerSize, theme.resizerSize, theme.resizerSize);

    tooltipWindow = std::make_unique<juce::TooltipWindow> (this, tooltipDelayMs);

    if (processor.getInstanceRegistry().isUpdateCheckDue())
        startUpdateCheck (true);

    setLookAndFeel (&lookAndFeel);

    const double stored = settings != nullptr ? (double) settings->getDoubleValue ("Scale", 1.0) : 1.0;
    setScale ((float) stored, true);

    postInitialize();
}

float BaseAudioProcessorEditor::getEffectiveScale() const
{
    return juce::Component::getApproximateScaleFactorForComponent (&content);
}

void BaseAudioProcessorEditor::setScale (float newScale, bool store)
{
    // A damaged setting or a wild value must never leave the editor unusable.
    newScale = UiTheme::get().acceptedScaleOrDefault (newScale);

    if (newScale != scale || std::isnan (scale))
    {
        scale = newScale;
        content.setTransform (juce::AffineTransform::scale (scale));
        const auto shown = content.getBoundsInParent();
        setSize (shown.getWidth(), shown.getHeight());
    }

    if (store)
    {
        if (toolBar != nullptr)
            toolBar->setCurrentScale (scale);
        if (auto* settings = processor.getSettingsFile())
            settings->setValue ("Scale", (double) scale);
    }
}

void BaseAudioProcessorEditor::timerCallback()
{
    if (toolBar != nullptr)
        toolBar->updateCpuMeter();
}

//==============================================================================
void BaseAudioProcessorEditor::checkForUpdates (bool automatic)
{
    if (automatic && ! processor.getInstanceRegistry().isUpdateCheckDue())
        return;
    startUpdateCheck (automatic);
}

void BaseAudioProcessorEditor::startUpdateCheck (bool automatic)
{
    if (toolBar != nullptr)
        toolBar->setUpdateCheckRunning (true);

    // The request runs on the checker's worker; this callback comes through
    // the message loop and the checker dies with the editor.
    juce::Component::SafePointer<BaseAudioProcessorEditor> safe (this);
    auto* settings = processor.getSettingsFile();
    const auto serviceUrl = settings != nullptr ? settings->getValue ("ServiceURL", {}) : juce::String();
    versionChecking.checkForLatestVersion (serviceUrl, [safe, automatic] (VersionChecking::VersionResult result)
    {
        if (safe != nullptr)
            safe->checkForUpdatesCallback (result, automatic);
    });
}

void BaseAudioProcessorEditor::checkForUpdatesCallback (const VersionChecking::VersionResult& result, bool automatic)
{
    juce::Component::SafePointer<BaseAudioProcessorEditor> safe (this);
    const auto boxFor = [this, &result] (juce::MessageBoxIconType icon, const juce::String& title)
    {
        return juce::MessageBoxOptions()
            .withIconType (icon)
            .withTitle (title)
            .withMessage (result.message)
            .withAssociatedComponent (&content);
    };

    switch (chooseUpdateResultDialog (result, automatic))
    {
        case UpdateResultDialog::nothing:
            break;

        case UpdateResultDialog::updateButton:
            if (toolBar != nullptr)
                toolBar->showUpdateButton (result.message, [safe, address = result.downloadUrl]
                {
                    if (safe == nullptr)
                        return;
                    safe->offerDownload (address);
                    if (safe != nullptr && safe->toolBar != nullptr)
                        safe->toolBar->hideUpdateButton();
                });
            break;

        case UpdateResultDialog::errorBox:
            messageBox.show (boxFor (juce::MessageBoxIconType::WarningIcon, "Error").withButton (TRANS ("OK")));
            break;

        case UpdateResultDialog::infoBox:
            messageBox.show (boxFor (juce::MessageBoxIconType::InfoIcon, "Check for updates").withButton (TRANS ("OK")));
            break;

        case UpdateResultDialog::downloadBox:
            messageBox.show (boxFor (juce::MessageBoxIconType::InfoIcon, "Check for updates")
                                 .withButton ("Download")
                                 .withButton ("Ok"),
                             [safe, address = result.downloadUrl] (int chosen)
                             {
                                 if (chosen == 1 && safe != nullptr)
                                     safe->offerDownload (address);
                             });
            break;
    }

    if (toolBar != nullptr)
        toolBar->setUpdateCheckRunning (false);
}

void BaseAudioProcessorEditor::offerDownload (const juce::String& address)
{
    // The checker filters the reply already; a page is opened only for a web
    // address, never a file or a program.
    if (VersionChecking::isWebAddress (address))
        openDownloadPage (juce::URL (address));
}

void BaseAudioProcessorEditor::openDownloadPage (const juce::URL& url)
{
    url.launchInDefaultBrowser();
}

//==============================================================================
void BaseAudioProcessorEditor::showAboutWindow()
{
    if (aboutWindow != nullptr && aboutWindow->isVisible())
        return;
    // One that was closed but not yet deleted goes now (this is not its callback).
    aboutWindow.reset();

    juce::Component::SafePointer<BaseAudioProcessorEditor> safe (this);
    aboutWindow = std::make_unique<AboutWindow> ([safe]
    {
        if (safe != nullptr)
            safe->closeAboutWindowLater();
    },
                                                 getEffectiveScale());
    // Again, so that the window's peer takes the desktop scale it now reports.
    aboutWindow->addToDesktop();
    aboutWindow->centreAroundComponent (this, aboutWindow->getWidth(), aboutWindow->getHeight());
    aboutWindow->setVisible (true);
}

void BaseAudioProcessorEditor::closeAboutWindowLater()
{
    // The request comes from the window's own button: it is hidden now and
    // deleted once that click has returned.
    if (aboutWindow == nullptr)
        return;
    aboutWindow->setVisible (false);
    juce::Component::SafePointer<BaseAudioProcessorEditor> safe (this);
    juce::Component::SafePointer<juce::Component> closing (aboutWindow.get());
    juce::MessageManager::callAsync ([safe, closing]
    {
        if (safe != nullptr && safe->aboutWindow != nullptr && safe->aboutWindow.get() == closing.getComponent())
            safe->aboutWindow.reset();
    });
}
} // namespace OrbekUI
