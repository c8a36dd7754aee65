#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** The tuner's pitch detector. The audio thread pushes the input, mixed to
    mono, into a lock-free FIFO; the tuner display drains it about 30 times a
    second into a sliding window, gates on the window's level, estimates the
    fundamental (YIN), converts it to a note and cents, smooths small changes
    and holds the result through short dropouts. */
class TunerDSP
{
public:
    struct PitchResult
    {
        bool hasPitch = false;
        bool signalPresent = false;
        float frequencyHz = 0.0f;
        float note = 0.0f;    // fractional MIDI note number
        int nearestNote = -1; // -1 when there is no pitch
        float cents = 0.0f;   // -50 to 50
    };

    TunerDSP();

    /** Stores the rate and drops everything pending and analysed. Call only
        while pushSamples cannot run (prepareToPlay). */
    void setSampleRate (double newSampleRate);

    /** Discards pending samples, silences the window and clears the result.
        Message thread. */
    void reset();

    /** Averages the channels and queues the block; drops what does not fit.
        Audio thread: no lock, no allocation. */
    void pushSamples (const float* const* channels, int numChannels, int numSamples) noexcept;

    /** Drains the queue, analyses the window and updates the result. Message
        thread (holds the detector's lock throughout). */
    void analyse();

    /** A copy of the result, taken under the detector's lock. Any thread but the audio thread. */
    PitchResult getResult() const;

    /** The lock that guards the result and the analysis state (never taken by pushSamples). */
    const juce::CriticalSection& getLock() const noexcept { return lock; }

    /** The analysis window for a rate: the next power of two of max(512, rate / 12). */
    static int windowSizeFor (double sampleRate) noexcept;

private:
    static constexpr int fifoSize = 65536;
    static constexpr int scratchSize = 16384;

    float estimatePitch (const float* x, int n, double fs, float fMin, float fMax, float threshold);
    void clearResult() noexcept;
    void slideIntoWindow (const float* samples, int count);

    const float referenceHz = 440.0f;
    const float minFrequency = 60.0f;
    const float maxFrequency = 1200.0f;
    const float openLevel = 0.001f;
    const float closeLevel = 0.0003f;
    const int maxMisses = 8;
    const float smoothing = 0.3f;
    const float smoothingRange = 0.5f;

    double sampleRate = 0.0;
    juce::AbstractFifo fifo { fifoSize };
    std::vector<float> fifoBuffer;
    juce::CriticalSection lock;
    std::vector<float> window;
    std::vector<float> scratch;
    std::vector<float> yinBuffer;
    PitchResult result;
    float rms = 0.0f;
    bool gateOpen = false;
    int missCount = 0;
    float lastNote = 0.0f;
};
