/*
 * Turns JSON or XML bytes into parsed trees and reads text files up to a size limit. Both byte
 * parsers check the raw data first, then give JUCE a trimmed copy; the string overloads take the
 * same path. Refusals come back as a void var, a null pointer or false.
 */
#include "processor/OutsideDataReader.h"

#include "processor/OutsideDataCheck.h"

namespace OrbekSystem
{
namespace
{
/** The checked text as the parsers should see it: no byte-order mark and
    nothing from the first zero byte on. */
juce::String checkedText (const void* data, size_t size)
{
    const auto* bytes = static_cast<const char*> (data);
    const auto length = OutsideDataCheck::textLength (bytes, size);
    // The mark is looked for within the kept length, so it must be computed after it.
    const auto skip = OutsideDataCheck::byteOrderMarkLength (bytes, length);
    return juce::String::fromUTF8 (bytes + skip, static_cast<int> (length - skip));
}
} // namespace

juce::var OutsideDataReader::parseJson (const void* data, size_t size, int maxDepth)
{
    // The int bound keeps the length cast in checkedText from overflowing.
    if (data == nullptr || size == 0 || size > static_cast<size_t> (std::numeric_limits<int>::max())
        || ! OutsideDataCheck::isSafeJson (static_cast<const char*> (data), size, maxDepth))
        return {};
    return juce::JSON::parse (checkedText (data, size));
}

juce::var OutsideDataReader::parseJson (const juce::String& text)
{
    // The byte count leaves out the terminator, so an empty string has size 0 and gives a void
    // var.
    return parseJson (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

std::unique_ptr<juce::XmlElement> OutsideDataReader::parseXml (const void* data, size_t size, int maxDepth)
{
    if (data == nullptr || size == 0 || size > static_cast<size_t> (std::numeric_limits<int>::max())
        || ! OutsideDataCheck::isSafeXml (static_cast<const char*> (data), size, maxDepth))
        return {};
    return juce::parseXML (checkedText (data, size));
}

std::unique_ptr<juce::XmlElement> OutsideDataReader::parseXml (const juce::String& text)
{
    return parseXml (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

std::unique_ptr<juce::XmlElement> OutsideDataReader::parseXmlIfTagMatches (const void* data, size_t size, juce::StringRef tag)
{
    auto xml = parseXml (data, size);
    // On another root tag the parsed tree is freed here and the caller gets null.
    if (xml == nullptr || ! xml->hasTagName (tag))
        return {};
    return xml;
}

bool OutsideDataReader::loadTextFile (const juce::File& file, juce::MemoryBlock& content)
{
    content.reset();
    if (! file.existsAsFile() || file.getSize() > maxTextFileBytes)
        return false;
    juce::FileInputStream in (file);
    if (! in.openedOk())
        return false;
    // Read at most one byte past the limit: a file that grew meanwhile is refused too.
    const auto read = in.readIntoMemoryBlock (content, maxTextFileBytes + 1);
    // After a refusal here content still holds the bytes read, so use it only on true.
    return read <= static_cast<size_t> (maxTextFileBytes) && ! in.failedToOpen();
}
} // namespace OrbekSystem
