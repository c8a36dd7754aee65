/*
 * Runs a processor without a plug-in host. Blocks come from the device manager into the audio
 * callback, which mutes and splits them before the player hands them to the processor. The message
 * thread builds the processor, opens devices, restores and saves state, and polls with a timer for
 * devices that come back. Both sides share the mute flag and the buffers that
 * audioDeviceAboutToStart sizes before blocks arrive. The device setup is stored through the
 * settings, so deletePlugin saves it before it lets them go.
 */
#include "standalone/CustomStandalonePluginHolder.h"

#include "processor/BaseAudioProcessor.h"
#include "processor/state/OutsideDataReader.h"
#include "processor/state/XmlJson.h"

#include <algorithm>

#include <dlfcn.h>

// The plug-in's factory function, as JUCE names it; the caller owns the result, which
// createProcessor puts into its smart pointer.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

CustomStandalonePluginHolder* CustomStandalonePluginHolder::instance = nullptr;

namespace
{
const juce::Identifier standAloneKey ("StandAlone");
constexpr int maxDecimalPlaces = 15;
constexpr int pollMilliseconds = 500;
// Checked on the 500 ms timer, so a retry comes at about every second tick; a tick that lands at
// 999 ms is too early and leaves it to the one after.
constexpr double deviceRetryMilliseconds = 1000.0;

// Device pointer arrays are sized when the device starts; this many channels
// always fit, so a callback with a surprising channel count still allocates nothing.
constexpr size_t minimumChannelSlots = 64;

void ignoreJackMessage (const char*) {}

/** libjack prints several lines to the terminal each time a server that is
    not running is looked for; the first look said so, the ones every second
    after it need not. Only a libjack already loaded (by the JACK device
    type's first scan) is touched. */
void quietenJackLibrary()
{
    // RTLD_NOLOAD gives a handle only if the library is already in the process, but that handle
    // still counts as a reference, which the dlclose below gives back.
    void* library = ::dlopen ("libjack.so.0", RTLD_LAZY | RTLD_NOLOAD);
    if (library == nullptr)
        return;
    using SetMessageFunction = void (*) (void (*) (const char*));
    // A function the library does not export comes back as null and is skipped.
    for (const char* name : { "jack_set_error_function", "jack_set_info_function" })
        if (auto* set = reinterpret_cast<SetMessageFunction> (::dlsym (library, name)))
            set (ignoreJackMessage);
    ::dlclose (library);
}

juce::String toSingleLineJson (const juce::var& value)
{
    return juce::JSON::toString (value, true, maxDecimalPlaces);
}
} // namespace

CustomStandalonePluginHolder::CustomStandalonePluginHolder (juce::PropertySet* settingsToUse,
                                                            bool takeOwnershipOfSettings,
                                                            const juce::String& preferredDefaultDeviceName,
                                                            const juce::AudioDeviceManager::AudioDeviceSetup* preferredSetupOptions,
                                                            const juce::Array<PluginInOuts>& channels,
                                                            bool autoOpenMidi)
    : settings (settingsToUse),
      ownsSettings (takeOwnershipOfSettings),
      channelConfiguration (channels),
      autoOpenMidiDevices (autoOpenMidi)
{
    pieceInputs.reserve (minimumChannelSlots);
    pieceOutputs.reserve (minimumChannelSlots);

    // The lookup reads the static pointer at each call, so it yields null once the destructor has
    // cleared it.
    instance = this;
    setCurrentHostLookup ([] () noexcept -> OrbekUI::AudioSettingsHost* { return instance; });

    // The device may call back before the value's asynchronous notification
    // arrives: the audio thread's flag is written together with the value, so
    // the input is muted from the very first block.
    shouldMuteInput.addListener (this);
    setMuted (true);

    // Comes before init: the channel counts are read from the processor, and it may bring the
    // settings file from which init restores everything.
    createProcessor();

    const int inputs = getNumInputChannels();
    if (preferredSetupOptions != nullptr)
        options = std::make_unique<juce::AudioDeviceManager::AudioDeviceSetup> (*preferredSetupOptions);

    // Linux asks no record-audio permission of a desktop program.
    init (inputs > 0, preferredDefaultDeviceName);
}

