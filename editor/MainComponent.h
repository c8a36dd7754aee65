#pragma once

#include "design/PanelLayout.h"
#include "editor/AssetSelector.h"
#include "editor/CustomIconButton.h"
#include "editor/CustomStaticIcon.h"
#include "editor/LibraryRoots.h"
#include "editor/LoadNotice.h"
#include "editor/PickedFile.h"
#include "ui/BaseMainComponent.h"
#include "ui/RotaryKnobSlider.h"
#include "ui/ToggleSwitchButtonContainer.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <vector>

class OrbekNAMAudioProcessor;

/**
    The amplifier front panel: six knobs and three switches bound to the
    parameters, the model and impulse-response selectors that request files
    from the processor, and the library-folders and tuner buttons. A fixed
    1200 x 500 component, shown at 2/3 by the base editor. It holds no values
    of its own: parameters live in the processor, folders in the settings file.
    Message thread only.
*/
class MainComponent : public OrbekUI::BaseMainComponent
{
public:
    static constexpr int panelWidth = PanelLayout::width;
    static constexpr int panelHeight = PanelLayout::height;

    explicit MainComponent (OrbekNAMAudioProcessor& processor);
    ~MainComponent() override;

    void setShowBubbles (bool show) override;
    void setOnLibraryFoldersClicked (std::function<void()> callback);
    void setLibraryRoots (const std::vector<juce::File>& namRoots, const std::vector<juce::File>& irRoots);

    /** Shows in the selectors the files that play, are being loaded or were
        picked and failed, and in the notice why a requested file could not
        be loaded; flags the preset once a picked file plays. */
    void showProcessorFiles (OrbekNAMAudioProcessor& processor);
    /** Only the notice. */
    void showLoadErrors (OrbekNAMAudioProcessor& processor);

    void paint (juce::Graphics& g) override;
    void resized() override;

    AssetSelector& getModelSelector() noexcept { return modelSelector; }
    AssetSelector& getIrSelector() noexcept { return irSelector; }

    // For the editor's layout tests and pictures.
    OrbekUI::RotaryKnobSlider& getKnob (int index) noexcept { return *knobs()[static_cast<size_t> (index)]; }
    OrbekUI::ToggleSwitchButtonContainer& getSwitch (int index) noexcept { return *switches()[static_cast<size_t> (index)]; }
    CustomStaticIcon& getModelIcon() noexcept { return modelIcon; }
    CustomStaticIcon& getIrIcon() noexcept { return irIcon; }
    CustomIconButton& getLibraryFoldersButton() noexcept { return libraryFoldersButton; }
    CustomIconButton& getTunerButton() noexcept { return tunerButton; }
    LoadNotice& getLoadNotice() noexcept { return loadNotice; }

    /** The tuning-fork icon of the tuner button, drawn in white. */
    static juce::Image makeTunerIcon();

private:
    std::array<OrbekUI::RotaryKnobSlider*, 6> knobs() noexcept;
    std::array<OrbekUI::ToggleSwitchButtonContainer*, 3> switches() noexcept;

    juce::ImageComponent background;
    OrbekUI::RotaryKnobSlider inputKnob, outputKnob, thresholdKnob, bassKnob, middleKnob, trebleKnob;
    OrbekUI::ToggleSwitchButtonContainer noiseGateSwitch, eqSwitch, irSwitch;
    CustomStaticIcon modelIcon, irIcon;
    AssetSelector modelSelector, irSelector;
    CustomIconButton libraryFoldersButton, tunerButton;
    LoadNotice loadNotice;
    PickedFile modelPick, irPick;

    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;
    std::vector<std::unique_ptr<SliderAttachment>> sliderAttachments;
    std::vector<std::unique_ptr<ButtonAttachment>> buttonAttachments;
    std::unique_ptr<juce::ButtonParameterAttachment> tunerButtonAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainComponent)
};
