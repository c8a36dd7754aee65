#include "processor/state/OutsideDataReader.h"

#include "processor/state/OutsideDataCheck.h"

#include "platform/RegularFileReader.h"

#include <string>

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
    const auto skip = OutsideDataCheck::byteOrderMarkLength (bytes, length);
    return juce::String::fromUTF8 (bytes + skip, static_cast<int> (length - skip));
}

int hexDigits4 (const char* p)
{
    int value = 0;
    for (int i = 0; i < 4; ++i)
    {
        const int digit = juce::CharacterFunctions::getHexDigitValue (static_cast<juce::juce_wchar> (p[i]));
        if (digit < 0)
            return -1;
        value = value * 16 + digit;
    }
    return value;
}

/** The framework's JSON reader turns each half of an escaped surrogate pair
    (how its writer, and others, write a character beyond U+FFFF such as an
    emoji) into a character of its own, so a name read back is not the name
    written. The pairs are decoded to the character itself first. */
juce::String withSurrogatePairsDecoded (const juce::String& text)
{
    if (! text.contains ("\\u"))
        return text;

    const char* p = text.toRawUTF8();
    const char* end = p + text.getNumBytesAsUTF8();
    juce::MemoryOutputStream out;
    char quote = 0;
    while (p < end)
    {
        const char c = *p;
        if (quote == 0)
        {
            if (c == '"' || c == '\'')
                quote = c;
            out.writeByte (c);
            ++p;
            continue;
        }
        if (c == quote)
            quote = 0;
        if (c != '\\' || end - p < 2)
        {
            out.writeByte (c);
            ++p;
            continue;
        }
        if (p[1] == 'u' && end - p >= 12 && p[6] == '\\' && p[7] == 'u')
        {
            const int high = hexDigits4 (p + 2), low = hexDigits4 (p + 8);
            if (high >= 0xD800 && high <= 0xDBFF && low >= 0xDC00 && low <= 0xDFFF)
            {
                const auto code = static_cast<juce::juce_wchar> (0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00));
                out.appendUTF8Char (code);
                p += 12;
                continue;
            }
        }
        // Any other escape is copied whole, so an escaped backslash never
        // starts a sequence of its own.
        out.writeByte (p[0]);
        out.writeByte (p[1]);
        p += 2;
    }
    return out.toUTF8();
}
} // namespace

juce::var OutsideDataReader::parseJson (const void* data, size_t size, int maxDepth)
{
    if (data == nullptr || size == 0 || size > static_cast<size_t> (std::numeric_limits<int>::max())
        || ! OutsideDataCheck::isSafeJson (static_cast<const char*> (data), size, maxDepth))
        return {};
    return juce::JSON::parse (withSurrogatePairsDecoded (checkedText (data, size)));
}

juce::var OutsideDataReader::parseJson (const juce::String& text)
{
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
    if (xml == nullptr || ! xml->hasTagName (tag))
        return {};
    return xml;
}

bool OutsideDataReader::loadTextFile (const juce::File& file, juce::MemoryBlock& content)
{
    content.reset();
    // A FIFO or a device in the file's place is refused, never waited on.
    std::string bytes;
    if (OrbekPlatform::readRegularFile (file.getFullPathName().toRawUTF8(), static_cast<std::size_t> (maxTextFileBytes), bytes)
        != OrbekPlatform::FileProblem::none)
        return false;
    content.replaceAll (bytes.data(), bytes.size());
    return true;
}
} // namespace OrbekSystem
