#pragma once

#include <array>
#include <atomic>

namespace OrbekDSP
{
/** Waveshaper built from a weighted sum of Chebyshev polynomials, with a
    little envelope-following noise and drift so it never sounds sterile.
    One instance per stream, one thread per instance. */
class ChebyshevShaper
{
public:
    static constexpr int numCoefficients = 16;

    struct Parameters
    {
        float gain = 1.0f;
        float offset = 0.0f;
        /** Weights of T0 to T15; only T1 by default, so the shaper starts
            transparent. */
        std::array<float, numCoefficients> coefficients { 0.0f, 1.0f };
        /** Level of the added noise, see decibelsToLevel. */
        float noiseDb = 14.0f;
    };

    /** Resets the envelope and drift for a new rate. Not while processing. */
    void prepare (float newSampleRate);

    void updateNoiseLevel();

    /** Copies the whole record; the envelope and drift carry on. */
    void setParameters (const Parameters& newParameters);

    const Parameters& getParameters() const noexcept { return parameters; }

    /** Audio thread. */
    float processSample (float x);

private:
    static float nextRandomUnit();

    Parameters parameters;
    float envelope = 0.0f;
    float attackCoefficient = 0.0f;
    float releaseCoefficient = 0.0f;
    float noiseLevel = 0.0f;
    float drift = 0.0f;
    float sampleRate = 0.0f;

    // One slow wander shared by every shaper in the process, so several
    // instances drift together like parts of one old circuit. Atomic because
    // shapers on different audio threads all touch it.
    static std::atomic<float> sharedDrift;
};
} // namespace OrbekDSP
