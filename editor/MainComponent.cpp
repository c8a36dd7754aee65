/*
 * Builds the front panel, ties its controls to the parameters and keeps the selectors and the
 * notice in step with the processor's files. A pick in a selector is noted in its PickedFile,
 * handed to the processor and followed by a rescan of the library folders. showProcessorFiles
 * later reads the status again, updates both selectors and flags the preset if a pick now plays.
 * The constructor ends with setSize, which runs resized, so every image and control must be set up
 * before that.
 */
#include "editor/MainComponent.h"

#include "design/BrandColours.h"
#include "design/PanelLayout.h"
#include "processor/OrbekNAMAudioProcessor.h"
#include "processor/ParameterIds.h"
#include "ui/BubbleLayout.h"

#include <BinaryData.h>

namespace
{
constexpr int selectorRowHeight = 30;
constexpr int selectorLeft = 400;
// On the 1200 wide panel the selectors are 1200 - 466 = 734 wide and span x = 400 to 1134.
constexpr int selectorMargin = 466; // the width the selectors leave free
constexpr int iconGap = 8;
constexpr int noticeGap = 3;
constexpr int libraryButtonX = 100;
constexpr int bubbleDistance = 12;
constexpr float selectorMenuScale = 1.25f;
const juce::RectanglePlacement unscaledCentre (juce::RectanglePlacement::xMid | juce::RectanglePlacement::yMid
                                               | juce::RectanglePlacement::doNotResize);

juce::Image embedded (const void* data, int size)
{
    return juce::ImageCache::getFromMemory (data, size);
}

// Returns the status by value, so each call is a fresh snapshot; read it again after a request to
// see the request's effect.
AssetStatus modelSide (OrbekNAMAudioProcessor& p)
{
    return p.getAssetStatus (OrbekNAMAudioProcessor::AssetKind::model);
}

AssetStatus irSide (OrbekNAMAudioProcessor& p)
{
    return p.getAssetStatus (OrbekNAMAudioProcessor::AssetKind::impulseResponse);
}

/** "Model "Broken.nam" can't be loaded: <why>", or just the reason when it
    names the file already. */
juce::String describeFailure (const char* what, const PickedFile::Side& side)
{
    // No error gives an empty string, which the notice leaves out.
    if (side.error.isEmpty())
        return {};
    const auto failedName = side.requested.getFileName();
    // For "Broken.nam", a reason that contains that name gives "Model: <reason>", so the name
    // isn't shown twice. The short form also serves when there is no file name to quote.
    if (failedName.isEmpty() || side.error.contains (failedName))
        return juce::String (what) + ": " + side.error;
    return juce::String (what) + " \"" + failedName + "\" can't be loaded: " + side.error;
}

void show (AssetSelector& selector, const PickedFile::Shown& shown)
{
    if (shown.failed)
        selector.setFailedFile (shown.path);
    else
        selector.setCurrentFile (shown.path);
}
} // namespace

