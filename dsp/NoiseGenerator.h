#pragma once

#include <random>

namespace OrbekDSP
{
/** Adds the background of an analogue rig to a signal: coloured noise, mains
    hum at 50 and 100 Hz, and a bright hiss. Seeded from the random device, so
    no two generators sound alike. One thread per instance. */
class NoiseGenerator
{
public:
    struct Levels
    {
        float noiseDb = 32.0f;
        float hissDb = 8.0f;
        /** Hum is added only while one of the two levels is above 0 dB. */
        float hum50Db = 0.0f;
        float hum100Db = 0.0f;
    };

    NoiseGenerator();

    /** Stores the rate and recomputes the gains; call setLevels afterwards
        for the filters and hum of the new rate. */
    void setSampleRate (float newSampleRate);
    void updateGains();
    float coefficientFor (float frequencyHz) const;

    /** Copies the levels, recomputes gains, filters and hum increments for the
        stored rate and restarts the filters and hum. Not while processing. */
    void setLevels (const Levels& newLevels);
    const Levels& getLevels() const noexcept { return levels; }

    /** x plus coloured noise and hum. Audio thread. */
    float processNoiseAndHum (float x);
    /** x plus hiss. Audio thread. */
    float processHiss (float x);

    float getNoiseGain() const noexcept { return noiseGain; }
    float getHissGain() const noexcept { return hissGain; }
    float getHum50Gain() const noexcept { return hum50Gain; }
    float getHum100Gain() const noexcept { return hum100Gain; }

private:
    float nextWhite();

    Levels levels;
    std::mt19937 random;
    std::uniform_real_distribution<float> distribution { -1.0f, 1.0f };
    float sampleRate = 0.0f;
    float noiseGain = 1.0e-4f;
    float hissGain = 3.0e-4f;
    float hum50Gain = 2.0e-4f;
    float hum100Gain = 1.0e-4f;
    float lowState100 = 0.0f;
    float lowState300 = 0.0f;
    float lowState6k = 0.0f;
    float coefficient100 = 0.0f;
    float coefficient300 = 0.0f;
    float coefficient6k = 0.0f;
    float coefficient15k = 0.0f;
    float humPhase50 = 0.0f;
    float humPhase100 = 0.0f;
    float humIncrement50 = 0.0f;
    float humIncrement100 = 0.0f;
    float previousHiss = 0.0f;
};
} // namespace OrbekDSP
