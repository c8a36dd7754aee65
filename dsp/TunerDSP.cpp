/*
 * Estimates the pitch of the incoming audio in two halves joined by a FIFO. pushSamples() touches
 * only the FIFO and its storage, while analyse(), reset() and getResult() share the window, gate
 * and result under the lock. Each analyse() call moves the queued samples into the window, checks
 * its level, runs estimatePitch() and updates the note, or counts a miss. It does nothing until
 * setSampleRate() has supplied a positive rate.
 */
#include "dsp/TunerDSP.h"

#include <algorithm>
#include <cmath>

// The storage is allocated at full size here, so pushing never has to grow it.
TunerDSP::TunerDSP() : fifoBuffer (static_cast<std::size_t> (fifoSize), 0.0f)
{
}

int TunerDSP::windowSizeFor (double rate) noexcept
{
    // 48000 / 12 = 4000 gives 4096 samples, and 96000 gives 8192. The minimum of 512 applies at
    // very low rates.
    return juce::nextPowerOfTwo (std::max (512, static_cast<int> (std::floor (rate / 12.0))));
}

void TunerDSP::clearResult() noexcept
{
    result = PitchResult {};
    rms = 0.0f;
    gateOpen = false;
    missCount = 0;
    lastNote = 0.0f;
}

void TunerDSP::setSampleRate (double newSampleRate)
{
    const juce::ScopedLock sl (lock);
    sampleRate = newSampleRate;
    // This resets the read and the write position, hence the rule that no push may overlap.
    // Emptying the window makes analyse() size it for the new rate.
    fifo.reset();
    std::fill (fifoBuffer.begin(), fifoBuffer.end(), 0.0f);
    window.clear();
    scratch.clear();
    clearResult();
}

void TunerDSP::reset()
{
    const juce::ScopedLock sl (lock);
    const auto waiting = fifo.getNumReady();
    // Consuming the samples moves only the read side, so the audio thread may keep pushing
    // meanwhile.
    if (waiting > 0)
        fifo.finishedRead (waiting);
    std::fill (window.begin(), window.end(), 0.0f);
    clearResult();
}

void TunerDSP::pushSamples (const float* const* channels, int numChannels, int numSamples) noexcept
{
    if (numSamples < 1 || numChannels < 1 || channels == nullptr)
        return;

    int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
    // The free space may wrap round the end of the buffer: 512 samples at position 65400 become
    // 136 there and 376 at the start. When space is short, the two sizes add up to less than
    // numSamples.
    fifo.prepareToWrite (numSamples, start1, size1, start2, size2);

    const float scale = 1.0f / static_cast<float> (numChannels);
    auto write = [&] (int destination, int source, int count) {
        for (int i = 0; i < count; ++i)
        {
            float sum = 0.0f;
            for (int c = 0; c < numChannels; ++c)
                sum += channels[c][source + i];
            fifoBuffer[static_cast<std::size_t> (destination + i)] = sum * scale;
        }
    };
    write (start1, 0, size1);
    write (start2, size1, size2);
    // Publishes the samples to the reader, so it must follow both writes.
    fifo.finishedWrite (size1 + size2);
}

void TunerDSP::slideIntoWindow (const float* samples, int count)
{
    const auto w = static_cast<int> (window.size());
    if (count < w)
    {
        // With a window of 4096 and 512 new samples, the newest 3584 move to the front and the new
        // ones fill the end.
        std::move (window.begin() + count, window.end(), window.begin());
        std::copy (samples, samples + count, window.end() - count);
    }
    else
    {
        std::copy (samples + (count - w), samples + count, window.begin());
    }
}

TunerDSP::PitchResult TunerDSP::getResult() const
{
    const juce::ScopedLock sl (lock);
    return result;
}