CustomStandalonePluginHolder::~CustomStandalonePluginHolder()
{
    // The timer goes first, since its callback reopens devices. deletePlugin follows while the
    // device manager still has the setup to be saved, and only then are the callbacks taken off
    // the manager.
    stopTimer();
    deletePlugin();
    deviceManager.removeMidiInputDeviceCallback ({}, &player);
    deviceManager.removeAudioCallback (this);
    shouldMuteInput.removeListener (this);
    instance = nullptr;
}

void CustomStandalonePluginHolder::createPlugin()
{
    createProcessor();
}

void CustomStandalonePluginHolder::createProcessor()
{
    // The wrapper type has to be in place before the factory runs, because a JUCE processor picks
    // it up in its constructor. It is set back afterwards so that it does not stick to processors
    // made later.
    juce::PluginHostType::jucePlugInClientCurrentWrapperType = juce::AudioProcessor::wrapperType_Standalone;
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
    processor.reset (createPluginFilter());
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

    if (processor == nullptr)
        return;

    processor->disableNonMainBuses();
    // Preliminary values, so the processor has a valid rate and block size before a device starts
    // and the player prepares it with the real ones.
    processor->setRateAndBufferSizeDetails (44100.0, 512);

    if (! channelConfiguration.isEmpty())
    {
        // Only the first channel configuration counts. One input and two outputs can feed back
        // through the room; no input and two outputs cannot.
        const auto& first = channelConfiguration.getReference (0);
        processorHasPotentialFeedbackLoop = first.numIns >= 1 && first.numOuts > 0;
    }
    else
    {
        processorHasPotentialFeedbackLoop = processor->getMainBusNumInputChannels() > 0
                                            && processor->getMainBusNumOutputChannels() > 0;
    }

    if (auto* base = dynamic_cast<BaseAudioProcessor*> (processor.get()))
    {
        // A processor with its own settings file replaces the settings passed in. Those are
        // deleted if this holder owned them, except when both are the same object. The file is
        // then only borrowed, so deletePlugin will not delete it.
        if (auto* file = base->getSettingsFile())
        {
            if (ownsSettings && settings != file)
                delete settings;
            settings = file;
            ownsSettings = false;
        }
    }
}

void CustomStandalonePluginHolder::deletePlugin()
{
    // Needs the settings, so it runs before they are released. The player then drops the processor
    // before the processor is destroyed, as the device may still be calling back.
    saveAudioDeviceState();
    player.setProcessor (nullptr);

    if (ownsSettings)
        delete settings;
    // Null makes later reads and writes of settings do nothing, whether the object was deleted
    // here or was only borrowed.
    settings = nullptr;
    ownsSettings = false;

    processor.reset();
}

void CustomStandalonePluginHolder::init (bool enableAudioInput, const juce::String& preferredDefaultDeviceName)
{
    // Registered before a device opens, so that audioDeviceAboutToStart can size the buffers ahead
    // of the first block.
    deviceManager.addAudioCallback (this);
    deviceManager.addMidiInputDeviceCallback ({}, &player);

    audioInputEnabled = enableAudioInput;
    preferredDeviceName = preferredDefaultDeviceName;
    reloadAudioDeviceState (enableAudioInput, preferredDefaultDeviceName, options.get());
    // The device may already be running here, but the player has no processor until the next line,
    // so no block is processed with the state half restored.
    reloadPluginState();
    player.setProcessor (processor.get());

    // MIDI devices come and go, and a device that could not be opened may
    // be there later: both are looked for again.
    startTimer (pollMilliseconds);
}

