#pragma once

#include "dsp/ProcessorBase.h"

#include <vector>

namespace nam_dsp
{
/** Applies the gain reduction a Trigger computed to another signal (the
    model's output). Throws std::runtime_error when the signal does not match
    the trigger's last block. */
class Gain : public ProcessorBase
{
public:
    /** Output = input x 10^(reduction / 10), per channel and frame. Audio thread. */
    float** process (float** inputs, int numChannels, int numFrames);

    /** Receives a copy of the trigger's last block; reuses the storage once
        sized. Audio thread (called by the trigger). */
    void setGainReduction (const std::vector<std::vector<double>>& reduction);

    const std::vector<std::vector<double>>& getGainReduction() const noexcept { return gainReduction; }

private:
    std::vector<std::vector<double>> gainReduction;
};
} // namespace nam_dsp
