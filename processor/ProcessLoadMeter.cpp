/*
 * Sets the time a scope takes against the playing time of its audio block. A ScopedTimer reads the
 * clock when built and hands the elapsed seconds to update() when destroyed, which folds the load
 * into both figures.
 */
#include "processor/ProcessLoadMeter.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace
{
std::int64_t monotonicNanos() noexcept
{
    // A steady clock never steps back, so a system time change can't make a duration negative.
    return std::chrono::duration_cast<std::chrono::nanoseconds> (
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

ProcessLoadMeter::ScopedTimer::ScopedTimer (ProcessLoadMeter& m, int n, double fs) noexcept
    : meter (m), numSamples (n), sampleRate (fs), startNanos (monotonicNanos())
{
}

ProcessLoadMeter::ScopedTimer::~ScopedTimer()
{
    meter.update (numSamples, sampleRate, static_cast<double> (monotonicNanos() - startNanos) / 1.0e9);
}

void ProcessLoadMeter::update (int numSamples, double sampleRate, double elapsedSeconds) noexcept
{
    // Avoids a division by zero; a skipped block leaves both figures undecayed.
    if (numSamples <= 0 || sampleRate <= 0.0)
        return;

    const double blockSeconds = numSamples / sampleRate;
    // 480 samples at 48000 Hz last 0.01 s, so 0.004 s of work gives 0.4; above 1.0 the block
    // overran.
    const auto load = static_cast<float> (elapsedSeconds / blockSeconds);

    // One-pole smoothing with a 0.5 s time constant; the held peak falls by a
    // factor e every 2 s unless a new block exceeds it.
    const auto weight = static_cast<float> (1.0 - std::exp (-2.0 * blockSeconds));
    // Loading and storing separately loses no update only while a single thread writes.
    const float previousAverage = average.load (std::memory_order_relaxed);
    const float newAverage = previousAverage + (load - previousAverage) * weight;
    const float decayedPeak = static_cast<float> (std::exp (-0.5 * blockSeconds)) * peak.load (std::memory_order_relaxed);
    const float newPeak = std::max (decayedPeak, load);

    average.store (newAverage, std::memory_order_relaxed);
    peak.store (newPeak, std::memory_order_relaxed);
    averageShown.store (newAverage, std::memory_order_relaxed);
    peakShown.store (newPeak, std::memory_order_relaxed);
}