int CustomStandalonePluginHolder::getNumInputChannels() const
{
    if (processor == nullptr)
        return 0;
    // A channel configuration takes precedence over the processor's main bus, and only its first
    // entry is used.
    if (! channelConfiguration.isEmpty())
        return channelConfiguration.getReference (0).numIns;
    return processor->getMainBusNumInputChannels();
}

int CustomStandalonePluginHolder::getNumOutputChannels() const
{
    if (processor == nullptr)
        return 0;
    if (! channelConfiguration.isEmpty())
        return channelConfiguration.getReference (0).numOuts;
    return processor->getMainBusNumOutputChannels();
}

void CustomStandalonePluginHolder::showAudioSettingsDialog()
{
    OrbekUI::PopupWindow::LaunchOptions launch;

    int maxInputs = 0, maxOutputs = 0;
    if (! channelConfiguration.isEmpty())
    {
        maxInputs = juce::jmax (0, static_cast<int> (channelConfiguration.getReference (0).numIns));
        maxOutputs = juce::jmax (0, static_cast<int> (channelConfiguration.getReference (0).numOuts));
    }
    // Where the processor has a main bus, its default layout replaces the configured count: with
    // one configured input and a stereo input bus, the dialog offers two.
    if (processor != nullptr)
    {
        if (auto* bus = processor->getBus (true, 0))
            maxInputs = juce::jmax (0, bus->getDefaultLayout().size());
        if (auto* bus = processor->getBus (false, 0))
            maxOutputs = juce::jmax (0, bus->getDefaultLayout().size());
    }

    // The copied juce::Value refers to the same underlying source as shouldMuteInput, so a change
    // made in the dialog reaches valueChanged here.
    auto content = std::make_unique<OrbekUI::CustomAudioSettingsComponent> (
        deviceManager, maxInputs, maxOutputs, processor != nullptr && processor->acceptsMidi(),
        processor != nullptr && processor->producesMidi(), processorHasPotentialFeedbackLoop,
        juce::Value (shouldMuteInput));
    content->setSize (500, 550);
    content->updateHeight();

    launch.title = TRANS ("Audio Settings");
    launch.showTitle = true;
    launch.showCloseButton = true;
    launch.resizable = false;

    // The hook sees the finished options and may still alter them or the content; it runs while
    // this function owns the content.
    if (audioSettingsLaunchHook)
        audioSettingsLaunchHook (launch, *content);

    // Ownership passes to the popup: release gives up the pointer and ownsContent makes the popup
    // responsible for deleting it.
    launch.content = content.release();
    launch.ownsContent = true;
    launch.launchAsync();
}

//==============================================================================
juce::var CustomStandalonePluginHolder::getStandaloneSetting (const juce::String& name) const
{
    if (settings == nullptr)
        return {};

    // All standalone values sit in one JSON object under a single settings key. A missing name, or
    // text that holds no object, gives a void value, which callers read as "not stored".
    const auto parsed = OrbekSystem::OutsideDataReader::parseJson (settings->getValue (standAloneKey.toString()));
    if (auto* object = parsed.getDynamicObject())
        return object->getProperty (juce::Identifier (name));
    return {};
}

void CustomStandalonePluginHolder::setStandaloneSetting (const juce::String& name, const juce::var& value)
{
    if (settings == nullptr)
        return;

    // Reads the whole object, changes one entry and writes it all back, so the other entries
    // survive: {"windowX": 10} with windowY set to 20 becomes {"windowX": 10, "windowY": 20}. If
    // the stored text is no object, a new one is started and the old text is replaced.
    auto parsed = OrbekSystem::OutsideDataReader::parseJson (settings->getValue (standAloneKey.toString()));
    juce::DynamicObject::Ptr object = parsed.getDynamicObject();
    if (object == nullptr)
        object = new juce::DynamicObject();

    object->setProperty (juce::Identifier (name), value);
    settings->setValue (standAloneKey.toString(), toSingleLineJson (juce::var (object.get())));
}

