#pragma once

#include <cstddef>
#include <vector>

/** Catmull-Rom cubic resampling of a sample vector from one rate to another. */
class IRConvolverResampler
{
public:
    /** Resamples `input` from inputRate to outputRate, starting at time
        startTime (seconds), producing at most maxOutputs samples. Every index
        read is clamped into the input. Throws std::runtime_error when startTime
        is negative. */
    static std::vector<float> resample (const std::vector<float>& input,
                                        double inputRate,
                                        double outputRate,
                                        double startTime,
                                        std::size_t maxOutputs);
};
