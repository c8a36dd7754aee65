/*
 * Turns a phase between 0 and 1 into a waveform value, one sample per call. Free running adds a
 * fixed increment, which stays zero until a rate or frequency is set; sync derives the phase from
 * a sample count instead.
 */
#include "dsp/Lfo.h"

#include <juce_core/juce_core.h>

#include <cmath>

namespace OrbekDSP
{
void Lfo::setSampleRate (double newSampleRate)
{
    sampleRate = newSampleRate;
    updateIncrement();
}

void Lfo::updateIncrement()
{
    phaseIncrement = frequency / sampleRate;
}

void Lfo::setFrequency (float newFrequencyHz)
{
    frequency = static_cast<double> (newFrequencyHz);
    updateIncrement();
}

void Lfo::setSync (double newBpm, double offsetBeats, const NoteDivision& division)
{
    if (synced && offsetBeats == syncOffsetBeats)
        return;

    bpm = newBpm;
    lengthInBeats = division.lengthInBeats;
    syncOffsetBeats = offsetBeats;
    sampleCounter = 0;
    synced = true;
}

float Lfo::triangle (double p) noexcept
{
    return static_cast<float> (p < 0.5 ? 4.0 * p - 1.0 : -4.0 * p + 3.0);
}

float Lfo::sine (double p) noexcept
{
    return static_cast<float> (std::sin (2.0 * juce::MathConstants<double>::pi * p));
}

float Lfo::getNextSample()
{
    float value = 0.0f;

    // The value is read before the phase moves, so the first sample after locking still uses the
    // old phase.
    if (waveform == triangleWaveform)
        value = triangle (phase);
    else if (waveform == sineWaveform)
        value = sine (phase);

    if (synced)
    {
        // At 120 bpm and 48000 Hz, 24000 samples make 1 beat; over a length of 4 the phase is
        // 0.25.
        const double beats = static_cast<double> (sampleCounter) * bpm / (sampleRate * 60.0) + syncOffsetBeats;
        phase = std::fmod (beats / static_cast<double> (lengthInBeats), 1.0);

        // fmod keeps the sign, so a negative offset can give -0.25, which becomes 0.75.
        if (phase < 0.0)
            phase += 1.0;

        ++sampleCounter;
    }
    else
    {
        phase += phaseIncrement;

        if (phase >= 1.0)
            phase -= 1.0;
    }

    lastValue = value * depth;
    return lastValue;
}
} // namespace OrbekDSP
