#pragma once

#include "processor/state/OutsideDataCheck.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace OrbekSystem
{
/**
    The framework's JSON and XML parsers, behind OutsideDataCheck: text that
    fails the check is never parsed and reads as nothing (a void value, a null
    element), exactly as text the parser itself could not read. Every reader
    of outside data, and of values that came from it, goes through here.
    Any thread.
*/
class OutsideDataReader
{
public:
    /** Larger settings or preset files are damaged, not settings. */
    static constexpr juce::int64 maxTextFileBytes = 16 << 20;

    static juce::var parseJson (const void* data, size_t size, int maxDepth = OutsideDataCheck::defaultMaxDepth);
    static juce::var parseJson (const juce::String& text);

    static std::unique_ptr<juce::XmlElement> parseXml (const void* data, size_t size, int maxDepth = OutsideDataCheck::defaultMaxDepth);
    static std::unique_ptr<juce::XmlElement> parseXml (const juce::String& text);
    /** The document's element when its tag is `tag`, else null. */
    static std::unique_ptr<juce::XmlElement> parseXmlIfTagMatches (const void* data, size_t size, juce::StringRef tag);

    /** The file's bytes when it is a regular file (a link to one is
        followed) that can be read whole and is at most maxTextFileBytes
        long; false otherwise, at once for a FIFO, a folder or a device. */
    static bool loadTextFile (const juce::File& file, juce::MemoryBlock& content);
};
} // namespace OrbekSystem
