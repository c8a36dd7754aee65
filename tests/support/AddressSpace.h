#pragma once

#include <cstdint>
#include <fstream>
#include <string>

namespace vandrel::test
{
/** The address space this process maps now, from /proc. */
inline std::uint64_t addressSpaceInUse()
{
    std::ifstream status ("/proc/self/status");
    std::string line;
    while (std::getline (status, line))
        if (line.rfind ("VmSize:", 0) == 0)
            return std::stoull (line.substr (7)) * 1024;
    return 0;
}
} // namespace vandrel::test
