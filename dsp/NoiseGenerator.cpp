/*
 * Adds noise to a signal sample by sample, drawing one white value per call and shaping it with
 * one-pole low-passes for the coloured part or a difference with the previous value for the hiss.
 * Both process methods draw from the same engine, so the order of their calls decides which values
 * each one gets. Gains and coefficients are worked out when the levels are set, and the per-sample
 * code only reads them.
 */
#include "dsp/NoiseGenerator.h"

#include "dsp/LevelConversion.h"

#include <cmath>

namespace OrbekDSP
{
namespace
{
constexpr float twoPi = 6.283185307179586f;
} // namespace

NoiseGenerator::NoiseGenerator()
    : random (std::random_device {}())
{
}

void NoiseGenerator::setSampleRate (float newSampleRate)
{
    sampleRate = newSampleRate;
    updateGains();
}

void NoiseGenerator::updateGains()
{
    // The default 32 dB gives about 39.8 x 2e-5 x 0.5, or 4e-4.
    noiseGain = decibelsToLevel (levels.noiseDb) * 0.5f;
    hissGain = decibelsToLevel (levels.hissDb) * 0.1f;
    hum50Gain = decibelsToLevel (levels.hum50Db) * 0.3f;
    hum100Gain = decibelsToLevel (levels.hum100Db) * 0.5f;
}

float NoiseGenerator::coefficientFor (float frequencyHz) const
{
    // One-pole feedback factor, nearer 1 for a lower cutoff. While the rate is still 0 the
    // exponent is minus infinity and the factor 0, so the low-passes hand the white noise straight
    // through.
    return std::exp (-twoPi * frequencyHz / sampleRate);
}

void NoiseGenerator::setLevels (const Levels& newLevels)
{
    levels = newLevels;
    updateGains();

    lowState100 = lowState300 = lowState6k = 0.0f;
    humPhase50 = humPhase100 = 0.0f;
    previousHiss = 0.0f;

    // Without a rate the hum stands still rather than running at an infinite
    // increment into NaN.
    humIncrement50 = sampleRate > 0.0f ? twoPi * 50.0f / sampleRate : 0.0f;
    humIncrement100 = sampleRate > 0.0f ? twoPi * 100.0f / sampleRate : 0.0f;
    coefficient100 = coefficientFor (100.0f);
    coefficient300 = coefficientFor (300.0f);
    coefficient6k = coefficientFor (6000.0f);
    coefficient15k = coefficientFor (15000.0f);
}

// The 24 top bits of the engine scaled onto the range, spelled out so every
// standard library produces the same values from the same engine state.
float NoiseGenerator::nextWhite()
{
    // 24 bits fit a float exactly, which keeps unit below 1; bits of 2^23 give 0.5, which maps to
    // 0.
    const auto bits = static_cast<float> (random() >> 8);
    const float unit = bits * 0x1.0p-24f;
    return distribution.a() + unit * (distribution.b() - distribution.a());
}

float NoiseGenerator::processNoiseAndHum (float x)
{
    const float w = nextWhite();

    lowState100 = w * (1.0f - coefficient100) + lowState100 * coefficient100;
    lowState300 = w * (1.0f - coefficient300) + lowState300 * coefficient300;
    lowState6k = (1.0f - coefficient6k) * w + coefficient6k * lowState6k;

    // The four weights sum to 1, leaving the overall scale to noiseGain.
    float out = x + (0.58f * lowState100 + 0.36f * lowState300 + 0.03f * lowState6k + 0.03f * w) * noiseGain;

    if (levels.hum50Db > 0.0f || levels.hum100Db > 0.0f)
    {
        out += std::sin (humPhase50) * hum50Gain + std::sin (humPhase100) * hum100Gain;

        humPhase50 += humIncrement50;
        if (humPhase50 >= twoPi)
            humPhase50 -= twoPi;

        humPhase100 += humIncrement100;
        if (humPhase100 >= twoPi)
            humPhase100 -= twoPi;
    }

    return out;
}

float NoiseGenerator::processHiss (float x)
{
    const float w = nextWhite();
    const float result = x + (w - coefficient15k * previousHiss) * hissGain;
    previousHiss = w;
    return result;
}
} // namespace OrbekDSP