MainComponent::MainComponent (OrbekNAMAudioProcessor& processor)
{
    auto& tree = processor.getValueTreeState();
    // Paired by index with knobs(), so both lists need the same order and length: index 2 is the
    // threshold in each. A knob added to one list alone would be tied to the wrong parameter or
    // read past the end of this array.
    const char* knobIds[] = { ParameterIds::input, ParameterIds::output, ParameterIds::threshold,
                              ParameterIds::bass, ParameterIds::middle, ParameterIds::treble };
    auto knobList = knobs();
    for (size_t i = 0; i < knobList.size(); ++i)
        sliderAttachments.push_back (std::make_unique<SliderAttachment> (tree, knobIds[i], *knobList[i]));

    // The same pairing by index with switches().
    const char* switchIds[] = { ParameterIds::noiseGateActive, ParameterIds::eqActive, ParameterIds::irActive };
    auto switchList = switches();
    for (size_t i = 0; i < switchList.size(); ++i)
        buttonAttachments.push_back (std::make_unique<ButtonAttachment> (tree, switchIds[i], switchList[i]->getButton()));

    tunerButtonAttachment = std::make_unique<juce::ButtonParameterAttachment> (*processor.tunerParameter, tunerButton);

    const auto backgroundImage = embedded (BinaryData::background_jpg, BinaryData::background_jpgSize);
    background.setImage (backgroundImage);
    background.setBounds (0, 0, backgroundImage.getWidth(), backgroundImage.getHeight());
    // Drawn scaled, the picture is most of a whole repaint; kept at screen
    // resolution it is one plain copy whenever the panel is drawn again.
    background.setBufferedToImage (true);
    // Added first, so it lies behind every control added after it.
    addAndMakeVisible (background);

    const auto knobImage = embedded (BinaryData::knob128_png, BinaryData::knob128_pngSize);
    for (auto* knob : knobList)
    {
        knob->setKnobImage (knobImage);
        addAndMakeVisible (*knob);
    }
    for (auto* knob : { &inputKnob, &outputKnob, &thresholdKnob })
        knob->setTextValueSuffix (" dB");
    for (auto* knob : { &bassKnob, &middleKnob, &trebleKnob })
        knob->setTextValueSuffix ("dB");

    const auto switchImage = embedded (BinaryData::switch_png, BinaryData::switch_pngSize);
    for (auto* container : switchList)
    {
        container->setSwitchImage (switchImage, 2, 0, 1);
        addAndMakeVisible (*container);
    }

    const auto ampIcons = embedded (BinaryData::ampicons_png, BinaryData::ampicons_pngSize);
    // The picture holds two icons, one above the other: the model's in the top half, the cabinet's
    // in the bottom half.
    const int halfHeight = ampIcons.getHeight() / 2;
    modelIcon.setImage (ampIcons.getClippedImage ({ 0, 0, ampIcons.getWidth(), halfHeight }), unscaledCentre);
    // The rectangle reaches below the picture and is cut to its bounds, which leaves the bottom
    // half. With a picture 100 high it starts at row 50 and keeps rows 50 to 99.
    irIcon.setImage (ampIcons.getClippedImage ({ 0, halfHeight, ampIcons.getWidth(), ampIcons.getHeight() }), unscaledCentre);
    addAndMakeVisible (modelIcon);
    addAndMakeVisible (irIcon);

    for (auto* selector : { &modelSelector, &irSelector })
    {
        addAndMakeVisible (*selector);
        selector->setMenuScale (selectorMenuScale);
    }
    modelSelector.setNothingLoadedText ("No model loaded");
    irSelector.setNothingLoadedText ("No cabinet loaded");
    addAndMakeVisible (loadNotice);

    // The selectors capture the processor themselves: the panel keeps no
    // reference to it.
    auto* owner = &processor;
    // The preset is flagged once the pick plays (showProcessorFiles), not
    // here: a pick that fails changes nothing.
    modelSelector.onFileSelected = [this, owner] (const juce::File& file) {
        // The loaded file is read before setModelFile, so the pick is noted beside what was loaded
        // ahead of the request.
        modelPick.pick (file, modelSide (*owner).loaded);
        owner->setModelFile (file);
        // No path: the rescan keeps what the selector shows when it runs,
        // the pick, loaded or failed.
        modelSelector.setLibrary (getNamLibraryRoots (owner->getSettingsFile()), "*.nam", {});
        showLoadErrors (*owner);
    };
    // The same order as for the model: note the pick, request the file, rescan, then refresh the
    // notice.
    irSelector.onFileSelected = [this, owner] (const juce::File& file) {
        irPick.pick (file, irSide (*owner).loaded);
        owner->setImpulseResponseFile (file);
        irSelector.setLibrary (getIrLibraryRoots (owner->getSettingsFile()), "*.wav", {});
        showLoadErrors (*owner);
    };

    // Opening the editor shows what plays and changes nothing: a file outside
    // the library folders is shown as it is, and with none nothing is chosen.
    modelSelector.setLibrary (getNamLibraryRoots (processor.getSettingsFile()), "*.nam",
                              PickedFile::playingPath (modelSide (processor)));
    irSelector.setLibrary (getIrLibraryRoots (processor.getSettingsFile()), "*.wav",
                           PickedFile::playingPath (irSide (processor)));
    // Shows a load that failed before the panel existed. Only the notice is refreshed here, so
    // this call can't flag the preset as modified.
    showLoadErrors (processor);

    libraryFoldersButton.setIcon (embedded (BinaryData::settings_icon_png, BinaryData::settings_icon_pngSize), unscaledCentre);
    libraryFoldersButton.setTooltip ("Library folders...");
    addAndMakeVisible (libraryFoldersButton);

    tunerButton.setIcon (makeTunerIcon(), unscaledCentre);
    tunerButton.setTooltip ("Tuner...");
    // The attachment sends the button's toggle state to the parameter on a click, so a click must
    // flip that state first.
    tunerButton.setClickingTogglesState (true);
    addAndMakeVisible (tunerButton);

    for (auto* knob : knobList)
        knob->setPopupBubblePlacement (OrbekUI::BubblePlacement::below, bubbleDistance);
    for (auto* container : switchList)
        container->getButton().setPopupBubblePlacement (OrbekUI::BubblePlacement::below, bubbleDistance);

    for (auto* container : switchList)
    {
        auto& button = container->getButton();
        // The callback is stored in the button it refers to, so the reference can't outlive its
        // target. It also runs on hover and press, when it just writes the same text again.
        button.onStateChange = [&button] { button.bubbleText = button.getToggleState() ? "On" : "Off"; };
        // The attachments set the switches before this callback existed, so it is run once by hand
        // for the first text.
        button.onStateChange();
    }

    // Must stay last: resized measures the icon images, and with none set yet the padding and icon
    // sizes would come out wrong.
    setSize (panelWidth, panelHeight);
}

