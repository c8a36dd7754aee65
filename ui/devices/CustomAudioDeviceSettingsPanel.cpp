/*
 * Builds and lays out the rows for one device type and turns the user's choices into device
 * manager setups. Combo box handlers call updateConfig, which copies the manager's current setup,
 * changes the chosen fields and applies the result; the manager then announces the change and
 * changeListenerCallback updates the rows from what is open. Rows for channels, sample rate and
 * buffer size exist only while a device is open, so their pointers can be null. resized places the
 * rows from the top down and ends by fitting the panel's height.
 */
#include "ui/devices/CustomAudioDeviceSettingsPanel.h"

#include "ui/devices/CustomAudioDeviceSelectorComponent.h"
#include "ui/devices/CustomChannelSelectorListBox.h"
#include "ui/devices/CustomSimpleDeviceManagerInputLevelMeter.h"

namespace OrbekUI
{
namespace
{
// Real devices get ids from 1 upwards and JUCE keeps 0 for no selection, so a negative id can mark
// the entry for no device without clashing. selectedDeviceName relies on it being below zero.
constexpr int noneId = -1;
constexpr int maximumListHeight = 100;
constexpr int bottomMargin = 4;

// Attaching makes the label join its owner's parent and follow the owner's position, so callers
// neither add it nor have to place it.
std::unique_ptr<juce::Label> makeLabel (const juce::String& text, juce::Component& attachedTo,
                                        juce::Justification justification = juce::Justification::centredRight)
{
    auto label = std::make_unique<juce::Label> (juce::String(), text);
    label->setJustificationType (justification);
    label->setInterceptsMouseClicks (false, false);
    label->attachToComponent (&attachedTo, true);
    return label;
}

int textWidthAt (juce::TextButton& button, int height)
{
    button.changeWidthToFitText (height);
    return button.getWidth();
}
} // namespace

CustomAudioDeviceSettingsPanel::CustomAudioDeviceSettingsPanel (juce::AudioIODeviceType& deviceType,
                                                                CustomAudioDeviceSetupDetails& setupDetails,
                                                                bool hideAdvancedOptionsWithButton,
                                                                CustomAudioDeviceSelectorComponent& parentSelector)
    : type (deviceType),
      setup (setupDetails),
      parent (parentSelector)
{
    setInterceptsMouseClicks (false, true);

    if (hideAdvancedOptionsWithButton)
    {
        showAdvancedSettingsButton = std::make_unique<juce::TextButton> (TRANS ("Show advanced settings..."));
        // The toggle state is the only record of whether the advanced rows are open; resized reads
        // it.
        showAdvancedSettingsButton->setClickingTogglesState (true);
        showAdvancedSettingsButton->onClick = [this] { toggleAdvancedSettings(); };
        addAndMakeVisible (*showAdvancedSettingsButton);
    }

    // JUCE requires a scan before getDeviceNames may be called, and updateAllControls below asks
    // for the names.
    type.scanForDevices();
    setup.manager->addChangeListener (this);
    updateAllControls();
}

CustomAudioDeviceSettingsPanel::~CustomAudioDeviceSettingsPanel()
{
    setup.manager->removeChangeListener (this);
}

juce::Component* CustomAudioDeviceSettingsPanel::getInputLevelMeter() const noexcept
{
    return inputLevelMeter.get();
}

int CustomAudioDeviceSettingsPanel::rowHeight() const
{
    return parent.getItemHeight();
}

// Can be run again at any time: the helpers create missing controls, refill existing ones and drop
// those that no longer apply. The device boxes come first because removeDeviceDependentRows sets
// them to the none entry when no device is open.
void CustomAudioDeviceSettingsPanel::updateAllControls()
{
    updateOutputsComboBox();
    updateInputsComboBox();
    updateControlPanelButton();
    updateResetButton();

    if (auto* device = setup.manager->getCurrentAudioDevice())
    {
        updateChannelList (false, *device);
        updateChannelList (true, *device);
        updateSampleRateComboBox (device);
        updateBufferSizeComboBox (device);
    }
    else
    {
        removeDeviceDependentRows();
    }

    sendLookAndFeelChange();
    resized();

    // The layout ends with spare gaps, so the height is taken from the lowest child instead. With
    // item height 24, no open device, both device boxes and no advanced button, resized ends at
    // 78, but the input row ends at 54, which gives a height of 54 + 4 = 58.
    int lowest = 0;
    for (auto* child : getChildren())
        lowest = juce::jmax (lowest, child->getBottom());
    // The layout this triggers must not undo the height just chosen.
    const juce::ScopedValueSetter<bool> keep (keepingOwnHeight, true);
    setSize (getWidth(), lowest + bottomMargin);
}

// A list appears only if channels may be used at all and the device offers more than the required
// minimum. With a minimum of 2 and a device of 2 channels there is nothing to choose, so the list
// and its label go.
void CustomAudioDeviceSettingsPanel::updateChannelList (bool isInput, juce::AudioIODevice& device)
{
    const int maximum = isInput ? setup.maxNumInputChannels : setup.maxNumOutputChannels;
    const int minimum = isInput ? setup.minNumInputChannels : setup.minNumOutputChannels;
    const int available = isInput ? device.getInputChannelNames().size() : device.getOutputChannelNames().size();
    auto& list = isInput ? inputChanList : outputChanList;
    auto& label = isInput ? inputChanLabel : outputChanLabel;

    if (maximum > 0 && minimum < available)
    {
        if (list == nullptr)
        {
            list = std::make_unique<CustomChannelSelectorListBox> (
                setup, isInput ? CustomChannelSelectorListBox::audioInputType : CustomChannelSelectorListBox::audioOutputType,
                isInput ? TRANS ("(no audio input channels found)") : TRANS ("(no audio output channels found)"));
            addAndMakeVisible (*list);
            label = makeLabel (isInput ? TRANS ("Active input channels:") : TRANS ("Active output channels:"), *list);
        }
        list->refresh();
    }
    else
    {
        label.reset();
        list.reset();
    }
}

// The device boxes stay so that a device can be chosen again. They are set to none without
// notification, since a notification would run updateConfig and apply a setup nobody chose.
void CustomAudioDeviceSettingsPanel::removeDeviceDependentRows()
{
    inputChanLabel.reset();
    outputChanLabel.reset();
    sampleRateLabel.reset();
    bufferSizeLabel.reset();
    inputChanList.reset();
    outputChanList.reset();
    sampleRateDropDown.reset();
    bufferSizeDropDown.reset();

    if (outputDeviceDropDown != nullptr)
        outputDeviceDropDown->setSelectedId (noneId, juce::dontSendNotification);
    if (inputDeviceDropDown != nullptr)
        inputDeviceDropDown->setSelectedId (noneId, juce::dontSendNotification);
}

// A type without separate inputs and outputs needs this box even when no output channels are
// allowed, because it then picks the one device for both directions and updateConfig copies its
// name to the input.
void CustomAudioDeviceSettingsPanel::updateOutputsComboBox()
{
    if (setup.maxNumOutputChannels > 0 || ! type.hasSeparateInputsAndOutputs())
    {
        if (outputDeviceDropDown == nullptr)
        {
            outputDeviceDropDown = std::make_unique<juce::ComboBox>();
            outputDeviceDropDown->onChange = [this] { updateConfig (true, false, false, false); };
            addAndMakeVisible (*outputDeviceDropDown);
            outputDeviceLabel = makeLabel (type.hasSeparateInputsAndOutputs() ? TRANS ("Output:") : TRANS ("Device:"),
                                           *outputDeviceDropDown);

            if (setup.maxNumOutputChannels > 0)
            {
                testButton = std::make_unique<juce::TextButton> (TRANS ("Test"), TRANS ("Plays a test tone"));
                testButton->onClick = [this] { playTestSound(); };
                addAndMakeVisible (*testButton);
            }
        }
        addNamesToDeviceBox (*outputDeviceDropDown, false);
    }
    showCorrectDeviceName (outputDeviceDropDown.get(), false);
}

// Only for types that open input and output separately; with a combined device the output box
// already covers the input.
void CustomAudioDeviceSettingsPanel::updateInputsComboBox()
{
    if (setup.maxNumInputChannels > 0 && type.hasSeparateInputsAndOutputs())
    {
        if (inputDeviceDropDown == nullptr)
        {
            inputDeviceDropDown = std::make_unique<juce::ComboBox>();
            inputDeviceDropDown->onChange = [this] { updateConfig (false, true, false, false); };
            addAndMakeVisible (*inputDeviceDropDown);
            inputDeviceLabel = makeLabel (TRANS ("Input:"), *inputDeviceDropDown);
            inputLevelMeter = std::make_unique<CustomSimpleDeviceManagerInputLevelMeter> (*setup.manager);
            addAndMakeVisible (*inputLevelMeter);
        }
        addNamesToDeviceBox (*inputDeviceDropDown, true);
    }
    showCorrectDeviceName (inputDeviceDropDown.get(), true);
}

void CustomAudioDeviceSettingsPanel::updateControlPanelButton()
{
    showUIButton.reset();
    auto* device = setup.manager->getCurrentAudioDevice();
    if (device != nullptr && device->hasControlPanel())
    {
        showUIButton = std::make_unique<juce::TextButton> (TRANS ("Control Panel"),
                                                           TRANS ("Opens the device's own control panel"));
        showUIButton->onClick = [this] { showDeviceUIPanel(); };
        addAndMakeVisible (*showUIButton);
    }
    resized();
}

void CustomAudioDeviceSettingsPanel::updateResetButton()
{
    auto* device = setup.manager->getCurrentAudioDevice();
    if (device != nullptr && device->hasControlPanel())
    {
        if (resetDeviceButton == nullptr)
        {
            resetDeviceButton = std::make_unique<juce::TextButton> (
                TRANS ("Reset Device"),
                TRANS ("Resets the audio interface - sometimes needed after changing a device's properties in its custom control panel"));
            resetDeviceButton->onClick = [this] { resetDevice(); };
            addAndMakeVisible (*resetDeviceButton);
            resized();
        }
        return;
    }
    resetDeviceButton.reset();
}

// Each item's id is its rate in Hz, so updateConfig can use the selected id as the new rate:
// 44100.0 becomes the item "44100 Hz" with id 44100.
void CustomAudioDeviceSettingsPanel::updateSampleRateComboBox (juce::AudioIODevice* device)
{
    if (sampleRateDropDown == nullptr)
    {
        sampleRateDropDown = std::make_unique<juce::ComboBox>();
        addAndMakeVisible (*sampleRateDropDown);
        sampleRateLabel = makeLabel (TRANS ("Sample rate:"), *sampleRateDropDown);
    }
    else
    {
        sampleRateDropDown->clear();
        sampleRateDropDown->onChange = nullptr;
    }

    for (const auto rate : device->getAvailableSampleRates())
    {
        const int rounded = juce::roundToInt (rate);
        sampleRateDropDown->addItem (juce::String (rounded) + " Hz", rounded);
    }
    sampleRateDropDown->setText (juce::String (juce::roundToInt (device->getCurrentSampleRate())) + " Hz",
                                 juce::dontSendNotification);
    sampleRateDropDown->onChange = [this] { updateConfig (false, false, true, false); };
}

void CustomAudioDeviceSettingsPanel::updateBufferSizeComboBox (juce::AudioIODevice* device)
{
    if (bufferSizeDropDown == nullptr)
    {
        bufferSizeDropDown = std::make_unique<juce::ComboBox>();
        addAndMakeVisible (*bufferSizeDropDown);
        bufferSizeLabel = makeLabel (TRANS ("Audio buffer size:"), *bufferSizeDropDown);
    }
    else
    {
        bufferSizeDropDown->clear();
        bufferSizeDropDown->onChange = nullptr;
    }

    // getBufferSizeText divides by the rate, so 0 has to be replaced. The fallback affects only
    // the milliseconds shown: 512 samples then read as 10.7 ms.
    auto rate = device->getCurrentSampleRate();
    if (rate == 0.0)
        rate = 48000.0;

    for (const auto size : device->getAvailableBufferSizes())
        bufferSizeDropDown->addItem (getBufferSizeText (size, rate), size);
    bufferSizeDropDown->setText (getBufferSizeText (device->getCurrentBufferSizeSamples(), rate),
                                 juce::dontSendNotification);
    bufferSizeDropDown->onChange = [this] { updateConfig (false, false, false, true); };
}

juce::String CustomAudioDeviceSettingsPanel::getBufferSizeText (int bufferSize, double sampleRate)
{
    return juce::String (bufferSize) + " samples (" + juce::String (bufferSize * 1000.0 / sampleRate, 1) + " ms)";
}

// Ids are the position plus 1, since JUCE does not allow an item id of 0; the third device gets id
// 3. Nothing here notifies, so refilling does not trigger updateConfig.
void CustomAudioDeviceSettingsPanel::addNamesToDeviceBox (juce::ComboBox& combo, bool isInputs)
{
    combo.clear (juce::dontSendNotification);
    const auto names = type.getDeviceNames (isInputs);
    for (int i = 0; i < names.size(); ++i)
        combo.addItem (names[i], i + 1);
    combo.addItem ("<< " + TRANS ("none") + " >>", noneId);
    combo.setSelectedId (noneId, juce::dontSendNotification);
}

// Looks up the manager's configured name in this type's own list, so the result is -1 if the name
// belongs to no device here.
int CustomAudioDeviceSettingsPanel::findSelectedDeviceIndex (bool isInput) const
{
    const auto current = setup.manager->getAudioDeviceSetup();
    const auto& name = isInput ? current.inputDeviceName : current.outputDeviceName;
    return type.getDeviceNames (isInput).indexOf (name);
}

// Accepts null, since either box may not exist. Index 2 selects id 3, and -1 selects the none
// entry and, for the output, disables the test button.
void CustomAudioDeviceSettingsPanel::showCorrectDeviceName (juce::ComboBox* combo, bool isInput)
{
    if (combo == nullptr)
        return;

    const int index = findSelectedDeviceIndex (isInput);
    combo->setSelectedId (index >= 0 ? index + 1 : noneId, juce::dontSendNotification);
    if (! isInput && testButton != nullptr)
        testButton->setEnabled (index >= 0);
}

// Turns the none entry into an empty name, which the manager takes as no device. The box must
// exist.
juce::String CustomAudioDeviceSettingsPanel::selectedDeviceName (const juce::ComboBox* combo) const
{
    return combo->getSelectedId() < 0 ? juce::String() : combo->getText();
}

// Starts from the manager's current setup, so fields the user did not touch keep their values. A
// selected id of 0 means that the text shown matches no item, so the rate or buffer size is then
// left alone.
void CustomAudioDeviceSettingsPanel::updateConfig (bool outputChanged, bool inputChanged, bool rateChanged,
                                                   bool bufferChanged)
{
    auto config = setup.manager->getAudioDeviceSetup();
    juce::String error;

    if (outputChanged || inputChanged)
    {
        if (outputDeviceDropDown != nullptr)
            config.outputDeviceName = selectedDeviceName (outputDeviceDropDown.get());
        if (inputDeviceDropDown != nullptr)
            config.inputDeviceName = selectedDeviceName (inputDeviceDropDown.get());
        if (! type.hasSeparateInputsAndOutputs())
            config.inputDeviceName = config.outputDeviceName;

        // The old channel choice belonged to the previous device, so the manager is told to pick
        // default channels for the direction that changed.
        if (inputChanged)
            config.useDefaultInputChannels = true;
        else
            config.useDefaultOutputChannels = true;

        // The second argument marks this as the user's own choice, which the manager then keeps in
        // its saved state. An empty result means success.
        error = setup.manager->setAudioDeviceSetup (config, true);
        // Opening can fail, so the boxes are set again from what the manager now holds.
        showCorrectDeviceName (inputDeviceDropDown.get(), true);
        showCorrectDeviceName (outputDeviceDropDown.get(), false);
        updateControlPanelButton();
        resized();
    }
    else if (rateChanged && sampleRateDropDown != nullptr && sampleRateDropDown->getSelectedId() > 0)
    {
        config.sampleRate = sampleRateDropDown->getSelectedId();
        error = setup.manager->setAudioDeviceSetup (config, true);
    }
    else if (bufferChanged && bufferSizeDropDown != nullptr && bufferSizeDropDown->getSelectedId() > 0)
    {
        config.bufferSize = bufferSizeDropDown->getSelectedId();
        error = setup.manager->setAudioDeviceSetup (config, true);
    }

    if (error.isNotEmpty())
        showError (error);
}

void CustomAudioDeviceSettingsPanel::showError (const juce::String& error)
{
    messageBox.show (juce::MessageBoxOptions()
                         .withIconType (juce::MessageBoxIconType::WarningIcon)
                         .withTitle (TRANS ("Error when trying to open audio device!"))
                         .withMessage (error)
                         .withButton (TRANS ("OK"))
                         .withAssociatedComponent (this));
}

void CustomAudioDeviceSettingsPanel::toggleAdvancedSettings()
{
    const bool shown = showAdvancedSettingsButton->getToggleState();
    showAdvancedSettingsButton->setButtonText ((shown ? "Hide " : "Show ") + TRANS ("advanced settings..."));
    resized();
}

void CustomAudioDeviceSettingsPanel::showDeviceUIPanel()
{
    auto* device = setup.manager->getCurrentAudioDevice();
    if (device == nullptr)
        return;

    // An empty modal component blocks input to the program's other components while the device's
    // panel is open; as a local it goes away when this method returns.
    juce::Component modalWindow;
    modalWindow.setOpaque (true);
    modalWindow.addToDesktop (0);
    modalWindow.enterModalState();

    // True means that settings may have changed, so the device is closed and reopened to pick them
    // up.
    if (device->showControlPanel())
    {
        setup.manager->closeAudioDevice();
        setup.manager->restartLastAudioDevice();
        if (auto* top = getTopLevelComponent())
            top->toFront (true);
    }
}

void CustomAudioDeviceSettingsPanel::resetDevice()
{
    setup.manager->closeAudioDevice();
    setup.manager->restartLastAudioDevice();
}

void CustomAudioDeviceSettingsPanel::playTestSound()
{
    setup.manager->playTestSound();
}

void CustomAudioDeviceSettingsPanel::changeListenerCallback (juce::ChangeBroadcaster*)
{
    updateAllControls();
}

void CustomAudioDeviceSettingsPanel::resized()
{
    // The left 35 percent is kept for the labels: a width of 400 puts the controls at x 140 with
    // width 240. The height of 3000 is only a reserve to cut rows from, so r.getY() is the height
    // used so far.
    juce::Rectangle<int> r (juce::roundToInt (0.35f * static_cast<float> (getWidth())), 0,
                            juce::roundToInt (0.6f * static_cast<float> (getWidth())), 3000);
    const int h = rowHeight();
    const int space = h / 4;

    if (outputDeviceDropDown != nullptr)
    {
        auto row = r.removeFromTop (h);
        if (testButton != nullptr)
        {
            testButton->setBounds (row.removeFromRight (textWidthAt (*testButton, h)));
            row.removeFromRight (space);
        }
        outputDeviceDropDown->setBounds (row);
        r.removeFromTop (space);
    }

    if (inputDeviceDropDown != nullptr)
    {
        auto row = r.removeFromTop (h);
        // Using the test button's width makes both device boxes end at the same x, which works
        // because the output row was placed first.
        const int meterWidth = testButton != nullptr ? testButton->getWidth() : row.getWidth() / 6;
        if (inputLevelMeter != nullptr)
            inputLevelMeter->setBounds (row.removeFromRight (meterWidth));
        row.removeFromRight (space);
        inputDeviceDropDown->setBounds (row);
        r.removeFromTop (space);
    }

    auto placeList = [&] (CustomChannelSelectorListBox* list, juce::Label* label) {
        if (list == nullptr)
            return;
        const int listRowHeight = juce::jmin (22, h);
        list->setRowHeight (listRowHeight);
        // Shows at least 2 rows and at most as many as fit in 100 pixels. At 22 pixels per row 100
        // / 22 = 4, so 10 channels give 4 * 22 + 2 = 90 pixels with an outline of 1, and an empty
        // list still gets 46.
        const int rows = juce::jlimit (2, juce::jmax (2, maximumListHeight / listRowHeight), list->getNumRows());
        list->setBounds (r.removeFromTop (listRowHeight * rows + 2 * list->getOutlineThickness()));
        // Must follow the list's setBounds: moving the list makes the attached label take the
        // list's full height, and this shrinks it to one row at the centre.
        if (label != nullptr)
            label->setBounds (0, list->getBounds().getCentreY() - h / 2, r.getX(), h);
        r.removeFromTop (space);
    };
    placeList (outputChanList.get(), outputChanLabel.get());
    placeList (inputChanList.get(), inputChanLabel.get());

    r.removeFromTop (2 * space);

    if (showAdvancedSettingsButton != nullptr && sampleRateDropDown != nullptr && bufferSizeDropDown != nullptr)
    {
        showAdvancedSettingsButton->setBounds (r.removeFromTop (h));
        r.removeFromTop (space);
        showAdvancedSettingsButton->changeWidthToFitText();
    }

    // Without the toggle button the advanced rows are always visible.
    const bool advancedVisible = showAdvancedSettingsButton == nullptr || showAdvancedSettingsButton->getToggleState();

    for (auto* combo : { sampleRateDropDown.get(), bufferSizeDropDown.get() })
    {
        if (combo == nullptr)
            continue;
        combo->setVisible (advancedVisible);
        if (advancedVisible)
        {
            combo->setBounds (r.removeFromTop (h));
            r.removeFromTop (space);
        }
    }

    r.removeFromTop (space);

    if (showUIButton != nullptr || resetDeviceButton != nullptr)
    {
        auto row = r.removeFromTop (h);
        if (showUIButton != nullptr)
        {
            showUIButton->setVisible (advancedVisible);
            showUIButton->setBounds (row.removeFromLeft (textWidthAt (*showUIButton, h)));
            row.removeFromLeft (space);
        }
        if (resetDeviceButton != nullptr)
        {
            resetDeviceButton->setVisible (advancedVisible);
            resetDeviceButton->setBounds (row.removeFromLeft (textWidthAt (*resetDeviceButton, h)));
        }
        r.removeFromTop (space);
    }

    // setSize calls resized again if the height differs; the second pass reaches the same height,
    // so setSize then does nothing and the recursion ends.
    if (! keepingOwnHeight)
        setSize (getWidth(), r.getY());
}
} // namespace OrbekUI
