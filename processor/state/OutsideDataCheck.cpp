/*
 * Decides, without building a result, whether a byte buffer holds text the framework's parsers may
 * be given. textRange cuts the buffer at its first zero byte and drops a byte-order mark; the
 * UTF-8 check runs over that range, and only a range that passes reaches a scanner. Both scanners
 * move one pointer forward through the bytes, and the first broken rule returns false up to the
 * entry point. JsonScanner recurses within the depth limit, while XmlScanner keeps a stack of open
 * tag names. The text itself is not copied, so the buffer has to outlive the call.
 */
#include "processor/state/OutsideDataCheck.h"

#include <cstring>
#include <utility>
#include <vector>

namespace OrbekSystem
{
namespace
{
using Byte = unsigned char;

// The framework's integer reading overflows a 64-bit integer from 19 digits
// on, its exponent reading a 32-bit one from 10.
constexpr int maxIntegerDigits = 18;
constexpr int maxExponentDigits = 8;

bool isSpace (Byte c) noexcept
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isDigit (Byte c) noexcept
{
    return c >= '0' && c <= '9';
}

bool isHexDigit (Byte c) noexcept
{
    return isDigit (c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Valid only for bytes that isHexDigit accepts; any other byte would fall into the last branch and
// give a meaningless number. 'b' gives 98 - 97 + 10 = 11.
int hexValue (Byte c) noexcept
{
    return isDigit (c) ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : c - 'A' + 10;
}

/** The text without its byte-order mark and anything from its first zero byte. */
std::pair<const Byte*, const Byte*> textRange (const char* data, std::size_t size) noexcept
{
    // The length is cut first so that the mark is looked for only before the first zero byte. Null
    // data gives length 0 and so an empty range, which both scanners refuse.
    const auto length = OutsideDataCheck::textLength (data, size);
    const auto skip = OutsideDataCheck::byteOrderMarkLength (data, length);
    const auto* begin = reinterpret_cast<const Byte*> (data);
    return { begin + skip, begin + length };
}

// Recursive descent: value() picks a method by the first byte, and each method leaves p just after
// what it accepted. After a failure p stays where the scan stopped, so a scanner serves one
// document() call.
class JsonScanner
{
public:
    JsonScanner (const Byte* b, const Byte* e, int depthLimit) noexcept : p (b), end (e), maxDepth (depthLimit) {}

    bool document() noexcept
    {
        if (! value (0))
            return false;
        // Only white space may follow the value: "{} x" stops at the x and is refused.
        skipSpace();
        return p == end;
    }

private:
    void skipSpace() noexcept
    {
        while (p < end && isSpace (*p))
            ++p;
    }

    bool next (Byte c) noexcept
    {
        if (p < end && *p == c)
        {
            ++p;
            return true;
        }
        return false;
    }

    // Compares the word's own bytes only. In "truex" the word is accepted, and the x then fails in
    // the caller, which expects a comma, a closing bracket or the end.
    bool literal (const char* word) noexcept
    {
        const auto length = std::strlen (word);
        if (static_cast<std::size_t> (end - p) < length || std::memcmp (p, word, length) != 0)
            return false;
        p += length;
        return true;
    }

    bool value (int depth) noexcept
    {
        skipSpace();
        if (p == end)
            return false;
        switch (*p)
        {
            // Depth counts the containers already open around this value. With a limit of 64 the
            // outermost one is tested at 0 and the 64th at 63; a 65th is refused at 64.
            case '{': return depth < maxDepth && object (depth + 1);
            case '[': return depth < maxDepth && array (depth + 1);
            case '"':
            case '\'': return string();
            case 't': return literal ("true");
            case 'f': return literal ("false");
            case 'n': return literal ("null");
            default: return number();
        }
    }

    bool object (int depth) noexcept
    {
        ++p;
        skipSpace();
        if (next ('}'))
            return true;
        // A comma has to be followed by another name, so {"a":1,} is refused: the next round finds
        // a brace where it needs a quote.
        for (;;)
        {
            skipSpace();
            // Names are double-quoted only, and never empty.
            if (p == end || *p != '"' || end - p < 2 || p[1] == '"' || ! string())
                return false;
            skipSpace();
            if (! next (':') || ! value (depth))
                return false;
            skipSpace();
            if (next ('}'))
                return true;
            if (! next (','))
                return false;
        }
    }

    bool array (int depth) noexcept
    {
        ++p;
        skipSpace();
        if (next (']'))
            return true;
        for (;;)
        {
            // A value is required after a comma: in "[1,]" the closing bracket reaches number(),
            // which refuses it as no digit.
            if (! value (depth))
                return false;
            skipSpace();
            if (next (']'))
                return true;
            if (! next (','))
                return false;
        }
    }

    bool string() noexcept
    {
        // The closing quote has to equal the opening one, so a single-quoted string may hold bare
        // double quotes.
        const Byte quote = *p++;
        while (p < end)
        {
            const Byte c = *p++;
            if (c == quote)
                return true;
            if (c != '\\')
                continue;
            if (p == end)
                return false;
            // The byte after a backslash is consumed here, so an escaped quote can't end the
            // string. Every escape letter passes; only u needs further checks.
            if (*p++ != 'u')
                continue;
            // Four hex digits naming anything but the zero character.
            if (end - p < 4)
                return false;
            int code = 0;
            for (int i = 0; i < 4; ++i)
            {
                if (! isHexDigit (p[i]))
                    return false;
                code = code * 16 + hexValue (p[i]);
            }
            if (code == 0)
                return false;
            p += 4;
        }
        return false;
    }

    bool digits (int limit, bool mustHaveOne) noexcept
    {
        int count = 0;
        while (p < end && isDigit (*p))
        {
            // Leading zeros count too. With a limit of 18, the 19th digit ends the scan.
            if (++count > limit)
                return false;
            ++p;
        }
        return count > 0 || ! mustHaveOne;
    }

    // Optional sign, required integer digits, then an optional fraction and exponent. The fraction
    // has no digit limit and may be empty, so "1." passes, while "-", ".5" and "1e" are refused.
    bool number() noexcept
    {
        next ('-');
        if (p == end || ! isDigit (*p) || ! digits (maxIntegerDigits, true))
            return false;
        if (next ('.'))
            while (p < end && isDigit (*p))
                ++p;
        if (next ('e') || next ('E'))
        {
            if (! next ('+'))
                next ('-');
            if (! digits (maxExponentDigits, true))
                return false;
        }
        return true;
    }

    const Byte* p;
    const Byte* end;
    const int maxDepth;
};

// Keeps the names of the elements still open on a heap stack, so nesting costs no call depth. The
// spans on it point into the scanned text.
class XmlScanner
{
public:
    XmlScanner (const Byte* b, const Byte* e, int depthLimit) : p (b), end (e), maxDepth (depthLimit) {}

    bool document()
    {
        skipSpace();
        // "<?xml" counts as the declaration only before white space or a question mark.
        // "<?xml-stylesheet" goes on to startTag, which refuses it because a question mark starts
        // no name. The length test keeps p[5] inside the range.
        if (startsWith ("<?xml") && end - p > 5 && (isSpace (p[5]) || p[5] == '?') && ! declaration())
            return false;
        if (! miscellany() || ! startsWith ("<") || ! element())
            return false;
        // A second root element, or loose text after the first, leaves p short of the end.
        return miscellany() && p == end;
    }

private:
    bool startsWith (const char* text) const noexcept
    {
        const auto length = std::strlen (text);
        return static_cast<std::size_t> (end - p) >= length && std::memcmp (p, text, length) == 0;
    }

    void skipSpace() noexcept
    {
        while (p < end && isSpace (*p))
            ++p;
    }

    /** Moves past `terminator`; false when the text ends first. */
    bool skipPast (const char* terminator) noexcept
    {
        const auto length = std::strlen (terminator);
        for (; static_cast<std::size_t> (end - p) >= length; ++p)
            if (std::memcmp (p, terminator, length) == 0)
            {
                p += length;
                return true;
            }
        return false;
    }

    bool declaration() noexcept
    {
        p += 5;
        for (; end - p >= 2; ++p)
        {
            // An angle bracket before the closing "?>" ends the scan, so an unclosed declaration
            // can't swallow the tags after it.
            if (*p == '<' || *p == '>')
                return false;
            if (p[0] == '?' && p[1] == '>')
            {
                p += 2;
                return true;
            }
        }
        return false;
    }

    /** White space and comments outside the element tree. */
    bool miscellany() noexcept
    {
        for (;;)
        {
            skipSpace();
            if (! startsWith ("<!--"))
                return true;
            p += 4;
            if (! skipPast ("-->"))
                return false;
        }
    }

    // ASCII only: a tag or attribute name with a byte of 0x80 or above is refused, even where the
    // UTF-8 is valid.
    static bool isNameStart (Byte c) noexcept
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':';
    }

    static bool isNameChar (Byte c) noexcept
    {
        return isNameStart (c) || isDigit (c) || c == '-' || c == '.';
    }

    bool name (std::pair<const Byte*, const Byte*>& span) noexcept
    {
        if (p == end || ! isNameStart (*p))
            return false;
        span.first = p;
        while (p < end && isNameChar (*p))
            ++p;
        span.second = p;
        return true;
    }

    // Called with p on the ampersand. The known names include their semicolon, so "&amp" without
    // one falls through and fails at the missing #.
    bool entity() noexcept
    {
        ++p;
        for (const char* known : { "amp;", "quot;", "apos;", "lt;", "gt;" })
            if (startsWith (known))
            {
                p += std::strlen (known);
                return true;
            }
        if (! next ('#'))
            return false;
        const bool hex = next ('x');
        long code = 0;
        int count = 0;
        while (p < end && (hex ? isHexDigit (*p) : isDigit (*p)))
        {
            // Six hex or seven decimal digits suffice for 0x10FFFF (1114111) and keep the code
            // well within a long. "&#x41;" gives 4 * 16 + 1 = 65.
            if (++count > (hex ? 6 : 7))
                return false;
            code = code * (hex ? 16 : 10) + (hex ? hexValue (*p) : *p - '0');
            ++p;
        }
        // Surrogates pass, as in UTF-8: the framework writes them so.
        return count > 0 && next (';') && code > 0 && code <= 0x10FFFF;
    }

    bool next (Byte c) noexcept
    {
        if (p < end && *p == c)
        {
            ++p;
            return true;
        }
        return false;
    }

    bool attributeValue() noexcept
    {
        const Byte quote = *p++;
        while (p < end)
        {
            if (*p == quote)
            {
                ++p;
                return true;
            }
            if (*p == '<')
                return false;
            if (*p == '&')
            {
                if (! entity())
                    return false;
                // p already stands after the semicolon; one more step would skip a byte unchecked,
                // perhaps the closing quote.
                continue;
            }
            ++p;
        }
        return false;
    }

    /** From '<' to the end of the start tag; pushes the name unless empty. */
    bool startTag (bool& opened)
    {
        ++p;
        std::pair<const Byte*, const Byte*> span;
        if (! name (span))
            return false;
        for (;;)
        {
            skipSpace();
            if (startsWith ("/>"))
            {
                p += 2;
                opened = false;
                return true;
            }
            if (next ('>'))
            {
                // The limit applies to elements open at once: with 64 on the stack, the 65th is
                // refused before it is pushed.
                if (static_cast<int> (open.size()) >= maxDepth)
                    return false;
                open.push_back (span);
                opened = true;
                return true;
            }
            std::pair<const Byte*, const Byte*> attribute;
            if (! name (attribute))
                return false;
            skipSpace();
            if (! next ('='))
                return false;
            skipSpace();
            if (p == end || (*p != '"' && *p != '\''))
                return false;
            if (! attributeValue())
                return false;
        }
    }

    bool endTag() noexcept
    {
        p += 2;
        std::pair<const Byte*, const Byte*> span;
        if (! name (span))
            return false;
        // element() calls this only while an element is open, so back() exists. Lengths are
        // compared first, so memcmp never reads past the shorter name.
        const auto& expected = open.back();
        const auto length = span.second - span.first;
        if (length != expected.second - expected.first || std::memcmp (span.first, expected.first, static_cast<std::size_t> (length)) != 0)
            return false;
        skipSpace();
        if (! next ('>'))
            return false;
        open.pop_back();
        return true;
    }

    bool element()
    {
        bool opened = false;
        if (! startTag (opened))
            return false;
        // The stack is empty at once for a root such as "<a/>", otherwise after the root's end
        // tag. For "<a>x</a>", a is pushed, x skipped and a popped, which ends the loop.
        while (! open.empty())
        {
            if (p == end)
                return false;
            if (*p == '&')
            {
                if (! entity())
                    return false;
                continue;
            }
            if (*p != '<')
            {
                ++p;
                continue;
            }
            // The longer openings are tested before the plain start tag. Anything else that begins
            // with "<!" or "<?" ends in startTag, which refuses it because no name follows the
            // bracket.
            if (startsWith ("</"))
            {
                if (! endTag())
                    return false;
            }
            else if (startsWith ("<!--"))
            {
                p += 4;
                if (! skipPast ("-->"))
                    return false;
            }
            else if (startsWith ("<![CDATA["))
            {
                p += 9;
                if (! skipPast ("]]>"))
                    return false;
            }
            else if (! startTag (opened))
                return false;
        }
        return true;
    }

    const Byte* p;
    const Byte* end;
    const int maxDepth;
    std::vector<std::pair<const Byte*, const Byte*>> open;
};
} // namespace

std::size_t OutsideDataCheck::textLength (const char* data, std::size_t size) noexcept
{
    if (data == nullptr)
        return 0;
    const auto* zero = static_cast<const char*> (std::memchr (data, 0, size));
    return zero != nullptr ? static_cast<std::size_t> (zero - data) : size;
}

std::size_t OutsideDataCheck::byteOrderMarkLength (const char* data, std::size_t size) noexcept
{
    // Below three bytes nothing is read, so null data of size 0 is allowed.
    return size >= 3 && std::memcmp (data, "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
}

bool OutsideDataCheck::isValidUtf8 (const char* data, std::size_t size) noexcept
{
    const auto* p = reinterpret_cast<const Byte*> (data);
    const auto* end = p + size;
    while (p < end)
    {
        const Byte lead = *p++;
        if (lead < 0x80)
            continue;

        int extra;
        unsigned long code;
        // Leads 0xC0 and 0xC1 could only start overlong forms, and those above 0xF4 only codes
        // past U+10FFFF. They reach the last branch, as does a continuation byte without a lead.
        if (lead >= 0xC2 && lead <= 0xDF)
        {
            extra = 1;
            code = lead & 0x1Fu;
        }
        else if (lead >= 0xE0 && lead <= 0xEF)
        {
            extra = 2;
            code = lead & 0x0Fu;
        }
        else if (lead >= 0xF0 && lead <= 0xF4)
        {
            extra = 3;
            code = lead & 0x07u;
        }
        else
            return false;

        if (end - p < extra)
            return false;
        for (int i = 0; i < extra; ++i)
        {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            // Each continuation byte adds six bits: E2 82 AC starts at 2, becomes 0x82 and ends at
            // 0x20AC.
            code = (code << 6) | (p[i] & 0x3Fu);
        }
        p += extra;

        // The least code that needs this many bytes. E0 80 80 decodes to 0, below 0x800, and is
        // refused as overlong.
        const unsigned long smallest = extra == 1 ? 0x80 : extra == 2 ? 0x800 : 0x10000;
        // Surrogates are let through: the framework's JSON reader stores each
        // half of an escaped pair so, and its writers write them back.
        if (code < smallest || code > 0x10FFFF)
            return false;
    }
    return true;
}

bool OutsideDataCheck::isSafeJson (const char* data, std::size_t size, int maxDepth) noexcept
{
    const auto [begin, end] = textRange (data, size);
    // The scanner matches single ASCII bytes. In valid UTF-8 every byte of a longer character is
    // 0x80 or above, so none can pass for a quote or bracket.
    if (! isValidUtf8 (reinterpret_cast<const char*> (begin), static_cast<std::size_t> (end - begin)))
        return false;
    return JsonScanner (begin, end, maxDepth).document();
}

// Not noexcept, unlike the JSON check: the stack of open names allocates and may throw.
bool OutsideDataCheck::isSafeXml (const char* data, std::size_t size, int maxDepth)
{
    const auto [begin, end] = textRange (data, size);
    if (! isValidUtf8 (reinterpret_cast<const char*> (begin), static_cast<std::size_t> (end - begin)))
        return false;
    return XmlScanner (begin, end, maxDepth).document();
}
} // namespace OrbekSystem
