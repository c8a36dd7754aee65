/*
 * Converts an XML tree to nested JSON objects and back. Both functions call themselves for each
 * child element, so document order and nesting carry over, and they share the three keys below,
 * which must stay the same for stored data to remain readable.
 */
#include "processor/state/XmlJson.h"

namespace OrbekSystem
{
namespace
{
const juce::Identifier tagKey { "tag" };
const juce::Identifier attrsKey { "attrs" };
const juce::Identifier childrenKey { "children" };
} // namespace

juce::var xmlElementToVar (const juce::XmlElement& element)
{
    auto object = std::make_unique<juce::DynamicObject>();
    object->setProperty (tagKey, element.getTagName());

    auto attributes = std::make_unique<juce::DynamicObject>();
    for (int i = 0; i < element.getNumAttributes(); ++i)
        attributes->setProperty (element.getAttributeName (i), element.getAttributeValue (i));
    // The var takes over the released object and counts references to it, so nothing here deletes
    // it.
    object->setProperty (attrsKey, juce::var (attributes.release()));

    if (element.getFirstChildElement() != nullptr)
    {
        juce::Array<juce::var> children;
        for (auto* child : element.getChildIterator())
            children.add (xmlElementToVar (*child));
        object->setProperty (childrenKey, children);
    }

    return juce::var (object.release());
}

std::unique_ptr<juce::XmlElement> varToXmlElement (const juce::var& value)
{
    auto* object = value.getDynamicObject();
    if (object == nullptr || ! object->hasProperty (tagKey))
        return {};

    const auto tag = object->getProperty (tagKey).toString();
    // An empty tag stands for text, which has no name to construct an element with. The text
    // element starts out blank, and its content arrives with the "text" attribute set below.
    auto element = tag.isEmpty() ? std::unique_ptr<juce::XmlElement> (juce::XmlElement::createTextElement ({}))
                                 : std::make_unique<juce::XmlElement> (tag);

    // Without "attrs" this lookup gives a void var and the loop is skipped; a number such as 5
    // becomes the text "5".
    if (auto* attributes = object->getProperty (attrsKey).getDynamicObject())
        for (const auto& attribute : attributes->getProperties())
            element->setAttribute (attribute.name, attribute.value.toString());

    if (const auto* children = object->getProperty (childrenKey).getArray())
        for (const auto& child : *children)
            if (auto converted = varToXmlElement (child))
                element->addChildElement (converted.release());

    return element;
}
} // namespace OrbekSystem