MainComponent::~MainComponent()
{
    // The attachments go first, so no parameter change reaches a dying control.
    tunerButtonAttachment.reset();
    buttonAttachments.clear();
    sliderAttachments.clear();
}

// The order is relied on by the constructor's parameter list and by getKnob: getKnob (1) is the
// output knob.
std::array<OrbekUI::RotaryKnobSlider*, 6> MainComponent::knobs() noexcept
{
    return { &inputKnob, &outputKnob, &thresholdKnob, &bassKnob, &middleKnob, &trebleKnob };
}

// The order also fixes getSwitch: index 2 is the cabinet switch.
std::array<OrbekUI::ToggleSwitchButtonContainer*, 3> MainComponent::switches() noexcept
{
    return { &noiseGateSwitch, &eqSwitch, &irSwitch };
}

juce::Image MainComponent::makeTunerIcon()
{
    juce::Image icon (juce::Image::ARGB, 48, 48, true);
    juce::Path fork;
    fork.startNewSubPath (17.0f, 6.0f);
    fork.lineTo (17.0f, 24.0f);
    fork.cubicTo (17.0f, 34.0f, 31.0f, 34.0f, 31.0f, 24.0f);
    fork.lineTo (31.0f, 6.0f);
    // The handle starts at y = 31 and the curve's lowest point is y = 31.5 at x = 24, so the
    // strokes meet without a gap.
    fork.startNewSubPath (24.0f, 31.0f);
    fork.lineTo (24.0f, 43.0f);

    juce::Graphics g (icon);
    g.setColour (juce::Colours::white);
    g.strokePath (fork, juce::PathStrokeType (3.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    return icon;
}

// Covers the knobs and the three switches; the folder and tuner buttons have tooltips instead and
// aren't touched.
void MainComponent::setShowBubbles (bool show)
{
    for (auto* knob : knobs())
        knob->setPopupBubbleEnabled (show);
    for (auto* container : switches())
        container->getButton().setPopupBubbleEnabled (show);
}

// Replaces any earlier callback; with an empty one a click does nothing.
void MainComponent::setOnLibraryFoldersClicked (std::function<void()> callback)
{
    libraryFoldersButton.onClick = std::move (callback);
}

// Rescans both selectors with the new folders; the empty path leaves each one's current choice
// alone.
void MainComponent::setLibraryRoots (const std::vector<juce::File>& namRoots, const std::vector<juce::File>& irRoots)
{
    modelSelector.setLibrary (namRoots, "*.nam", {});
    irSelector.setLibrary (irRoots, "*.wav", {});
}

void MainComponent::showProcessorFiles (OrbekNAMAudioProcessor& processor)
{
    const auto model = modelPick.follow (modelSide (processor));
    // Both picks are followed before the test below. Called inside the ||, the cabinet's would be
    // skipped whenever the model's had just begun to play.
    const auto ir = irPick.follow (irSide (processor));
    show (modelSelector, model);
    show (irSelector, ir);
    if (model.nowPlays || ir.nowPlays)
        processor.getPresetsLibrary().setModified (true);
    showLoadErrors (processor);
}

void MainComponent::showLoadErrors (OrbekNAMAudioProcessor& processor)
{
    // The order here is the order on screen, the model's line above the cabinet's.
    loadNotice.setMessages ({ describeFailure ("Model", modelSide (processor)),
                              describeFailure ("Cabinet", irSide (processor)) });
}

void MainComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (BrandColours::panelFill));
}

