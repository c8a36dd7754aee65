/*
 * Derives first-order coefficients from the cutoff, sample rate and kind. Each design asks
 * warpedFrequency for k and, if the cutoff lies above half the rate, falls back to passing the
 * input through unchanged.
 */
#include "dsp/FirstOrderFilter.h"

#include <cmath>

namespace OrbekDSP
{
bool FirstOrderFilter::warpedFrequency (double& k) const noexcept
{
    if (static_cast<double> (frequency) > sampleRate / 2.0)
        return false;
    // The tangent offsets the bilinear transform's frequency warping, so the cutoff lands on the
    // requested frequency.
    k = std::tan (juce::MathConstants<double>::pi * static_cast<double> (frequency) / sampleRate);
    return true;
}

void FirstOrderFilter::makePassThrough() noexcept
{
    b0 = 1.0f;
    b1 = a1 = 0.0f;
}

void FirstOrderFilter::calcLowPass()
{
    double k = 0.0;
    if (! warpedFrequency (k))
        return makePassThrough();
    // At 12000 Hz and a 48000 Hz rate, k is 1, giving b0 = b1 = 0.5 and a1 = 0.
    b0 = static_cast<float> (k / (k + 1.0));
    b1 = static_cast<float> (k / (k + 1.0));
    a1 = static_cast<float> ((k - 1.0) / (k + 1.0));
}

void FirstOrderFilter::calcHighPass()
{
    double k = 0.0;
    if (! warpedFrequency (k))
        return makePassThrough();
    b0 = static_cast<float> (1.0 / (k + 1.0));
    b1 = static_cast<float> (-1.0 / (k + 1.0));
    a1 = static_cast<float> ((k - 1.0) / (k + 1.0));
}

void FirstOrderFilter::calcAllPass()
{
    double k = 0.0;
    if (! warpedFrequency (k))
        return makePassThrough();
    b0 = static_cast<float> ((k - 1.0) / (k + 1.0));
    b1 = 1.0f;
    a1 = static_cast<float> ((k - 1.0) / (k + 1.0));
}
} // namespace OrbekDSP
