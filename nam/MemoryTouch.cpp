#include "nam/MemoryTouch.h"

#include <algorithm>
#include <cstdint>

namespace nam
{
namespace
{
constexpr std::size_t line = 64;
}

std::size_t memoryBytes (const std::vector<MemoryRegion>& regions) noexcept
{
    std::size_t total = 0;
    for (const MemoryRegion& r : regions)
        total += r.bytes;
    return total;
}

void touchMemory (const std::vector<MemoryRegion>& regions, std::size_t from, std::size_t to) noexcept
{
    std::size_t offset = 0;
    std::uint32_t sink = 0;
    for (const MemoryRegion& r : regions)
    {
        const std::size_t begin = std::max (from, offset), end = std::min (to, offset + r.bytes);
        offset += r.bytes;
        if (begin >= end)
            continue;
        const auto* base = static_cast<const unsigned char*> (r.start) + (begin - (offset - r.bytes));
        const std::size_t length = end - begin;
        // One byte per line; written regions are the model's own buffers,
        // never const objects, so writing a byte back is well defined.
        if (r.written)
            for (std::size_t i = 0; i < length; i += line)
            {
                auto* b = const_cast<volatile unsigned char*> (base + i);
                *b = *b;
            }
        else
            for (std::size_t i = 0; i < length; i += line)
                sink += *static_cast<const volatile unsigned char*> (base + i);
    }
    static_cast<void> (sink);
}

bool warmForPlaying (const DSP& model, std::size_t& progress, int numFrames) noexcept
{
    const auto& regions = model.GetMemoryRegions();
    const std::size_t total = memoryBytes (regions);
    if (progress >= total)
        return true;
    const std::size_t share = warmBytesPerFrame * static_cast<std::size_t> (std::max (numFrames, 1));
    const std::size_t done = std::min (total, progress + share);
    // From the end of the list back: what a model lists first (its own
    // fields, its first layers) is then fresh in the caches when it starts;
    // the other way round its first block measured some 4 us slower.
    touchMemory (regions, total - done, total - progress);
    progress = done;
    return false;
}
} // namespace nam
