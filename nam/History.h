#pragma once

#include "nam/AlignedBuffer.h"
#include "nam/dsp.h"

namespace nam
{
/** A frame-major signal with the past frames a causal convolution reads,
    kept contiguous so the inner loops never wrap: new frames are appended,
    and when the space runs out the last `lookback` frames move to the front
    (once every many blocks, never inside one). */
class History
{
public:
    /** Not real-time safe. */
    void setup (int frameStride, int lookbackFrames, int maxBlock);
    /** Silence in every frame; the write position just after the lookback. */
    void clear();

    /** Moves the lookback to the front, so the next move is as far off as
        it can be. A model's Reset ends with it: its prewarm would otherwise
        leave every history due to move on the first block it plays. */
    void rewind();

    /** Makes room for `frames` new frames at current(). Audio thread. */
    void prepare (int frames);
    float* current() { return data.data() + static_cast<std::ptrdiff_t> (position) * stride; }
    const float* delayed (int frames) const { return data.data() + static_cast<std::ptrdiff_t> (position - frames) * stride; }
    void advance (int frames) { position += frames; }

    int frameStride() const { return stride; }
    std::size_t bytes() const { return data.size() * sizeof (float); }
    MemoryRegion memory() const { return { data.data(), bytes(), true }; }

private:
    AlignedBuffer data;
    int stride = 8;
    int lookback = 0;
    int capacity = 0;
    int position = 0;
};
} // namespace nam
