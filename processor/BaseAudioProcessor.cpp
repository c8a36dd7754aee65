/*
 * Ties a processor's presets, settings and saved state to a parameter tree that the derived class
 * owns. The derived constructor hands over the tree and then calls postConstructor, which connects
 * the presets library to it; until then the tree pointer is null. Saving gathers the preset's name
 * and flags, the derived class's own keys and the parameter values in one object and writes it as
 * JSON. Restoring takes those groups out again step by step, and the parameters go in last, as one
 * complete tree.
 */
#include "processor/BaseAudioProcessor.h"

#include "processor/settings/DataFolders.h"
#include "processor/state/OutsideDataReader.h"
#include "processor/state/ParameterJson.h"
#include "processor/state/StateIds.h"

#include <cmath>

namespace
{
OrbekSystem::SettingsFile::Options settingsOptions (OrbekPlatform::NamedProcessLock& lock)
{
    return OrbekSystem::SettingsFile::Options::forProduct (OrbekSystem::getSettingsFolder(), &lock);
}

// Booleans and numeric text such as "0.5" are refused, so callers decide what those become. Only a
// double can hold NaN or infinity, hence the extra test for that type alone.
bool isNumber (const juce::var& value)
{
    if (value.isDouble())
        return std::isfinite (static_cast<double> (value));
    return value.isInt() || value.isInt64();
}

// The parameters the state carries: those of the tree, not the ones the
// product adds to the processor by itself.
std::vector<juce::RangedAudioParameter*> treeParameters (juce::AudioProcessorValueTreeState& tree)
{
    std::vector<juce::RangedAudioParameter*> result;
    // The lookup by ID gives null for a parameter that was added straight to the processor.
    // Comparing pointers, not just testing for null, also leaves out such a parameter if it shares
    // an ID with one in the tree.
    for (auto* p : tree.processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
            if (tree.getParameter (ranged->paramID) == ranged)
                result.push_back (ranged);
    return result;
}

// A restored state that lacks a parameter, or holds no number (nor a boolean)
// for it, means the parameter's default. The framework would keep a child
// without a value, written out later as null and read back as 0.
void completeParameters (juce::ValueTree& state, juce::AudioProcessorValueTreeState& tree)
{
    for (auto* parameter : treeParameters (tree))
    {
        auto child = state.getChildWithProperty (StateIds::id, parameter->paramID);
        if (! child.isValid())
        {
            child = juce::ValueTree (StateIds::PARAM);
            child.setProperty (StateIds::id, parameter->paramID, nullptr);
            state.appendChild (child, nullptr);
        }
        // A child added just above has no value yet, so it takes the default branch too. Defaults
        // are kept normalised and must be converted: on a linear range of -100 to 0 with a default
        // of -80, getDefaultValue gives 0.2 and convertFrom0to1 turns that back into -80.
        const auto value = child.getProperty (StateIds::value);
        if (value.isBool()) // a switch written by hand as true or false
            child.setProperty (StateIds::value, static_cast<bool> (value) ? 1.0 : 0.0, nullptr);
        else if (! isNumber (value))
            child.setProperty (StateIds::value, parameter->convertFrom0to1 (parameter->getDefaultValue()), nullptr);
    }
}

const PresetEntry* findByName (const std::vector<PresetEntry>& list, const juce::String& name)
{
    for (const auto& entry : list)
        if (entry.name == name)
            return &entry;
    return nullptr;
}
} // namespace

BaseAudioProcessor::BaseAudioProcessor (const BusesProperties& buses)
    : juce::AudioProcessor (buses)
{
    settingsFile = std::make_unique<OrbekSystem::SettingsFile> (settingsOptions (instanceRegistry.getLock()));
}

BaseAudioProcessor::~BaseAudioProcessor()
{
    // The settings are written out first, while the registry's lock still exists.
    settingsFile.reset();
}

void BaseAudioProcessor::prepareToPlay (double, int) {}

void BaseAudioProcessor::processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) {}

// Calls the pure virtual getFactoryPresets, so it can't run from this class's own constructor: the
// derived part has to exist first. The tree must be set by then, as the library is given the
// pointer here.
void BaseAudioProcessor::postConstructor()
{
    jassert (parameterTree != nullptr);
    presetsLibrary.init (parameterTree, &instanceRegistry.getLock());
    presetsLibrary.addFactoryPresets (getFactoryPresets());
    presetsLibrary.setExtraDataCallbacks ([this] { return getExtraPresetData(); },
                                          [this] (const juce::StringArray& data) { applyExtraPresetData (data); });
}

juce::AudioProcessorValueTreeState& BaseAudioProcessor::getValueTreeState() const
{
    jassert (parameterTree != nullptr);
    return *parameterTree;
}

