#pragma once

#include <juce_data_structures/juce_data_structures.h>

// A parameter list is a "STATE" tree with one "PARAM" child per parameter
// ("id" text, "value"); in JSON the same list is one property per parameter.

namespace OrbekSystem
{
/** Sets, for every "PARAM" child of `source` in child order, the property named
    by its "id" to its "value". Properties already present keep their place. */
void parametersToJson (juce::DynamicObject& target, const juce::ValueTree& source);

/** Appends one "PARAM" child to `target` for every property of `source` except
    "presetName", in property order, the value unchanged. Null source: nothing. */
void parametersFromJson (juce::ValueTree& target, juce::DynamicObject* source);
} // namespace OrbekSystem
