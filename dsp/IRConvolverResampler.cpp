/*
 * Walks output time through the input in steps of one output period and fits a cubic through the
 * four input samples around each instant. The walk begins one input period after the start time
 * and stops before the last input sample, so an input of one sample yields nothing.
 */
#include "dsp/IRConvolverResampler.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

std::vector<float> IRConvolverResampler::resample (const std::vector<float>& input,
                                                   double inputRate,
                                                   double outputRate,
                                                   double startTime,
                                                   std::size_t maxOutputs)
{
    if (startTime < 0.0)
        throw std::runtime_error ("Starting time must be non-negative");

    std::vector<float> output;
    const auto n = static_cast<long long> (input.size());
    if (n == 0)
        return output;

    const double dtIn = 1.0 / inputRate;
    const double dtOut = 1.0 / outputRate;
    const double end = static_cast<double> (n - 1) * dtIn;
    output.reserve (std::min (maxOutputs, static_cast<std::size_t> (std::ceil (end * outputRate)) + 2));

    // Rounding in t / dtIn can land i on the last sample; clamping every index
    // keeps the reads inside the input whatever the rates.
    auto at = [&] (long long index) { return static_cast<double> (input[static_cast<std::size_t> (std::clamp (index, 0LL, n - 1))]); };

    // With a start time of 0, five samples going from 48 kHz to 24 kHz are read at input positions
    // 1 and 3; position 5 would lie past the end at 4.
    for (double t = startTime + dtIn; t < end && output.size() < maxOutputs; t += dtOut)
    {
        const auto i = static_cast<long long> (std::floor (t / dtIn));
        const double u = (t - static_cast<double> (i) * dtIn) / dtIn;
        const double p0 = at (i - 1), p1 = at (i), p2 = at (i + 1), p3 = at (i + 2);
        // u = 0 gives p1 and u = 1 gives p2, so neighbouring segments meet without a jump.
        const double y = p1 + 0.5 * u * ((p2 - p0) + u * ((2.0 * p0 - 5.0 * p1 + 4.0 * p2 - p3) + u * (3.0 * (p1 - p2) + p3 - p0)));
        output.push_back (static_cast<float> (y));
    }
    return output;
}