void CustomStandalonePluginHolder::removeStandaloneSetting (const juce::String& name)
{
    if (settings == nullptr)
        return;

    auto parsed = OrbekSystem::OutsideDataReader::parseJson (settings->getValue (standAloneKey.toString()));
    // Without a stored object there is nothing to remove, and the settings are left untouched.
    if (auto* object = parsed.getDynamicObject())
    {
        object->removeProperty (juce::Identifier (name));
        settings->setValue (standAloneKey.toString(), toSingleLineJson (parsed));
    }
}

void CustomStandalonePluginHolder::savePluginState()
{
    if (settings == nullptr || processor == nullptr)
        return;

    juce::MemoryBlock data;
    processor->getStateInformation (data);

    // State that is itself a JSON object, such as {"gain": 0.5}, is nested as it is under
    // "pluginState"; anything else goes as Base64 under "filterState". The entry not used is
    // removed each time, because reloadPluginState prefers "pluginState" and would otherwise bring
    // back an outdated state.
    const auto parsed = juce::JSON::parse (juce::String::fromUTF8 (static_cast<const char*> (data.getData()),
                                                                   static_cast<int> (data.getSize())));
    if (parsed.isObject())
    {
        setStandaloneSetting ("pluginState", parsed);
        removeStandaloneSetting ("filterState");
    }
    else
    {
        setStandaloneSetting ("filterState", data.toBase64Encoding());
        removeStandaloneSetting ("pluginState");
    }
}

void CustomStandalonePluginHolder::reloadPluginState()
{
    if (settings == nullptr || processor == nullptr)
        return;

    juce::MemoryBlock data;
    const auto state = getStandaloneSetting ("pluginState");
    if (state.isObject())
    {
        // Turns the nested object back into UTF-8 text, the form savePluginState parsed it from.
        // The byte count leaves out the terminating zero, so the processor must go by the size it
        // is given.
        const auto text = toSingleLineJson (state);
        data.append (text.toRawUTF8(), text.getNumBytesAsUTF8());
    }
    else if (! data.fromBase64Encoding (getStandaloneSetting ("filterState").toString()))
    {
        // Half-decoded garbage is no state: the processor keeps its defaults.
        data.reset();
    }

    // With nothing stored the block is empty, and the processor is not called at all.
    if (data.getSize() > 0)
        processor->setStateInformation (data.getData(), static_cast<int> (data.getSize()));
}

void CustomStandalonePluginHolder::saveAudioDeviceState()
{
    if (settings == nullptr)
        return;

    // The manager returns no XML when there is no explicit device choice to record; an older entry
    // is then removed, so that the next start does not reopen that device.
    if (auto xml = deviceManager.createStateXml())
        setStandaloneSetting ("audioSetup", OrbekSystem::xmlElementToVar (*xml));
    else
        removeStandaloneSetting ("audioSetup");

    setStandaloneSetting ("shouldMuteInput", static_cast<bool> (shouldMuteInput.getValue()));
}

void CustomStandalonePluginHolder::reloadAudioDeviceState (bool enableAudioInput,
                                                           const juce::String& preferredDefaultDeviceName,
                                                           const juce::AudioDeviceManager::AudioDeviceSetup* preferredSetupOptions)
{
    std::unique_ptr<juce::XmlElement> saved;
    if (settings != nullptr)
    {
        saved = OrbekSystem::varToXmlElement (getStandaloneSetting ("audioSetup"));
        const auto mute = getStandaloneSetting ("shouldMuteInput");
        // A missing entry counts as muted, so a first start cannot feed back; only a stored false
        // opens the input. Without settings, the muting done in the constructor stays in force.
        setMuted (mute.isVoid() || static_cast<bool> (mute));
    }

    const int outputs = outputChannelsToOpen();
    const int inputsNeeded = enableAudioInput ? inputChannelsToOpen() : 0;
    // The flag after the saved state lets the manager select a default device if the saved one
    // fails to open.
    deviceManager.initialise (inputsNeeded, outputs, saved.get(), true, preferredDefaultDeviceName, preferredSetupOptions);

    if (deviceManager.getCurrentAudioDevice() == nullptr)
        openDefaultDeviceOfChosenType (inputsNeeded > 0);

    // Something to play on until the chosen device is back. Not stored as a
    // choice: the next start asks for the chosen one again.
    if (deviceManager.getCurrentAudioDevice() == nullptr)
        deviceManager.initialise (inputsNeeded, outputs, nullptr, false, preferredDefaultDeviceName, preferredSetupOptions);
}

