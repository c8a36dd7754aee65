/*
 * Scales a block of audio by a stored table of reductions, one per channel and frame.
 * setGainReduction has to supply a table of the block's dimensions before process runs; a
 * differing channel or frame count throws instead of indexing past the data. The returned pointers
 * refer to the object's own output buffers.
 */
#include "dsp/Gain.h"

#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <string>

namespace nam_dsp
{
void Gain::setGainReduction (const std::vector<std::vector<double>>& reduction)
{
    if (&reduction != &gainReduction)
        gainReduction = reduction;
}

float** Gain::process (float** inputs, int numChannels, int numFrames)
{
    ProcessorBase::prepareBuffers (numChannels, numFrames);

    const auto expectedChannels = gainReduction.size();
    // Both sides are compared as signed values, so a negative channel count stays negative and
    // cannot wrap into a large unsigned one.
    if (static_cast<long long> (expectedChannels) != static_cast<long long> (numChannels))
        throw std::runtime_error ("Gain module expected to operate on " + std::to_string (expectedChannels)
                                  + "channels, but " + std::to_string (numChannels) + " were provided.");

    // An empty table must be handled before front() below, which is undefined on an empty vector.
    if (expectedChannels == 0)
    {
        if (numFrames != 0)
            throw std::runtime_error ("No channels expected by gain module, yet " + std::to_string (numFrames)
                                      + " were provided?");
        return outputPointers.data();
    }

    const auto expectedFrames = gainReduction.front().size();
    if (static_cast<long long> (expectedFrames) != static_cast<long long> (numFrames))
        throw std::runtime_error ("Gain module expected to operate on " + std::to_string (expectedFrames)
                                  + "frames, but " + std::to_string (numFrames) + " were provided.");

    for (std::size_t i = 0; i < expectedChannels; ++i)
    {
        const auto& reduction = gainReduction[i];
        const float* in = inputs[i];
        float* out = outputs[i].data();
        for (std::size_t j = 0; j < expectedFrames; ++j)
        {
            // An open gate (0 dB, the usual case) is an exact copy: skip the power.
            const auto r = reduction[j];
            // A reduction of -10 gives 10^-1, so a sample of 0.5 becomes 0.05.
            out[j] = r == 0.0 ? in[j] : static_cast<float> (static_cast<double> (in[j]) * std::pow (10.0, r / 10.0));
        }
    }
    return outputPointers.data();
}
} // namespace nam_dsp
