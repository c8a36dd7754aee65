#include "dsp/ProcessorBase.h"

#include <cstddef>

namespace nam_dsp
{
void ProcessorBase::prepareBuffers (int numChannels, int numFrames)
{
    const auto channels = static_cast<std::size_t> (numChannels > 0 ? numChannels : 0);
    const auto frames = static_cast<std::size_t> (numFrames > 0 ? numFrames : 0);

    if (channels != outputs.size())
    {
        outputPointers.assign (channels, nullptr);
        outputs.resize (channels);
    }

    // Resizing may move a channel's storage, so the pointers are refreshed every time.
    for (std::size_t c = 0; c < channels; ++c)
    {
        outputs[c].resize (frames, 0.0f);
        outputPointers[c] = outputs[c].data();
    }
}
} // namespace nam_dsp
