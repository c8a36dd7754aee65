#include "editor/OrbekNAMAudioProcessorEditor.h"

#include "design/BrandColours.h"
#include "editor/LibraryRoots.h"
#include "editor/ProductCredits.h"
#include "editor/ToolBar.h"
#include "processor/OrbekNAMAudioProcessor.h"
#include "ui/AudioSettingsHost.h"
#include "ui/UiTheme.h"

#include <BinaryData.h>

namespace
{
constexpr int productIconSide = 128;

void brandTheme()
{
    auto& theme = OrbekUI::UiTheme::get();
    theme.aboutText = ProductCredits::aboutText;
    theme.makerLogo = juce::ImageCache::getFromMemory (BinaryData::logo192_png, BinaryData::logo192_pngSize);
    theme.accentHighlightColour = juce::Colour (BrandColours::amber);
    theme.accentColour = juce::Colour (BrandColours::deepAmber);
    theme.iconPressedColour = juce::Colour (BrandColours::amber);

    if (auto drawable = juce::Drawable::createFromImageData (BinaryData::appiconlarge_svg, BinaryData::appiconlarge_svgSize))
    {
        juce::Image icon (juce::Image::ARGB, productIconSide, productIconSide, true);
        juce::Graphics g (icon);
        drawable->drawWithin (g, icon.getBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);
        theme.productIcon = icon;
    }

    theme.toolBarIcons = juce::ImageCache::getFromMemory (BinaryData::toolbar_png, BinaryData::toolbar_pngSize);
    theme.backgroundColour = juce::Colour (BrandColours::background);
}

} // namespace

OrbekNAMAudioProcessorEditor::OrbekNAMAudioProcessorEditor (OrbekNAMAudioProcessor& owner)
    : OrbekUI::BaseAudioProcessorEditor (owner),
      processor (owner)
{
    brandTheme();
    setSize (400, 300);
}

OrbekNAMAudioProcessorEditor::~OrbekNAMAudioProcessorEditor()
{
    // Cleared first, so the processor no longer reports file changes to an editor that is being
    // taken apart.
    processor.setFilesChangedCallback ({});
    // Gone before the tuner is switched off below, so a parameter change there can't call
    // setTunerWindowOpen on this editor.
    tunerAttachment.reset();

    if (tunerWindow != nullptr)
    {
        // Moved out first, so tunerWindow is already null while the window is being destroyed.
        auto window = std::move (tunerWindow);
        window.reset();
        processor.setTunerEnabled (false);
    }

    libraryPathsWindow.reset();
}

// Null when there is no main component or it is of another type, so the callers check the result.
MainComponent* OrbekNAMAudioProcessorEditor::getProductMainComponent() const noexcept
{
    return dynamic_cast<MainComponent*> (getMainComponent());
}

std::unique_ptr<OrbekUI::BaseMainComponent> OrbekNAMAudioProcessorEditor::createMainComponent()
{
    return std::make_unique<MainComponent> (processor);
}

std::unique_ptr<OrbekUI::BaseToolBar> OrbekNAMAudioProcessorEditor::createToolBar()
{
    return std::make_unique<ToolBar> (processor);
}

void OrbekNAMAudioProcessorEditor::postInitialize()
{
    if (auto* panel = getProductMainComponent())
        panel->setOnLibraryFoldersClicked ([this] { showLibraryPathsWindow(); });

    tunerAttachment = std::make_unique<juce::ParameterAttachment> (
        *processor.tunerParameter, [this] (float value) { setTunerWindowOpen (value >= 0.5f); }, nullptr);

    // A switch already on opens the tuner once the editor is fully built.
    juce::WeakReference<OrbekNAMAudioProcessorEditor> weakThis (this);
    juce::MessageManager::callAsync ([weakThis] {
        if (weakThis != nullptr && weakThis->tunerAttachment != nullptr)
            weakThis->tunerAttachment->sendInitialUpdate();
    });

    // Only a program that opens its own audio device has settings for it.
    if (auto* host = juce::JUCEApplicationBase::isStandaloneApp() ? OrbekUI::AudioSettingsHost::current() : nullptr)
    {
        if (auto* bar = getToolBar())
            bar->setOnAudioSettings ([host] { host->showAudioSettingsDialog(); });
        host->setAudioSettingsLaunchHook ([] (OrbekUI::PopupWindow::LaunchOptions& options,
                                              OrbekUI::CustomAudioSettingsComponent&) {
            options.showTitle = true;
            options.showCloseButton = true;
        });
    }

    processor.setFilesChangedCallback ([weakThis] {
        if (juce::MessageManager::getInstance()->isThisTheMessageThread())
        {
            if (weakThis != nullptr)
                weakThis->onFilesChanged();
            return;
        }
        // A host may restore a state on its own thread: the components are
        // touched on the message thread only.
        juce::MessageManager::callAsync ([weakThis] {
            if (weakThis != nullptr)
                weakThis->onFilesChanged();
        });
    });
    // A load that ended while the panel was being built is shown as well.
    showProcessorFiles();
}

void OrbekNAMAudioProcessorEditor::onFilesChanged()
{
    showProcessorFiles();
}

void OrbekNAMAudioProcessorEditor::showProcessorFiles()
{
    if (auto* panel = getProductMainComponent())
        panel->showProcessorFiles (processor);
}

