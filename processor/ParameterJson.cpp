/*
 * Converts between a ValueTree with PARAM children and a flat JSON object that maps each ID to its
 * value.
 */
#include "processor/ParameterJson.h"

#include "common/SharedConstants.h"

namespace OrbekSystem
{
void parametersToJson (juce::DynamicObject& target, const juce::ValueTree& source)
{
    // If two children share an ID, the later value wins.
    for (const auto& child : source)
        if (child.hasType (SharedIds::PARAM))
            target.setProperty (child.getProperty (SharedIds::id).toString(), child.getProperty (SharedIds::value));
}

void parametersFromJson (juce::ValueTree& target, juce::DynamicObject* source)
{
    if (source == nullptr)
        return;

    // PARAM children already in the target stay, so an ID present there ends up twice.
    for (const auto& property : source->getProperties())
    {
        if (property.name == SharedIds::presetName)
            continue;

        juce::ValueTree child (SharedIds::PARAM);
        child.setProperty (SharedIds::id, property.name.toString(), nullptr);
        child.setProperty (SharedIds::value, property.value, nullptr);
        target.appendChild (child, nullptr);
    }
}
} // namespace OrbekSystem
