/*
 * Computes biquad coefficients for six filter shapes from the inherited frequency, sample rate, q
 * and gain. Each shape turns the frequency into an angle, fills in its six raw coefficients and
 * has them divided by the leading denominator term. The results stay in force until the next calc
 * call, and none of these methods touches the filter's past samples.
 */
#include "dsp/SecondOrderFilter.h"

#include <cmath>

namespace OrbekDSP
{
namespace
{
constexpr float twoPi = 6.2831855f;

struct Angles
{
    float s, c, alpha;
};

Angles anglesFor (float frequency, double sampleRate, float q) noexcept
{
    const float w = frequency * twoPi / static_cast<float> (sampleRate);
    const float s = std::sin (w);
    return { s, std::cos (w), s / (2.0f * q) };
}
} // namespace

void SecondOrderFilter::setNormalised (float nb0, float nb1, float nb2, float na0, float na1, float na2) noexcept
{
    // Dividing by na0 here lets the per-sample sum run without a division.
    b0 = nb0 / na0;
    b1 = nb1 / na0;
    b2 = nb2 / na0;
    a1 = na1 / na0;
    a2 = na2 / na0;
}

bool SecondOrderFilter::aboveNyquist() const noexcept
{
    return static_cast<double> (frequency) > sampleRate / 2.0;
}

void SecondOrderFilter::makePassThrough() noexcept
{
    // Output equals input, because the feedback terms are zero as well.
    b0 = 1.0f;
    b1 = b2 = a1 = a2 = 0.0f;
}

void SecondOrderFilter::calcLowPass()
{
    if (aboveNyquist())
        return makePassThrough();
    const auto [s, c, alpha] = anglesFor (frequency, sampleRate, q);
    // A structured binding has to name all three members, though only c and alpha are used here.
    juce::ignoreUnused (s);
    // At 0 Hz the numerator and denominator both sum to 2 - 2c, giving unity gain.
    setNormalised ((1.0f - c) / 2.0f, 1.0f - c, (1.0f - c) / 2.0f, 1.0f + alpha, -2.0f * c, 1.0f - alpha);
}

void SecondOrderFilter::calcHighPass()
{
    if (aboveNyquist())
        return makePassThrough();
    const auto [s, c, alpha] = anglesFor (frequency, sampleRate, q);
    juce::ignoreUnused (s);
    // The numerator sums to zero, so a constant input settles to silence.
    setNormalised ((1.0f + c) / 2.0f, -(1.0f + c), (1.0f + c) / 2.0f, 1.0f + alpha, -2.0f * c, 1.0f - alpha);
}

void SecondOrderFilter::calcAllPass()
{
    if (aboveNyquist())
        return makePassThrough();
    const auto [s, c, alpha] = anglesFor (frequency, sampleRate, q);
    juce::ignoreUnused (s);
    // The numerator is the denominator in reverse order, which keeps the magnitude at 1 and
    // changes only the phase.
    setNormalised (1.0f - alpha, -2.0f * c, 1.0f + alpha, 1.0f + alpha, -2.0f * c, 1.0f - alpha);
}

void SecondOrderFilter::calcLowShelf()
{
    const auto [s, c, alpha] = anglesFor (frequency, sampleRate, q);
    juce::ignoreUnused (s);
    // A is the square root of the linear gain, since the shelf reaches A squared at 0 Hz: 12 dB
    // gives A near 2 and a gain near 4.
    const float A = std::pow (10.0f, gainDB / 40.0f);
    const float twoSqrtAAlpha = 2.0f * std::sqrt (A) * alpha;
    setNormalised (A * ((A + 1.0f) - (A - 1.0f) * c + twoSqrtAAlpha),
                   2.0f * A * ((A - 1.0f) - (A + 1.0f) * c),
                   A * ((A + 1.0f) - (A - 1.0f) * c - twoSqrtAAlpha),
                   (A + 1.0f) + (A - 1.0f) * c + twoSqrtAAlpha,
                   -2.0f * ((A - 1.0f) + (A + 1.0f) * c),
                   (A + 1.0f) + (A - 1.0f) * c - twoSqrtAAlpha);
}

void SecondOrderFilter::calcHighShelf()
{
    const auto [s, c, alpha] = anglesFor (frequency, sampleRate, q);
    juce::ignoreUnused (s);
    const float A = std::pow (10.0f, gainDB / 40.0f);
    const float twoSqrtAAlpha = 2.0f * std::sqrt (A) * alpha;
    // Mirror of the low shelf, with unity at 0 Hz and A squared at half the sample rate.
    setNormalised (A * ((A + 1.0f) + (A - 1.0f) * c + twoSqrtAAlpha),
                   -2.0f * A * ((A - 1.0f) + (A + 1.0f) * c),
                   A * ((A + 1.0f) + (A - 1.0f) * c - twoSqrtAAlpha),
                   (A + 1.0f) - (A - 1.0f) * c + twoSqrtAAlpha,
                   2.0f * ((A - 1.0f) - (A + 1.0f) * c),
                   (A + 1.0f) - (A - 1.0f) * c - twoSqrtAAlpha);
}

void SecondOrderFilter::calcPeaking()
{
    const auto [s, c, alpha] = anglesFor (frequency, sampleRate, q);
    juce::ignoreUnused (s);
    const float A = std::pow (10.0f, gainDB / 40.0f);
    // At the centre frequency the gain is alpha * A over alpha / A, again A squared. Negating
    // gainDB swaps numerator and denominator, so a cut exactly undoes the matching boost.
    setNormalised (1.0f + alpha * A, -2.0f * c, 1.0f - alpha * A, 1.0f + alpha / A, -2.0f * c, 1.0f - alpha / A);
}
} // namespace OrbekDSP
