#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// An XML element as JSON: { "tag": name, "attrs": { name: text, ... },
// "children": [ ... ] }, "children" only when there are any. Text content is
// the framework's text element: an empty tag with the attribute "text".

namespace OrbekSystem
{
juce::var xmlElementToVar (const juce::XmlElement& element);

/** Null unless `value` is an object with "tag"; children that are not such
    objects are dropped. */
std::unique_ptr<juce::XmlElement> varToXmlElement (const juce::var& value);
} // namespace OrbekSystem
