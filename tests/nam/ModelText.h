#pragma once

#include <cstddef>
#include <string>

namespace vandrel::test
{
/** `item` n times, comma-separated: the body of a JSON array. */
inline std::string repeated (const std::string& item, std::size_t n)
{
    std::string s;
    s.reserve (n * (item.size() + 1));
    for (std::size_t i = 0; i < n; ++i)
        s += (i == 0 ? "" : ",") + item;
    return s;
}
} // namespace vandrel::test
