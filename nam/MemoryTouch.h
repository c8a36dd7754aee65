#pragma once

#include "nam/dsp.h"

#include <cstddef>
#include <vector>

namespace nam
{
/** The bytes of all regions together. */
std::size_t memoryBytes (const std::vector<MemoryRegion>& regions) noexcept;

/** Brings the cache lines of bytes [from, to) of the regions (taken end
    to end) into this core's caches: read-only lines by reading them,
    written lines by writing each back unchanged, so this core holds them
    as its own. Only on the thread that plays the model, while nothing else
    touches its state. No allocation. */
void touchMemory (const std::vector<MemoryRegion>& regions, std::size_t from, std::size_t to) noexcept;

/** Bytes a block may warm for each frame it plays: some 3 us of a block of
    64, whose ordinary cost is some 20 us; the standard WaveNet warms over
    about 14 ms of audio at 48 kHz. */
constexpr std::size_t warmBytesPerFrame = 1024;

/** Warms the next share of the model's memory for a block of numFrames;
    progress counts the bytes warmed (0 at first). True, touching nothing,
    once all of it is warm. Audio thread, while the model does not play yet. */
bool warmForPlaying (const DSP& model, std::size_t& progress, int numFrames) noexcept;
} // namespace nam
