#pragma once

#include <vector>

namespace nam_dsp
{
/** Common base of the gate blocks: owns one output buffer per channel and the
    pointer array handed back from process(). */
class ProcessorBase
{
public:
    virtual ~ProcessorBase() = default;

    /** Sizes the output buffers for the given channel and frame counts; new
        samples are zero. Allocates only when a count grows. Audio thread. */
    virtual void prepareBuffers (int numChannels, int numFrames);

protected:
    std::vector<std::vector<float>> outputs;
    std::vector<float*> outputPointers;
};
} // namespace nam_dsp
