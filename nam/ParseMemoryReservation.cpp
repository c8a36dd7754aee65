#include "nam/ParseMemoryReservation.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

namespace nam
{
namespace
{
// Constant-initialised and trivially destructible, so a load still running
// while the process exits never meets them destroyed.
std::mutex probeLock;
std::atomic<std::size_t> reservedBytes { 0 };

struct TextCounts
{
    std::size_t values = 1, keys = 0, stringBytes = 0, largestArray = 0, depth = 0;
};

/** Counts what the tree would hold from the punctuation alone: every value
    but the first of a container follows a comma, every key a colon. Never
    less than the parser would build, for a fraction of its time. */
TextCounts countText (const char* text, std::size_t size)
{
    TextCounts n;
    const char* p = text;
    const char* const end = text + size;
    std::vector<std::size_t> commas; // at each open level
    while (p < end)
    {
        switch (*p)
        {
            case '"':
            {
                const char* q = p + 1;
                while (q < end)
                {
                    const void* hit = std::memchr (q, '"', static_cast<std::size_t> (end - q));
                    const char* quote = hit != nullptr ? static_cast<const char*> (hit) : end;
                    // A quote is escaped by an odd run of backslashes before it.
                    const char* b = quote;
                    while (b > q && b[-1] == '\\')
                        --b;
                    q = quote;
                    if (quote == end || ((quote - b) & 1) == 0)
                        break;
                    ++q;
                }
                n.stringBytes += static_cast<std::size_t> (q - p) + 32;
                p = q + (q < end ? 1 : 0);
                continue;
            }
            case ',':
                ++n.values;
                if (! commas.empty())
                    ++commas.back();
                break;
            case ':':
                ++n.keys;
                break;
            case '[':
            case '{':
                ++n.values;
                commas.push_back (0);
                n.depth = std::max (n.depth, commas.size());
                break;
            case ']':
                if (! commas.empty())
                {
                    n.largestArray = std::max (n.largestArray, commas.back() + 1);
                    commas.pop_back();
                }
                break;
            case '}':
                if (! commas.empty())
                    commas.pop_back();
                break;
            default:
                break;
        }
        ++p;
    }
    return n;
}
} // namespace

std::size_t parseMemoryEstimate (const char* text, std::size_t size)
{
    const TextCounts n = countText (text, size);
    constexpr std::size_t node = sizeof (nlohmann::json);
    // Arrays grow by doubling (up to twice their elements), each object key
    // is a tree node of its own, freeing the tree moves the largest array's
    // elements aside once more, and the parser keeps a pointer per level.
    return 2 * n.values * node + n.keys * (node + 64) + n.stringBytes + n.largestArray * node + n.depth * 16;
}

ParseMemoryReservation::ParseMemoryReservation (const char* text, std::size_t size)
    : held (parseMemoryEstimate (text, size))
{
    // One check at a time, so that of two loads starting together the second
    // sees the first's share, and the first is not refused for the second's.
    const std::lock_guard<std::mutex> lock (probeLock);
    // Reserved and given back at once: with overcommit this costs no pages,
    // but it fails where an address-space limit would fail the parse.
    // (volatile, so that the compiler can't drop the pair.)
    void* volatile probe = std::malloc (reservedBytes.load() + held);
    if (probe == nullptr)
        throw std::bad_alloc();
    std::free (probe);
    reservedBytes.fetch_add (held);
}

ParseMemoryReservation::~ParseMemoryReservation()
{
    reservedBytes.fetch_sub (held);
}

std::size_t ParseMemoryReservation::reservedByAll() noexcept
{
    return reservedBytes.load();
}
} // namespace nam
