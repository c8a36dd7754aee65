#pragma once

#include "editor/LibraryPathsWindow.h"
#include "editor/MainComponent.h"
#include "editor/TunerWindow.h"
#include "ui/BaseAudioProcessorEditor.h"

#include <memory>

class OrbekNAMAudioProcessor;

/**
    The product's editor: brands the toolkit, supplies the main panel and the
    tool bar, opens the tuner window while the "tuner" switch is on and the
    editor is showing (a host may build an editor only to drop it), and owns
    the library-folders window whose lists it keeps in the settings file.
    Message thread only.
*/
class OrbekNAMAudioProcessorEditor : public OrbekUI::BaseAudioProcessorEditor
{
public:
    explicit OrbekNAMAudioProcessorEditor (OrbekNAMAudioProcessor& processor);
    ~OrbekNAMAudioProcessorEditor() override;

    void paint (juce::Graphics&) override {}
    void resized() override {}
    void parentHierarchyChanged() override;
    void visibilityChanged() override;

    MainComponent* getProductMainComponent() const noexcept;
    TunerWindow* getTunerWindow() const noexcept { return tunerWindow.get(); }
    LibraryPathsWindow* getLibraryPathsWindow() const noexcept { return libraryPathsWindow.get(); }

    /** Shows the processor's files, and why one failed, on the panel. */
    void showProcessorFiles();

protected:
    std::unique_ptr<OrbekUI::BaseMainComponent> createMainComponent() override;
    std::unique_ptr<OrbekUI::BaseToolBar> createToolBar() override;
    bool overlaysToolBar() override { return false; }
    void postInitialize() override;

private:
    void setTunerWindowOpen (bool open);
    void followTunerSwitchOnceSettled();
    void closeTunerFromItsWindow();
    void showLibraryPathsWindow();
    void refreshLibraryRoots();
    void onFilesChanged();

    OrbekNAMAudioProcessor& processor;
    std::unique_ptr<LibraryPathsWindow> libraryPathsWindow;
    std::unique_ptr<TunerWindow> tunerWindow;
    std::unique_ptr<juce::ParameterAttachment> tunerAttachment;

    JUCE_DECLARE_WEAK_REFERENCEABLE (OrbekNAMAudioProcessorEditor)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrbekNAMAudioProcessorEditor)
};
