#include "processor/BaseAudioProcessor.h"

#include "processor/SharedConstants.h"

BaseAudioProcessor::BaseAudioProcessor (const BusesProperties& buses)
    : juce::AudioProcessor (buses)
{
}

BaseAudioProcessor::~BaseAudioProcessor() = default;

void BaseAudioProcessor::prepareToPlay (double, int) {}

void BaseAudioProcessor::processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) {}

void BaseAudioProcessor::postConstructor()
{
    jassert (parameterTree != nullptr);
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

int BaseAudioProcessor::getNumPrograms() { return 1; }
int BaseAudioProcessor::getCurrentProgram() { return 0; }
void BaseAudioProcessor::setCurrentProgram (int) {}
const juce::String BaseAudioProcessor::getProgramName (int index) { return index == 0 ? "default" : ""; }
void BaseAudioProcessor::changeProgramName (int, const juce::String&) {}

void BaseAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    auto state = std::make_unique<juce::DynamicObject>();
    saveExtraState (state.get());

    for (const auto& child : getValueTreeState().copyState())
        if (child.hasType (SharedIds::PARAM))
            state->setProperty (child.getProperty (SharedIds::id).toString(),
                                static_cast<double> (child.getProperty (SharedIds::value)));

    juce::MemoryOutputStream stream (256);
    juce::JSON::writeToStream (stream, juce::var (state.release()), false, 15);
    destData.replaceAll (stream.getData(), stream.getDataSize());
}

void BaseAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 0)
        return;

    const auto parsed = juce::JSON::parse (juce::String::fromUTF8 (static_cast<const char*> (data), sizeInBytes));
    auto* object = parsed.getDynamicObject();
    if (object == nullptr)
        return;

    loadExtraState (object);

    juce::ValueTree tree ("STATE");
    for (const auto& property : object->getProperties())
    {
        if (property.name == SharedIds::presetName)
            continue;
        juce::ValueTree child (SharedIds::PARAM);
        child.setProperty (SharedIds::id, property.name.toString(), nullptr);
        child.setProperty (SharedIds::value, property.value, nullptr);
        tree.appendChild (child, nullptr);
    }
    getValueTreeState().replaceState (tree);
}
