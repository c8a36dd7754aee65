#pragma once

#include "dsp/NoteDivision.h"

namespace OrbekDSP
{
/** Low-frequency oscillator, free-running or locked to a note division at a
    tempo. One thread per instance. */
class Lfo
{
public:
    static constexpr int triangleWaveform = 0;
    static constexpr int sineWaveform = 1;

    void setSampleRate (double newSampleRate);
    void updateIncrement();
    void setFrequency (float newFrequencyHz);
    void setDepth (float newDepth) noexcept { depth = newDepth; }
    /** 0 triangle, 1 sine, anything else silence. */
    void setWaveform (int newWaveform) noexcept { waveform = newWaveform; }

    /** Locks the phase to the division at the tempo, counted from offsetBeats.
        Calling it again with the same offset while locked changes nothing,
        not even the tempo, so a caller can repeat it every block without
        restarting the count. */
    void setSync (double newBpm, double offsetBeats, const NoteDivision& division);
    /** Back to free running, from the phase sync left. */
    void clearSync() noexcept { synced = false; }

    /** Audio thread. */
    float getNextSample();

    static float triangle (double phase) noexcept;
    static float sine (double phase) noexcept;

    double getPhase() const noexcept { return phase; }
    double getPhaseIncrement() const noexcept { return phaseIncrement; }
    float getLastValue() const noexcept { return lastValue; }
    bool isSynced() const noexcept { return synced; }

private:
    double frequency = 1.0;
    double sampleRate = 44100.0;
    double phase = 0.0;
    double phaseIncrement = 0.0;
    float depth = 1.0f;
    int waveform = sineWaveform;
    double syncOffsetBeats = 0.0;
    double bpm = 120.0;
    float lengthInBeats = 4.0f;
    bool synced = false;
    int sampleCounter = 0;
    float lastValue = 0.0f;
};
} // namespace OrbekDSP
