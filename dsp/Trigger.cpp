/*
 * Follows the smoothed power of each channel and turns the distance below the threshold into a
 * gain reduction in dB, while the audio itself passes through unchanged. process() first lets
 * prepareBuffers() match the per-channel state to the block, then runs each sample through a
 * two-state machine: Moving glides the reduction towards its target, Holding keeps it at 0. Level,
 * state, hold time and current reduction carry over between blocks, so a block boundary does not
 * disturb the gate.
 */
#include "dsp/Trigger.h"

#include "dsp/Gain.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace nam_dsp
{
namespace
{
constexpr double powerFloor = 1.0e-12; // -120 dB
constexpr double powerCeiling = 1000.0;
// Must stay equal to 10 * log10 (powerFloor): the level clamp then keeps the target from going
// below the full reduction.
constexpr double floorDB = -120.0;
} // namespace

// The reduction at the level floor, used as the closed position. A threshold of -60 and a ratio of
// 1.5 give -1.5 * 60 * 60 = -5400 dB.
double Trigger::maxReductionFor() const noexcept
{
    if (params.threshold <= floorDB)
        return 0.0;
    const auto distance = floorDB - params.threshold;
    return -params.ratio * distance * distance;
}

void Trigger::prepareBuffers (int numChannels, int numFrames)
{
    // The old sizes are read before the base class call, because the comparison below needs the
    // shape from the previous block.
    const auto oldChannels = outputs.size();
    const auto oldFrames = outputs.empty() ? std::size_t { 0 } : outputs.front().size();
    ProcessorBase::prepareBuffers (numChannels, numFrames);

    const auto channels = outputs.size();
    const auto frames = static_cast<std::size_t> (numFrames > 0 ? numFrames : 0);
    // An unchanged shape leaves all detector state alone, which is what lets envelopes and holds
    // span blocks.
    if (channels == oldChannels && frames == oldFrames)
        return;

    const auto maxReduction = maxReductionFor();

    if (channels != oldChannels)
    {
        // A new channel layout starts with the gate fully closed.
        gainReduction.resize (channels);
        currentReduction.assign (channels, maxReduction);
        state.assign (channels, static_cast<int> (TriggerState::Moving));
        level.assign (channels, powerFloor);
        holdCounter.assign (channels, 0.0);
    }

    for (auto& channel : gainReduction)
        channel.assign (frames, maxReduction);
}

float** Trigger::process (float** inputs, int numChannels, int numFrames)
{
    prepareBuffers (numChannels, numFrames);

    const auto channels = outputs.size();
    const auto frames = static_cast<std::size_t> (numFrames > 0 ? numFrames : 0);

    // The level halves every time * sampleRate samples of silence: 0.05 s at 48 kHz is 2400
    // samples. Both values must be positive.
    const auto alpha = std::pow (2.0, -1.0 / (params.time * sampleRate));
    const auto dt = 1.0 / sampleRate;

    double maxReduction = 0.0;
    double maxOpenStep = 0.0;
    double maxCloseStep = 0.0;
    if (params.threshold > floorDB)
    {
        const auto span = params.threshold - floorDB;
        maxReduction = -params.ratio * span * span;
        // Largest change per sample, so a full swing takes at least openTime. With 5400 dB, 0.002
        // s and 48 kHz this is 56.25 dB; the closing step is negative.
        maxOpenStep = (params.ratio * span * span / params.openTime) * dt;
        maxCloseStep = (maxReduction / params.closeTime) * dt;
    }

    for (std::size_t i = 0; i < channels; ++i)
    {
        const float* in = inputs[i];
        auto& reduction = gainReduction[i];
        auto& cur = currentReduction[i];

        for (std::size_t j = 0; j < frames; ++j)
        {
            const float x = in[j];
            const float squared = x * x;
            // The lower clamp also keeps log10 away from zero on silent input.
            level[i] = std::clamp (alpha * level[i] + (1.0 - alpha) * static_cast<double> (squared),
                                   powerFloor,
                                   powerCeiling);
            const auto levelDB = 10.0 * std::log10 (level[i]);

            if (state[i] == static_cast<int> (TriggerState::Holding))
            {
                reduction[j] = 0.0;
                cur = 0.0;
                if (levelDB < params.threshold)
                {
                    // Only time below the threshold counts, and one sample at or above it restarts
                    // the count. The sample that ends the hold still gets 0 dB.
                    holdCounter[i] += dt;
                    if (holdCounter[i] >= params.holdTime)
                        state[i] = static_cast<int> (TriggerState::Moving);
                }
                else
                {
                    holdCounter[i] = 0.0;
                }
                continue;
            }

            double target = 0.0;
            if (levelDB < params.threshold)
            {
                const auto below = levelDB - params.threshold;
                // The curve is quadratic: 10 dB below the threshold at a ratio of 1.5 asks for
                // -150 dB.
                target = -params.ratio * below * below;
            }

            const auto half = (target - cur) / 2.0;
            if (target > cur)
            {
                cur += std::min (std::max (0.0, half), maxOpenStep);
                // The approach halves the distance each sample, so it never lands on 0
                // by itself: the half step underflows and the reduction stalls a hair
                // below 0, at the smallest normal number with denormals flushed (as on
                // the audio thread) or at the smallest denormal without, and the gate
                // never reaches its hold. It ends where the next half step would stop
                // being a normal number, the same sample in both modes.
                if (cur > -2.0 * std::numeric_limits<double>::min())
                {
                    cur = 0.0;
                    state[i] = static_cast<int> (TriggerState::Holding);
                    holdCounter[i] = 0.0;
                }
            }
            else if (target < cur)
            {
                // Both values are negative, so max picks the smaller move. From 0 towards -150,
                // half is -75 but a limit of -2.25 wins.
                cur += std::max (half, maxCloseStep);
                cur = std::max (cur, maxReduction);
            }
            reduction[j] = cur;
        }
    }

    for (auto* listener : listeners)
        if (listener != nullptr)
            listener->setGainReduction (gainReduction);

    for (std::size_t i = 0; i < channels; ++i)
        std::copy (inputs[i], inputs[i] + frames, outputs[i].begin());

    return outputPointers.data();
}

void Trigger::addListener (Gain* gain)
{
    // The set keeps a gain registered twice as one entry, so it is notified once per block.
    listeners.insert (gain);
}
} // namespace nam_dsp
