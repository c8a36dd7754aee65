#include "nam/ParseMemoryCheck.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <vector>

namespace nam
{
namespace
{
/** Counts what the tree would hold, without building it. */
struct Counter : nlohmann::json_sax<nlohmann::json>
{
    std::size_t values = 0, keys = 0, stringBytes = 0, largestArray = 0;
    std::vector<std::size_t> open; // elements so far in each open array (0 for objects)

    bool value()
    {
        ++values;
        if (! open.empty())
            ++open.back();
        return true;
    }
    bool null() override { return value(); }
    bool boolean (bool) override { return value(); }
    bool number_integer (number_integer_t) override { return value(); }
    bool number_unsigned (number_unsigned_t) override { return value(); }
    bool number_float (number_float_t, const string_t&) override { return value(); }
    bool string (string_t& s) override
    {
        stringBytes += s.size() + 32;
        return value();
    }
    bool binary (binary_t& b) override
    {
        stringBytes += b.size() + 32;
        return value();
    }
    bool start_object (std::size_t) override
    {
        value();
        open.push_back (0);
        return true;
    }
    bool key (string_t& k) override
    {
        ++keys;
        stringBytes += k.size() + 32;
        return true;
    }
    bool end_object() override
    {
        open.pop_back();
        return true;
    }
    bool start_array (std::size_t) override
    {
        value();
        open.push_back (0);
        return true;
    }
    bool end_array() override
    {
        largestArray = std::max (largestArray, open.back());
        open.pop_back();
        return true;
    }
    bool parse_error (std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }
};

/** The estimate, in bytes, for a text. */
std::size_t parseMemoryFor (const std::string& text)
{
    Counter counter;
    nlohmann::json::sax_parse (text, &counter);
    constexpr std::size_t node = sizeof (nlohmann::json);
    // Arrays grow by doubling (up to twice their elements), each object key
    // is a tree node of its own, and freeing the tree moves the largest
    // array's elements aside once more.
    return 2 * counter.values * node + counter.keys * (node + 64) + counter.stringBytes + counter.largestArray * node;
}
} // namespace

void checkParseMemory (const std::string& text)
{
    const std::size_t bytes = parseMemoryFor (text);
    // Reserved and given back at once: with overcommit this costs no pages,
    // but it fails where an address-space limit would fail the parse.
    // (volatile, so that the compiler can't drop the pair.)
    void* volatile probe = std::malloc (bytes);
    if (probe == nullptr)
        throw std::bad_alloc();
    std::free (probe);
}
} // namespace nam