int CustomStandalonePluginHolder::inputChannelsToOpen() const
{
    return getNumInputChannels();
}

int CustomStandalonePluginHolder::outputChannelsToOpen() const
{
    const int outputs = getNumOutputChannels();
    // A MIDI effect has no audio channels of its own, yet it is the device's callback that drives
    // the processor. Asking for one output, where 0 in and 0 out would open nothing, keeps the
    // blocks coming.
    if (outputs == 0 && getNumInputChannels() == 0 && processor != nullptr && processor->isMidiEffect())
        return 1;
    return outputs;
}

void CustomStandalonePluginHolder::retryChosenDevice()
{
    // A device whose server went away stays current but closed.
    if (auto* device = deviceManager.getCurrentAudioDevice(); device != nullptr && device->isOpen())
        return;

    // The manager keeps the user's choice apart from what it fell back to.
    const auto chosen = deviceManager.createStateXml();
    // The recorded choice names the type to look for; without one, the type in use now is tried
    // again. A name that matches no available type ends the attempt.
    const auto typeName = chosen != nullptr ? chosen->getStringAttribute ("deviceType") : deviceManager.getCurrentAudioDeviceType();
    juce::AudioIODeviceType* type = nullptr;
    for (auto* candidate : deviceManager.getAvailableDeviceTypes())
        if (candidate->getTypeName() == typeName)
            type = candidate;
    if (type == nullptr)
        return;

    // A type scanned while its server was down lists nothing until scanned again.
    if (! jackQuietened && typeName == "JACK")
    {
        // Done once per holder: the flag is set even if the library was not found, so later
        // retries skip the lookup.
        quietenJackLibrary();
        jackQuietened = true;
    }
    type->scanForDevices();
    // Still nothing listed, neither outputs nor inputs, so the server or device is not back; the
    // next retry scans again.
    if (type->getDeviceNames (false).isEmpty() && type->getDeviceNames (true).isEmpty())
        return;

    // The same counts as at the start, so a device that returns is opened with the channels the
    // processor needs.
    const int outputs = outputChannelsToOpen();
    const int inputsNeeded = audioInputEnabled ? inputChannelsToOpen() : 0;
    // Both calls pass false: the first does not switch to a default device if the chosen one
    // fails, the second does not record the type as the user's choice.
    if (chosen != nullptr)
        deviceManager.initialise (inputsNeeded, outputs, chosen.get(), false, preferredDeviceName, options.get());
    else
        deviceManager.setCurrentAudioDeviceType (typeName, false);
    if (deviceManager.getCurrentAudioDevice() == nullptr)
        openDefaultDeviceOfChosenType (inputsNeeded > 0);
}