void TunerDSP::analyse()
{
    const juce::ScopedLock sl (lock);
    if (sampleRate <= 0.0)
        return;

    const auto w = static_cast<std::size_t> (windowSizeFor (sampleRate));
    if (window.size() != w)
        window.assign (w, 0.0f);
    if (scratch.empty())
        scratch.assign (static_cast<std::size_t> (scratchSize), 0.0f);

    int drained = 0;
    // The bound ends the loop even if the audio thread keeps adding samples while it drains.
    while (drained <= fifoSize - 1)
    {
        int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
        fifo.prepareToRead (static_cast<int> (scratch.size()), start1, size1, start2, size2);
        const auto count = size1 + size2;
        if (count == 0)
            break;
        std::copy_n (fifoBuffer.begin() + start1, size1, scratch.begin());
        std::copy_n (fifoBuffer.begin() + start2, size2, scratch.begin() + size1);
        // Hands the space back to the writer, so the samples must already be in scratch.
        fifo.finishedRead (count);
        slideIntoWindow (scratch.data(), count);
        drained += count;
    }

    auto noNewPitch = [this] {
        // Eight misses in a row keep the last pitch and the ninth clears it. signalPresent is not
        // touched here.
        if (missCount++ >= maxMisses)
        {
            result.hasPitch = false;
            result.frequencyHz = 0.0f;
            result.note = 0.0f;
            result.nearestNote = -1;
            result.cents = 0.0f;
        }
    };

    if (drained == 0)
        return noNewPitch();

    double sumOfSquares = 0.0;
    for (auto x : window)
        sumOfSquares += static_cast<double> (x) * static_cast<double> (x);
    rms = static_cast<float> (std::sqrt (sumOfSquares / static_cast<double> (window.size())));

    // Two levels give hysteresis: an rms of 0.0005 opens nothing, but keeps an open gate open.
    if (! gateOpen && rms > openLevel)
        gateOpen = true;
    else if (gateOpen && rms < closeLevel)
        gateOpen = false;

    result.signalPresent = gateOpen;
    if (! gateOpen)
        return noNewPitch();

    const auto f = estimatePitch (window.data(), static_cast<int> (window.size()), sampleRate, minFrequency, maxFrequency, 0.15f);
    // Written as a negation so that NaN counts as a miss too.
    if (! (f > 0.0f))
        return noNewPitch();

    missCount = 0;
    result.frequencyHz = f;
    auto n = 12.0f * std::log2 (f / std::max (referenceHz, 1.0f)) + 69.0f;
    // Small moves are eased: from 69.0, a reading of 69.2 gives 69.06. Larger jumps, or the first
    // pitch after a cleared result, apply at once. frequencyHz stays unsmoothed.
    if (result.hasPitch && std::abs (n - lastNote) <= smoothingRange)
        n = lastNote + smoothing * (n - lastNote);
    lastNote = n;
    result.hasPitch = true;
    result.note = n;
    result.nearestNote = static_cast<int> (std::round (n));
    result.cents = (n - static_cast<float> (result.nearestNote)) * 100.0f;
}

float TunerDSP::estimatePitch (const float* x, int n, double fs, float fMin, float fMax, float threshold)
{
    // Comparing only half the window leaves room for the shift: the highest index, half - 1 +
    // tauMax, stays below n.
    const int half = n / 2;
    const int tauMax = std::min (half - 1, static_cast<int> (std::floor (fs / fMin)));
    int tauMin = static_cast<int> (std::floor (fs / fMax));
    if (tauMin < 3)
        tauMin = 2;
    if (tauMax <= tauMin + 2)
        return -1.0f;

    yinBuffer.assign (static_cast<std::size_t> (tauMax + 1), 1.0f);

    // Eight partial sums per lag let the compiler vectorise the difference
    // function; it is still summed in single precision.
    double runningSum = 0.0;
    // Starts at lag 1 rather than tauMin because the normalisation needs the sum over all shorter
    // lags.
    for (int tau = 1; tau <= tauMax; ++tau)
    {
        float partial[8] = {};
        const float* shifted = x + tau;
        int j = 0;
        for (; j + 8 <= half; j += 8)
            for (int k = 0; k < 8; ++k)
            {
                const float d = x[j + k] - shifted[j + k];
                partial[k] += d * d;
            }
        float d2 = ((partial[0] + partial[1]) + (partial[2] + partial[3])) + ((partial[4] + partial[5]) + (partial[6] + partial[7]));
        for (; j < half; ++j)
        {
            const float d = x[j] - shifted[j];
            d2 += d * d;
        }
        runningSum += d2;
        // Divides the difference by its mean over the lags so far, so a dip towards 0 marks a
        // period whatever the loudness. A constant or silent window gives 1, meaning no match.
        yinBuffer[static_cast<std::size_t> (tau)] = runningSum > 0.0 ? static_cast<float> (d2 * tau / runningSum) : 1.0f;
    }

    int tau = tauMin;
    // Takes the first lag under the threshold, not the deepest, since multiples of the period dip
    // as well and would read octaves low.
    while (tau < tauMax && ! (yinBuffer[static_cast<std::size_t> (tau)] < threshold))
        ++tau;
    if (tau >= tauMax)
        return -1.0f;

    // Walks down to the bottom of the dip, stopping early enough that tau + 1 remains a valid
    // index.
    while (tau + 1 < tauMax && yinBuffer[static_cast<std::size_t> (tau)] > yinBuffer[static_cast<std::size_t> (tau + 1)])
        ++tau;

    const float a = yinBuffer[static_cast<std::size_t> (tau - 1)];
    const float b = yinBuffer[static_cast<std::size_t> (tau)];
    const float c = yinBuffer[static_cast<std::size_t> (tau + 1)];
    const float den = a - 2.0f * b + c;
    // Fits a parabola through three points: 0.10, 0.05 and 0.07 shift the lag by 0.03 / 0.14,
    // about 0.21. A nearly straight line gets no shift.
    const float shift = std::abs (2.0f * den) > 1.0e-9f ? (a - c) / (2.0f * den) : 0.0f;
    return static_cast<float> (fs / (static_cast<double> (tau) + shift));
}
