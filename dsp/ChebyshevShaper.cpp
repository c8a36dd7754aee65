/*
 * Follows the input's level, bends each sample through a polynomial of degree up to 15, and adds
 * noise built from two slow random wanders, one per instance and one shared. prepare() comes
 * first, since it derives the envelope coefficients from the rate. The sample then passes through
 * envelope, shaper and noise in turn.
 */
#include "dsp/ChebyshevShaper.h"

#include "dsp/LevelConversion.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace OrbekDSP
{
std::atomic<float> ChebyshevShaper::sharedDrift { 0.0f };

void ChebyshevShaper::prepare (float newSampleRate)
{
    noiseLevel = decibelsToLevel (parameters.noiseDb);
    sampleRate = newSampleRate;
    envelope = 0.0f;
    // Time constants of 1 ms for rises and 10 ms for falls; at 48 kHz the coefficients are about
    // 0.979 and 0.998.
    attackCoefficient = std::exp (-1.0f / (sampleRate * 0.001f));
    releaseCoefficient = std::exp (-1.0f / (sampleRate * 0.01f));
    drift = 0.0f;
}

void ChebyshevShaper::updateNoiseLevel()
{
    noiseLevel = decibelsToLevel (parameters.noiseDb);
}

void ChebyshevShaper::setParameters (const Parameters& newParameters)
{
    parameters = newParameters;
    updateNoiseLevel();
}

// The drift recursions were tuned for a generator whose largest value is
// 32767; scaling by the C library's own maximum keeps the same 0..1 range on
// platforms where rand() reaches 2^31 - 1.
float ChebyshevShaper::nextRandomUnit()
{
    return static_cast<float> (std::rand()) / static_cast<float> (RAND_MAX);
}

float ChebyshevShaper::processSample (float x)
{
    const float magnitude = std::abs (x);
    const float coefficient = magnitude > envelope ? attackCoefficient : releaseCoefficient;
    envelope = magnitude + (envelope - magnitude) * coefficient;

    // The polynomials grow steeply outside -1 to 1, so the clamp bounds the output.
    const float u = std::clamp (x * parameters.gain + parameters.offset, -1.5f, 1.5f);

    float previous = 1.0f;
    float current = u;
    float y = parameters.coefficients[0] * previous + parameters.coefficients[1] * current;

    for (int n = 2; n < numCoefficients; ++n)
    {
        // Each term comes from the two before it: u = 0.5 gives T2 = -0.5, then T3 = -1.
        const float next = 2.0f * u * current - previous;
        previous = current;
        current = next;
        y += parameters.coefficients[(size_t) n] * current;
    }

    drift = drift * 0.998f + (nextRandomUnit() - 0.5f) * 0.002f;
    // The added 0.1 keeps some noise in silence.
    const float envelopeNoise = std::sqrt (envelope + 0.1f) * drift * noiseLevel;

    float shared = sharedDrift.load (std::memory_order_relaxed);
    shared = shared * 0.995f + (nextRandomUnit() - 0.5f) * 0.005f;
    sharedDrift.store (shared, std::memory_order_relaxed);

    return y + (shared * noiseLevel * 0.5f + envelopeNoise);
}
} // namespace OrbekDSP
