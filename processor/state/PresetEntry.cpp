/*
 * Converts a preset to and from one flat JSON object. On reading, the value's type alone decides
 * its place: text becomes an extra, everything else a parameter.
 */
#include "processor/state/PresetEntry.h"

#include "processor/state/ParameterJson.h"
#include "processor/state/StateIds.h"

void PresetEntry::readJson (const juce::var& json)
{
    state = juce::ValueTree ("STATE");
    extras.clear();

    auto* object = json.getDynamicObject();
    if (object == nullptr)
        return;

    if (object->hasProperty (StateIds::presetName))
    {
        name = object->getProperty (StateIds::presetName).toString();
        // The object is shared with the caller's var, so this removal and those below show there
        // too.
        object->removeProperty (StateIds::presetName);
    }

    // Keys are collected first because removing them inside the loop would change the set being
    // walked.
    juce::Array<juce::Identifier> textKeys;
    for (const auto& property : object->getProperties())
        if (property.value.isString())
        {
            extras.add (property.name.toString());
            extras.add (property.value.toString());
            textKeys.add (property.name);
        }

    for (const auto& key : textKeys)
        object->removeProperty (key);

    OrbekSystem::parametersFromJson (state, object);
}

juce::var PresetEntry::toJson() const
{
    auto object = std::make_unique<juce::DynamicObject>();
    object->setProperty (StateIds::presetName, name);

    for (int i = 0; i + 1 < extras.size(); i += 2)
        if (extras[i].isNotEmpty())
            object->setProperty (extras[i], extras[i + 1]);

    // Written last, so a parameter wins over an extra of the same name.
    OrbekSystem::parametersToJson (*object, state);
    return juce::var (object.release());
}
