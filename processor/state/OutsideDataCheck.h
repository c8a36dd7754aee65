#pragma once

#include <cstddef>

namespace OrbekSystem
{
/**
    Byte checks for text that comes from outside (plug-in states, preset files,
    the settings file), made before the framework's JSON and XML parsers see
    it. Those parsers recurse once per nesting level, trust their input to be
    valid UTF-8 and let some inputs overflow integers or loop for ever; these
    checks accept only text those parsers read safely:

    - valid UTF-8 (no cut sequences, overlong forms or code points above
      U+10FFFF; surrogates pass, as the framework itself writes them);
    - JSON as the framework writes it, plus the single-quoted strings and
      escapes its parser accepts, nested at most `maxDepth` deep, with no
      integer part of 19 or more digits and no exponent of 9 or more digits;
    - XML made of one element tree, an optional leading declaration, comments
      and character data, nested at most `maxDepth` deep, with matching end
      tags and only the predefined and numeric entities. Processing
      instructions and document types are refused.

    The text ends at its first zero byte, where the framework's parsers stop
    too; a leading UTF-8 byte-order mark is skipped. No JUCE; any thread.
*/
class OutsideDataCheck
{
public:
    /** Deeper than anything this product writes (a state is one level, the
        settings' nested objects a handful). */
    static constexpr int defaultMaxDepth = 64;

    /** The bytes the parsers would read: up to the first zero byte. */
    static std::size_t textLength (const char* data, std::size_t size) noexcept;

    /** Bytes to skip at the start: 3 for a UTF-8 byte-order mark, else 0. */
    static std::size_t byteOrderMarkLength (const char* data, std::size_t size) noexcept;

    static bool isValidUtf8 (const char* data, std::size_t size) noexcept;
    static bool isSafeJson (const char* data, std::size_t size, int maxDepth = defaultMaxDepth) noexcept;
    static bool isSafeXml (const char* data, std::size_t size, int maxDepth = defaultMaxDepth);
};
} // namespace OrbekSystem