void OrbekNAMAudioProcessorEditor::parentHierarchyChanged()
{
    OrbekUI::BaseAudioProcessorEditor::parentHierarchyChanged();
    followTunerSwitchOnceSettled();
}

void OrbekNAMAudioProcessorEditor::visibilityChanged()
{
    OrbekUI::BaseAudioProcessorEditor::visibilityChanged();
    followTunerSwitchOnceSettled();
}

void OrbekNAMAudioProcessorEditor::followTunerSwitchOnceSettled()
{
    // A switch turned on while the editor was hidden or not yet on the
    // desktop opens the window now that it shows; from the message loop, so
    // never in the middle of the host placing the editor.
    juce::WeakReference<OrbekNAMAudioProcessorEditor> weakThis (this);
    juce::MessageManager::callAsync ([weakThis] {
        if (weakThis != nullptr && weakThis->tunerAttachment != nullptr)
            weakThis->setTunerWindowOpen (weakThis->processor.tunerParameter->get());
    });
}

void OrbekNAMAudioProcessorEditor::setTunerWindowOpen (bool open)
{
    // Hosts build editors they never show (to ask whether there is one, or
    // while tearing one down): a window for those would outlive them or race
    // their teardown, and the destructor would then turn the switch off.
    if (open && tunerWindow == nullptr && isShowing())
    {
        processor.tunerDSP.reset();
        juce::WeakReference<OrbekNAMAudioProcessorEditor> weakThis (this);
        tunerWindow = std::make_unique<TunerWindow> (
            processor.tunerDSP,
            [weakThis] {
                // Never inside the window's own handler: the switch goes off
                // (and the window with it) from the message loop.
                juce::MessageManager::callAsync ([weakThis] {
                    if (weakThis != nullptr)
                        weakThis->closeTunerFromItsWindow();
                });
            },
            getEffectiveScale());
        tunerWindow->setMuteState (processor.tunerMute.load(), [this] (bool muted) { processor.tunerMute = muted; });
        if (isShowing())
            tunerWindow->centreAroundComponent (this, tunerWindow->getWidth(), tunerWindow->getHeight());
        tunerWindow->setVisible (true);
    }
    else if (! open && tunerWindow != nullptr)
    {
        auto window = std::move (tunerWindow);
        window.reset();
    }
}

void OrbekNAMAudioProcessorEditor::closeTunerFromItsWindow()
{
    if (tunerAttachment != nullptr)
    {
        // Setting the parameter to 0 makes the attachment call setTunerWindowOpen (false), which
        // deletes the window; the panel's tuner button follows the same parameter. Deleting the
        // window directly would leave the parameter on.
        tunerAttachment->setValueAsCompleteGesture (0.0f);
        return;
    }
    auto window = std::move (tunerWindow);
    window.reset();
}

void OrbekNAMAudioProcessorEditor::showLibraryPathsWindow()
{
    if (libraryPathsWindow != nullptr)
        return;

    auto* settings = processor.getSettingsFile();
    const auto namRoots = getNamLibraryRoots (settings);
    const auto irRoots = getIrLibraryRoots (settings);
    juce::WeakReference<OrbekNAMAudioProcessorEditor> weakThis (this);

    // A change that could not outlive the session (no settings file, one
    // that can't be written, a folder name that can't be kept) is undone and
    // said so, instead of being shown as stored.
    auto store = [this, settings] (const char* key, PathListEditor& editor, const std::vector<juce::File>& roots) {
        juce::String whyNot = settingsNotWritableReason;
        if (settings == nullptr || ! storeLibraryRoots (*settings, key, roots, &whyNot))
        {
            editor.setPaths (settings != nullptr ? splitLibraryRoots (settings->getValue (key)) : std::vector<juce::File>());
            getMessageBox().show (juce::MessageBoxOptions()
                                      .withIconType (juce::MessageBoxIconType::WarningIcon)
                                      .withTitle ("Warning")
                                      .withMessage ("The library folders can't be saved: " + whyNot)
                                      .withButton ("OK")
                                      .withAssociatedComponent (this));
        }
        refreshLibraryRoots();
    };

    libraryPathsWindow = std::make_unique<LibraryPathsWindow> (
        namRoots, irRoots,
        [this, store] (const std::vector<juce::File>& roots) {
            store ("namLibraryRoots", libraryPathsWindow->getNamEditor(), roots);
        },
        [this, store] (const std::vector<juce::File>& roots) {
            store ("irLibraryRoots", libraryPathsWindow->getIrEditor(), roots);
        },
        [weakThis] {
            // The window is deleted from the message loop, never inside its own click.
            juce::MessageManager::callAsync ([weakThis] {
                if (weakThis != nullptr)
                    weakThis->libraryPathsWindow.reset();
            });
        });

    libraryPathsWindow->centreAroundComponent (this, libraryPathsWindow->getWidth(), libraryPathsWindow->getHeight());
    libraryPathsWindow->setVisible (true);
}

// Reads both lists from the settings again instead of taking the edited one, so the panel gets
// what was stored.
void OrbekNAMAudioProcessorEditor::refreshLibraryRoots()
{
    auto* settings = processor.getSettingsFile();
    const auto irRoots = getIrLibraryRoots (settings);
    const auto namRoots = getNamLibraryRoots (settings);
    if (auto* panel = getProductMainComponent())
        panel->setLibraryRoots (namRoots, irRoots);
}