void CustomStandalonePluginHolder::openDefaultDeviceOfChosenType (bool wantsInput)
{
    // A type chosen while its server was down (JACK not started yet) is stored
    // without device names; the manager opens nothing for those and reports
    // no error. Once the type lists devices, its defaults are the choice.
    auto* type = deviceManager.getCurrentDeviceTypeObject();
    if (type == nullptr)
        return;

    auto setup = deviceManager.getAudioDeviceSetup();
    // A name on either side means that a particular device was chosen, and such a choice is not
    // overwritten with a default.
    if (setup.inputDeviceName.isNotEmpty() || setup.outputDeviceName.isNotEmpty())
        return;

    type->scanForDevices();
    const auto defaultName = [type] (bool isInput) {
        const auto names = type->getDeviceNames (isInput);
        // JUCE may report -1 when a type has no default; the lower limit of 0 then takes the first
        // name in the list.
        return names.isEmpty() ? juce::String() : names[juce::jmax (0, type->getDefaultDeviceIndex (isInput))];
    };
    setup.outputDeviceName = getNumOutputChannels() > 0 ? defaultName (false) : juce::String();
    setup.inputDeviceName = wantsInput ? defaultName (true) : juce::String();
    if (setup.inputDeviceName.isEmpty() && setup.outputDeviceName.isEmpty())
        return;

    // Lets the manager work out which channels to open instead of using the channel masks in the
    // old setup. Passing true in the next call records this setup as the chosen one, so it is
    // among what saveAudioDeviceState stores.
    setup.useDefaultInputChannels = setup.useDefaultOutputChannels = true;
    deviceManager.setAudioDeviceSetup (setup, true);
}

void CustomStandalonePluginHolder::setMuted (bool shouldBeMuted)
{
    // The flag is set directly because the value tells its listeners only later, through the
    // message loop; the audio thread would run unmuted or muted for too long if it waited for
    // that.
    muteInput.store (shouldBeMuted);
    shouldMuteInput = shouldBeMuted;
}

//==============================================================================
void CustomStandalonePluginHolder::audioDeviceIOCallbackWithContext (const float* const* inputChannelData,
                                                                     int numInputChannels,
                                                                     float* const* outputChannelData,
                                                                     int numOutputChannels,
                                                                     int numSamples,
                                                                     const juce::AudioIODeviceCallbackContext& context)
{
    // Read once, so that one callback is muted or open as a whole even if the flag changes
    // meanwhile.
    const bool muted = muteInput.load();
    const auto numInputs = static_cast<size_t> (std::max (0, numInputChannels));
    const auto numOutputs = static_cast<size_t> (std::max (0, numOutputChannels));
    // Zero means that no device has been prepared; the block is then passed on in one piece.
    const int pieceLength = maximumBlockSize > 0 ? maximumBlockSize : numSamples;

    // Both pointer arrays must hold the channels without growing. When muted with inputs present,
    // the silent buffer must also cover the longest piece, which is the smaller of the piece
    // length and the block.
    const bool fits = numInputs <= pieceInputs.capacity() && numOutputs <= pieceOutputs.capacity()
                      && (! muted || numInputs == 0 || (emptyBuffer.getNumChannels() > 0
                                                        && emptyBuffer.getNumSamples() >= std::min (pieceLength, numSamples)));
    if (! fits)
    {
        // Only a device that breaks its own announcement lands here; silence
        // is safer than reading past a buffer.
        for (size_t ch = 0; ch < numOutputs; ++ch)
            if (outputChannelData[ch] != nullptr)
                juce::FloatVectorOperations::clear (outputChannelData[ch], numSamples);
        return;
    }

    if (muted && ! emptyBufferIsClear)
    {
        emptyBuffer.clear();
        emptyBufferIsClear = true;
    }

    // Within the capacity checked above, so neither call allocates on the audio thread.
    pieceInputs.resize (numInputs);
    pieceOutputs.resize (numOutputs);

    // The player was prepared for the device's announced block size, so a longer block is cut up:
    // 1200 samples at a maximum of 512 run as 512, 512 and 176.
    for (int start = 0; start < numSamples; start += pieceLength)
    {
        const int length = std::min (pieceLength, numSamples - start);
        for (size_t ch = 0; ch < numInputs; ++ch)
        {
            // Muted channels read silence from the start of the buffer for each piece, without the
            // offset, because the buffer is only as long as one piece. Channels beyond its last
            // share that one: with two silent channels, input 5 reads channel 1.
            if (muted)
                pieceInputs[ch] = emptyBuffer.getReadPointer (std::min (static_cast<int> (ch), emptyBuffer.getNumChannels() - 1));
            else
                pieceInputs[ch] = inputChannelData[ch] != nullptr ? inputChannelData[ch] + start : nullptr;
        }
        for (size_t ch = 0; ch < numOutputs; ++ch)
            pieceOutputs[ch] = outputChannelData[ch] != nullptr ? outputChannelData[ch] + start : nullptr;

        player.audioDeviceIOCallbackWithContext (pieceInputs.data(), numInputChannels,
                                                 pieceOutputs.data(), numOutputChannels,
                                                 length, context);
    }
}

