#pragma once

#include <atomic>
#include <cstdint>

/** How much of the real-time budget the audio callback uses: a smoothed
    average and a decaying peak. The audio thread writes, the tool bar's meter
    reads the two shown copies; each value is a lone atomic float, so the two
    need not be read as a pair. */
class ProcessLoadMeter
{
public:
    ProcessLoadMeter() = default;

    /** Lives for one audio callback and updates the meter when it ends, on
        every path out of the callback. Audio thread. */
    class ScopedTimer
    {
    public:
        ScopedTimer (ProcessLoadMeter& meter, int numSamples, double sampleRate) noexcept;
        ~ScopedTimer();

        ScopedTimer (const ScopedTimer&) = delete;
        ScopedTimer& operator= (const ScopedTimer&) = delete;

    private:
        ProcessLoadMeter& meter;
        int numSamples;
        double sampleRate;
        std::int64_t startNanos;
    };

    /** One block of numSamples at sampleRate took elapsedSeconds. Audio thread. */
    void update (int numSamples, double sampleRate, double elapsedSeconds) noexcept;

    /** Any thread. */
    float getAverageLoad() const noexcept { return averageShown.load (std::memory_order_relaxed); }
    float getPeakLoad() const noexcept { return peakShown.load (std::memory_order_relaxed); }

private:
    std::atomic<float> average { 0.0f };
    std::atomic<float> peak { 0.0f };
    std::atomic<float> averageShown { 0.0f };
    std::atomic<float> peakShown { 0.0f };
};