// setCentrePosition moves a component by its current size, so wherever a size is set here it comes
// before the position.
void MainComponent::resized()
{
    const int w = getWidth();
    const int h = getHeight();

    inputKnob.setCentrePosition (PanelLayout::inputX, PanelLayout::controlY);
    thresholdKnob.setCentrePosition (PanelLayout::thresholdX, PanelLayout::controlY);
    bassKnob.setCentrePosition (PanelLayout::bassX, PanelLayout::controlY);
    middleKnob.setCentrePosition (PanelLayout::middleX, PanelLayout::controlY);
    trebleKnob.setCentrePosition (PanelLayout::trebleX, PanelLayout::controlY);
    outputKnob.setCentrePosition (PanelLayout::outputX, PanelLayout::controlY);
    noiseGateSwitch.setCentrePosition (PanelLayout::noiseGateX, PanelLayout::controlY);
    eqSwitch.setCentrePosition (PanelLayout::eqX, PanelLayout::controlY);
    irSwitch.setCentrePosition (PanelLayout::cabinetX, PanelLayout::controlY);

    // At width 1200 this is 734 / 2 + 400 = 767, which puts the left edge at selectorLeft.
    const int selectorCentreX = (w - selectorMargin) / 2 + selectorLeft;
    for (auto* selector : { &modelSelector, &irSelector })
    {
        selector->setSize (w - selectorMargin, selectorRowHeight);
        selector->setRowHeight (selectorRowHeight);
    }
    modelSelector.setCentrePosition (selectorCentreX, h - 150);
    irSelector.setCentrePosition (selectorCentreX, h - 60);
    // Its sign lines up with the text of the selector rows below it.
    const int noticeIndent = AssetSelectorButton::textArea (modelSelector.getWidth(), selectorRowHeight,
                                                            AssetSelectorButton::fontHeightFor (selectorRowHeight))
                                 .getX();
    // At height 500 the model row starts at y = 335, so the notice takes 294 to 332, leaving a gap
    // of 3. The selectors must be placed before this.
    loadNotice.setBounds (selectorLeft + noticeIndent, modelSelector.getY() - 2 * LoadNotice::lineHeight - noticeGap,
                          w - selectorMargin - noticeIndent, 2 * LoadNotice::lineHeight);

    // One padding, taken from the model row, sizes all four icon widgets.
    const int pad = 2 * ((modelSelector.getHeight() - modelIcon.getImage().getHeight()) / 2);
    // Halving before doubling keeps the padding even, so both sides get the same margin: a picture
    // 21 high in the 30 high row gives 2 * 4 = 8.
    for (auto* icon : { &modelIcon, &irIcon })
        icon->setSize (icon->getImage().getWidth() + pad, icon->getImage().getHeight() + pad);
    // Puts the icon's right edge iconGap left of the selectors, at x = 392.
    const int iconCentreX = selectorLeft - iconGap - modelIcon.getWidth() / 2;
    modelIcon.setCentrePosition (iconCentreX, h - 150);
    irIcon.setCentrePosition (iconCentreX, h - 60);

    for (auto* button : { &libraryFoldersButton, &tunerButton })
        button->setSize (button->getIcon().getWidth() + pad, button->getIcon().getHeight() + pad);
    libraryFoldersButton.setCentrePosition (libraryButtonX, h - 60);
    // Built from the folder button's final bounds, so that button must be placed first. With both
    // 40 wide, it spans 80 to 120 and the tuner is centred at 20 + 80 + 40 + 8 = 148, its left
    // edge at 128.
    tunerButton.setCentrePosition (tunerButton.getWidth() / 2 + libraryFoldersButton.getX()
                                       + libraryFoldersButton.getWidth() + iconGap,
                                   h - 60);
}