juce::StringArray BaseAudioProcessor::getExtraPresetData() { return {}; }
void BaseAudioProcessor::applyExtraPresetData (const juce::StringArray&) {}
void BaseAudioProcessor::saveExtraState (juce::DynamicObject*) {}
void BaseAudioProcessor::loadExtraState (juce::DynamicObject*) {}

int BaseAudioProcessor::getNumPrograms()
{
    return static_cast<int> (presetsLibrary.getFactoryPresetList().size());
}

// A preset's id doubles as its program number, since setCurrentProgram passes the index on as an
// id. User presets have no program of their own and are reported as 0, as is an id found in
// neither list.
int BaseAudioProcessor::getCurrentProgram()
{
    const auto id = presetsLibrary.getCurrentId();
    if (id >= PresetsLibrary::firstUserId)
        return 0;

    for (const auto* list : { &presetsLibrary.getFactoryPresetList(), &presetsLibrary.getUserPresetList() })
        for (const auto& entry : *list)
            if (entry.id == id)
                return id;
    return 0;
}

void BaseAudioProcessor::setCurrentProgram (int index)
{
    // Program 0 is also what getCurrentProgram reports for a user preset, so a host that sends
    // that number back must not replace the preset in use.
    if (index != 0)
        presetsLibrary.selectPreset (index, true);
}

const juce::String BaseAudioProcessor::getProgramName (int index)
{
    const auto& list = presetsLibrary.getFactoryPresetList();
    return juce::isPositiveAndBelow (index, static_cast<int> (list.size())) ? list[static_cast<size_t> (index)].name
                                                                            : juce::String();
}

void BaseAudioProcessor::changeProgramName (int, const juce::String&) {}

void BaseAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // Copying the tree first lets it catch up with the latest parameter moves,
    // which may set the modified flag written below.
    const auto parameters = getValueTreeState().copyState();

    // Nothing holds a reference to this object until it is released into the var below. An
    // override of saveExtraState must therefore not wrap the pointer in a juce::var of its own:
    // when that var went away, it would delete the object.
    auto state = std::make_unique<juce::DynamicObject>();
    state->setProperty (StateIds::presetName, presetsLibrary.getCurrentPreset().name);
    state->setProperty (StateIds::userPreset, presetsLibrary.isUserPreset());
    state->setProperty (StateIds::modifiedPreset, presetsLibrary.isModified());
    saveExtraState (state.get());
    OrbekSystem::parametersToJson (*state, parameters);
    // Every parameter is written as its number, whatever the tree holds.
    for (auto* parameter : treeParameters (getValueTreeState()))
        if (! isNumber (state->getProperty (parameter->paramID)))
            state->setProperty (parameter->paramID, parameter->convertFrom0to1 (parameter->getValue()));

    juce::MemoryOutputStream stream (256);
    // The var takes over the object by reference count, so the unique_ptr has to let go of it here
    // or it would be deleted twice.
    juce::JSON::writeToStream (stream, juce::var (state.release()), false, 15);
    destData.replaceAll (stream.getData(), stream.getDataSize());
}

void BaseAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // A negative size would turn into a huge one in the cast to size_t below.
    if (data == nullptr || sizeInBytes <= 0)
        return;

    // Checked before parsing: a host may hand over any bytes at all.
    const auto parsed = OrbekSystem::OutsideDataReader::parseJson (data, static_cast<size_t> (sizeInBytes));
    auto* object = parsed.getDynamicObject();
    if (object == nullptr)
        return;

    // A missing flag reads as false and selects the factory list. The keys handled here are
    // removed as they are used, because whatever remains in the object is passed to
    // parametersFromJson.
    const bool userPreset = static_cast<bool> (object->getProperty (StateIds::userPreset));
    object->removeProperty (StateIds::userPreset);

    if (object->hasProperty (StateIds::presetName))
    {
        const auto name = object->getProperty (StateIds::presetName).toString();
        const auto* entry = findByName (userPreset ? presetsLibrary.getUserPresetList()
                                                   : presetsLibrary.getFactoryPresetList(),
                                        name);
        // Presets are matched by name, and an unknown name or the entry with id 0 leaves the
        // library's current preset alone.
        if (entry != nullptr && entry->id != 0)
            presetsLibrary.restoreCurrentPreset (entry->id);
        object->removeProperty (StateIds::presetName);
    }

    if (object->hasProperty (StateIds::modifiedPreset))
    {
        presetsLibrary.setModified (static_cast<bool> (object->getProperty (StateIds::modifiedPreset)));
        object->removeProperty (StateIds::modifiedPreset);
    }

    loadExtraState (object);

    juce::ValueTree tree ("STATE");
    OrbekSystem::parametersFromJson (tree, object);
    // The gaps must be filled before replaceState, which swaps in the whole tree: parameters the
    // block doesn't mention go to their defaults and don't keep their present values.
    completeParameters (tree, getValueTreeState());
    getValueTreeState().replaceState (tree);
}