void CustomStandalonePluginHolder::audioDeviceAboutToStart (juce::AudioIODevice* device)
{
    // Buffers come before the player's own preparation, and the MIDI output is attached once the
    // player is prepared.
    if (device != nullptr)
        prepareDeviceBuffers (*device);
    player.audioDeviceAboutToStart (device);
    player.setMidiOutput (deviceManager.getDefaultMidiOutput());
}

void CustomStandalonePluginHolder::prepareDeviceBuffers (juce::AudioIODevice& device)
{
    const int blockSize = std::max (1, device.getCurrentBufferSizeSamples());
    const int activeInputs = device.getActiveInputChannels().countNumberOfSetBits();
    // Sized by the channels the device names, not just the active ones, and never below 64: a
    // device with 2 inputs and 128 outputs gets 128 slots in both arrays.
    const auto slots = std::max ({ minimumChannelSlots,
                                   static_cast<size_t> (device.getInputChannelNames().size()),
                                   static_cast<size_t> (device.getOutputChannelNames().size()) });
    pieceInputs.reserve (slots);
    pieceOutputs.reserve (slots);

    maximumBlockSize = blockSize;
    // At least one channel, even with no active inputs, so that the callback's "last channel"
    // index stays valid. The call does not clear new memory, hence the clear that follows.
    emptyBuffer.setSize (std::max (1, activeInputs), blockSize, false, false, false);
    emptyBuffer.clear();
    emptyBufferIsClear = true;
}

void CustomStandalonePluginHolder::audioDeviceStopped()
{
    // The player lets go of the MIDI output first, as the device manager owns it. The sizes then
    // return to zero, and the next audioDeviceAboutToStart sets them anew.
    player.setMidiOutput (nullptr);
    player.audioDeviceStopped();
    emptyBuffer.setSize (0, 0);
    maximumBlockSize = 0;
}

//==============================================================================
void CustomStandalonePluginHolder::valueChanged (juce::Value&)
{
    // Takes the value as it stands now: if several changes were made before the notification
    // arrived, the last one counts.
    muteInput.store (static_cast<bool> (shouldMuteInput.getValue()));
}

void CustomStandalonePluginHolder::timerCallback()
{
    const auto now = juce::Time::getMillisecondCounterHiRes();
    // Runs before the MIDI part, whose early returns would otherwise skip it.
    if (now - lastDeviceRetryMs >= deviceRetryMilliseconds)
    {
        lastDeviceRetryMs = now;
        retryChosenDevice();
    }

    if (! autoOpenMidiDevices)
        return;

    const auto available = juce::MidiInput::getAvailableDevices();
    if (available == lastMidiDevices)
        return;

    // Only differences are acted on: if A and B were known and now B and C are present, A is
    // disabled, C enabled and B left alone. An input the user switched off in the settings
    // therefore stays off for as long as it is plugged in.
    for (const auto& oldDevice : lastMidiDevices)
        if (! available.contains (oldDevice))
            deviceManager.setMidiInputDeviceEnabled (oldDevice.identifier, false);

    for (const auto& newDevice : available)
        if (! lastMidiDevices.contains (newDevice))
            deviceManager.setMidiInputDeviceEnabled (newDevice.identifier, true);

    // Remembered only after both loops, which compare against the previous list.
    lastMidiDevices = available;
}
