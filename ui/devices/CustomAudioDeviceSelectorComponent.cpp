/*
 * Stacks the audio and MIDI device controls in one column and keeps them in step with an
 * AudioDeviceManager. The constructor creates just the controls that apply and leaves the other
 * pointers null, which the later methods test for. Changes reported by the manager and choices in
 * the type drop-down both end in updateAllControls(), which rebuilds the settings panel if needed
 * and then calls resized(). That lays out the rows from top to bottom and sets the component's own
 * height from the result.
 */
#include "ui/devices/CustomAudioDeviceSelectorComponent.h"

#include "ui/devices/CustomMidiInputSelectorComponentListBox.h"
#include "ui/devices/CustomMidiOutputSelector.h"

#include <juce_audio_utils/juce_audio_utils.h>

namespace OrbekUI
{
namespace
{
constexpr int topMargin = 15;
constexpr int bluetoothButtonHeight = 24;

// Makes a label that sits to the left of a control. Attaching it also puts it into the control's
// parent and makes it follow the control's moves, so callers add the control first and resized()
// never places labels. The caller owns the label.
std::unique_ptr<juce::Label> makeLabel (const juce::String& name, const juce::String& text, juce::Component& attachedTo,
                                        juce::Justification justification)
{
    auto label = std::make_unique<juce::Label> (name, text);
    label->setJustificationType (justification);
    label->setInterceptsMouseClicks (false, false);
    label->attachToComponent (&attachedTo, true);
    return label;
}
} // namespace

CustomAudioDeviceSelectorComponent::CustomAudioDeviceSelectorComponent (
    juce::AudioDeviceManager& manager, int minInputs, int maxInputs, int minOutputs, int maxOutputs,
    bool showMidiInputOptions, bool showMidiOutputSelector, bool stereoPairs, bool hideAdvanced)
    : deviceManager (manager),
      minOutputChannels (minOutputs),
      maxOutputChannels (maxOutputs),
      minInputChannels (minInputs),
      maxInputChannels (maxInputs),
      showChannelsAsStereoPairs (stereoPairs),
      hideAdvancedOptionsWithButton (hideAdvanced)
{
    const auto& types = deviceManager.getAvailableDeviceTypes();
    // With a single type there is nothing to choose, so the drop-down stays null and
    // updateAllControls() uses index 0.
    if (types.size() > 1)
    {
        deviceTypeDropDown = std::make_unique<juce::ComboBox>();
        // Ids are the index plus one because ComboBox reserves 0 for no selection: the third type
        // has index 2 and id 3. Readers of getSelectedId() subtract the one again.
        for (int i = 0; i < types.size(); ++i)
            deviceTypeDropDown->addItem (types.getUnchecked (i)->getTypeName(), i + 1);
        addAndMakeVisible (*deviceTypeDropDown);
        deviceTypeDropDown->onChange = [this] { updateDeviceType(); };
        deviceTypeDropDownLabel = makeLabel ({}, TRANS ("Audio device type:"), *deviceTypeDropDown,
                                             juce::Justification::centredRight);
    }

    if (showMidiInputOptions)
    {
        midiInputsList = std::make_unique<CustomMidiInputSelectorComponentListBox> (
            deviceManager, "(" + TRANS ("No MIDI inputs available") + ")");
        addAndMakeVisible (*midiInputsList);
        midiInputsLabel = makeLabel ({}, TRANS ("Active MIDI inputs:"), *midiInputsList, juce::Justification::topRight);

        if (juce::BluetoothMidiDevicePairingDialogue::isAvailable())
        {
            bluetoothButton = std::make_unique<juce::TextButton> (TRANS ("Bluetooth MIDI"),
                                                                  TRANS ("Scan for bluetooth MIDI devices"));
            addAndMakeVisible (*bluetoothButton);
            bluetoothButton->onClick = [this] { handleBluetoothButton(); };
        }
    }

    if (showMidiOutputSelector)
    {
        midiOutputSelector = std::make_unique<CustomMidiOutputSelector> (deviceManager);
        addAndMakeVisible (*midiOutputSelector);
        midiOutputLabel = makeLabel ("lm", TRANS ("MIDI Output:"), *midiOutputSelector,
                                     juce::Justification::centredRight);
    }

    deviceManager.addChangeListener (this);
    // The settings panel is still null here, so this first refresh builds it.
    updateAllControls();
}

CustomAudioDeviceSelectorComponent::~CustomAudioDeviceSelectorComponent()
{
    // The manager is held by reference and must outlive this component; without this call it would
    // go on notifying a destroyed listener.
    deviceManager.removeChangeListener (this);
}

void CustomAudioDeviceSelectorComponent::updateAllControls()
{
    // Also selects the item with that text, which the index computed below relies on. A
    // notification here would run updateDeviceType(), which discards the panel and calls back into
    // this method.
    if (deviceTypeDropDown != nullptr)
        deviceTypeDropDown->setText (deviceManager.getCurrentAudioDeviceType(), juce::dontSendNotification);

    // A refresh for the same type keeps the existing panel; a new one is built on a type change or
    // when none exists.
    if (audioDeviceSettingsComp == nullptr || audioDeviceSettingsCompType != deviceManager.getCurrentAudioDeviceType())
    {
        audioDeviceSettingsCompType = deviceManager.getCurrentAudioDeviceType();
        audioDeviceSettingsComp.reset();

        // With nothing selected the id is 0 and the index -1. The array returns null for an index
        // out of range, so no panel is made and the next refresh tries again.
        const int index = deviceTypeDropDown != nullptr ? deviceTypeDropDown->getSelectedId() - 1 : 0;
        if (auto* type = deviceManager.getAvailableDeviceTypes()[index])
        {
            CustomAudioDeviceSetupDetails details;
            details.manager = &deviceManager;
            details.minNumInputChannels = minInputChannels;
            details.maxNumInputChannels = maxInputChannels;
            details.minNumOutputChannels = minOutputChannels;
            details.maxNumOutputChannels = maxOutputChannels;
            details.useStereoPairs = showChannelsAsStereoPairs;

            audioDeviceSettingsComp = std::make_unique<CustomAudioDeviceSettingsPanel> (
                *type, details, hideAdvancedOptionsWithButton, *this);
            addAndMakeVisible (*audioDeviceSettingsComp);
        }
    }

    if (midiInputsList != nullptr)
    {
        midiInputsList->updateDevices();
        midiInputsList->updateContent();
        midiInputsList->repaint();
    }

    // Last, because the layout depends on the new panel's height and the list's updated row count.
    resized();
}

void CustomAudioDeviceSelectorComponent::updateDeviceType()
{
    if (deviceTypeDropDown == nullptr)
        return;

    if (auto* type = deviceManager.getAvailableDeviceTypes()[deviceTypeDropDown->getSelectedId() - 1])
    {
        // A new panel even for the same type: the user asked to start over.
        audioDeviceSettingsComp.reset();
        // The second argument marks the type as the user's own choice. Picking the type already in
        // use makes the manager do nothing and send no change, so the explicit refresh below is
        // what restores the panel.
        deviceManager.setCurrentAudioDeviceType (type->getTypeName(), true);
        updateAllControls();
    }
}

void CustomAudioDeviceSelectorComponent::handleBluetoothButton()
{
    if (! juce::RuntimePermissions::isGranted (juce::RuntimePermissions::bluetoothMidi))
    {
        // The answer may arrive later, so the callback captures nothing and doesn't depend on this
        // component still existing. A refusal opens nothing.
        juce::RuntimePermissions::request (juce::RuntimePermissions::bluetoothMidi, [] (bool granted) {
            if (granted)
                juce::BluetoothMidiDevicePairingDialogue::open();
        });
        return;
    }
    juce::BluetoothMidiDevicePairingDialogue::open();
}

void CustomAudioDeviceSelectorComponent::changeListenerCallback (juce::ChangeBroadcaster*)
{
    updateAllControls();
}

void CustomAudioDeviceSelectorComponent::resized()
{
    // The controls' column: at a width of 500 it starts at x = 175 and is 300 wide, leaving the
    // left part for the attached labels. The height of 3000 is just working room to cut rows from.
    juce::Rectangle<int> r (juce::roundToInt (0.35f * static_cast<float> (getWidth())), topMargin,
                            juce::roundToInt (0.6f * static_cast<float> (getWidth())), 3000);
    const int space = itemHeight / 4;

    if (deviceTypeDropDown != nullptr)
    {
        deviceTypeDropDown->setBounds (r.removeFromTop (itemHeight));
        r.removeFromTop (3 * space);
    }

    if (audioDeviceSettingsComp != nullptr)
    {
        // Run first because the next line reads the panel's height. The panel then takes the full
        // width instead of the column's.
        audioDeviceSettingsComp->resized();
        audioDeviceSettingsComp->setBounds (r.removeFromTop (audioDeviceSettingsComp->getHeight()).withX (0).withWidth (getWidth()));
        r.removeFromTop (space);
    }

    if (midiInputsList != nullptr)
    {
        const int rowHeight = juce::jmin (22, itemHeight);
        midiInputsList->setRowHeight (rowHeight);
        const int outline = 2 * midiInputsList->getOutlineThickness();
        // At most eight items tall, or less where the current height leaves less room after a gap
        // and one spare row.
        const int preferred = juce::jmin (8 * itemHeight, getHeight() - r.getY() - space - itemHeight);
        // With 22-pixel rows, an outline total of 2 and a preferred height of 192, five rows give
        // 112, twelve are capped at 192, and an empty list still gets two rows, 46. The minimum
        // also wins when the preferred height is negative.
        const int height = juce::jmax (2 * rowHeight + outline,
                                       juce::jmin (midiInputsList->getNumRows() * rowHeight + outline, preferred));
        midiInputsList->setBounds (r.removeFromTop (height));
        r.removeFromTop (space);
    }

    if (bluetoothButton != nullptr)
    {
        bluetoothButton->setBounds (r.removeFromTop (bluetoothButtonHeight));
        r.removeFromTop (space);
    }

    if (midiOutputSelector != nullptr)
        midiOutputSelector->setBounds (r.removeFromTop (itemHeight));

    r.removeFromTop (itemHeight);
    // The top of the remaining area is the height used so far: with an itemHeight of 24 and just
    // the drop-down, 15 + 24 + 18 + 24 = 81. A changed height makes setSize() call resized()
    // again; this ends once a pass arrives at the height already set.
    setSize (getWidth(), r.getY());
}
} // namespace OrbekUI
