/*
 * Converts a parameter list between child trees and a flat JSON object. The id serves as the
 * property name, so children sharing an id end as one property with the last value.
 */
#include "processor/state/ParameterJson.h"

#include "processor/state/StateIds.h"

namespace OrbekSystem
{
void parametersToJson (juce::DynamicObject& target, const juce::ValueTree& source)
{
    for (const auto& child : source)
        if (child.hasType (StateIds::PARAM))
            target.setProperty (child.getProperty (StateIds::id).toString(), child.getProperty (StateIds::value));
}

void parametersFromJson (juce::ValueTree& target, juce::DynamicObject* source)
{
    if (source == nullptr)
        return;

    for (const auto& property : source->getProperties())
    {
        // The preset's name shares the object with the parameters; without this skip it would come
        // back as one.
        if (property.name == juce::StringRef (StateIds::presetName))
            continue;

        juce::ValueTree child (StateIds::PARAM);
        child.setProperty (StateIds::id, property.name.toString(), nullptr);
        child.setProperty (StateIds::value, property.value, nullptr);
        target.appendChild (child, nullptr);
    }
}
} // namespace OrbekSystem
