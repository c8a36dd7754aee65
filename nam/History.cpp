#include "nam/History.h"

#include <algorithm>
#include <cstring>

namespace nam
{
void History::setup (int frameStride, int lookbackFrames, int maxBlock)
{
    stride = frameStride;
    lookback = lookbackFrames;
    // Room for several blocks past the lookback keeps the move rare, and at
    // least the lookback itself keeps its cost below a frame copy per frame
    // (more room measured slower: the buffers outgrow the caches).
    capacity = lookback + std::max ({ 4 * maxBlock, lookback, 256 });
    data.assign (static_cast<std::size_t> (capacity) * static_cast<std::size_t> (stride), 0.0f);
    position = lookback;
}

void History::clear()
{
    std::fill (data.begin(), data.end(), 0.0f);
    position = lookback;
}

void History::rewind()
{
    if (position == lookback)
        return;
    std::memmove (data.data(), data.data() + static_cast<std::ptrdiff_t> (position - lookback) * stride,
                  static_cast<std::size_t> (lookback) * static_cast<std::size_t> (stride) * sizeof (float));
    position = lookback;
}

void History::prepare (int frames)
{
    if (position + frames > capacity)
        rewind();
}
} // namespace nam
