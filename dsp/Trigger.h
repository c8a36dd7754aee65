#pragma once

#include "dsp/ProcessorBase.h"

#include <unordered_set>
#include <vector>

namespace nam_dsp
{
class Gain;

/** Per-channel state of the gate's detector. */
enum class TriggerState : int
{
    Moving = 0,
    Holding = 1
};

/** The noise gate's detector. It watches its input, computes a per-sample gain
    reduction in dB for every channel and hands it to its listeners; its own
    output is an exact copy of the input.

    The owner writes `params` and `sampleRate` before each call to process(). */
class Trigger : public ProcessorBase
{
public:
    struct Params
    {
        double time = 0.05;       // level detector half-life, seconds
        double threshold = -60.0; // dB
        double ratio = 1.5;
        double openTime = 0.002;  // seconds
        double holdTime = 0.05;   // seconds
        double closeTime = 0.05;  // seconds
    };

    Trigger() = default;

    /** Resets the per-channel state (gate fully closed) when the channel count
        changes; refills the last block's reduction when only the frame count
        changes. Audio thread. */
    void prepareBuffers (int numChannels, int numFrames) override;

    /** Computes the reduction for the block, sends it to every listener and
        returns a copy of the input. Audio thread. */
    float** process (float** inputs, int numChannels, int numFrames);

    /** Registers a gain that receives the reduction after every block (not owned).
        Call before processing starts. */
    void addListener (Gain* gain);

    /** The last block's reduction per channel and frame, in dB. */
    const std::vector<std::vector<double>>& getGainReduction() const noexcept { return gainReduction; }

    Params params;
    double sampleRate = 0.0;

private:
    double maxReductionFor() const noexcept;

    std::vector<int> state;
    std::vector<double> level;
    std::vector<std::vector<double>> gainReduction;
    std::vector<double> currentReduction;
    std::vector<double> holdCounter;
    std::unordered_set<Gain*> listeners;
};
} // namespace nam_dsp
