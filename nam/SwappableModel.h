#pragma once

#include "nam/Handoff.h"
#include "nam/dsp.h"

#include <mutex>
#include <vector>

namespace nam
{
/** A model that plays one of several built variants and can change variant
    while playing: the slimmable WaveNet and the slimmable container. */
class SwappableModel : public DSP, public SlimmableModel
{
public:
    void Reset (double sampleRate, int maxBlockSize) override;
    void process (float** input, float** output, int numFrames) override;
    void ClearHistory() override;
    int GetPrewarmSamples() const override;
    void SetSlimmableSize (double size) override;

protected:
    using Choice = std::vector<int>;

    SwappableModel (int inputs, int outputs) : DSP (inputs, outputs) {}

    /** Builds the first variant; derived constructors call it last. */
    void start (const Choice& initial);

    virtual Choice choose (double size) const = 0;
    /** A fresh, not yet Reset model for a choice. Builder thread. */
    virtual std::unique_ptr<DSP> build (const Choice& choice) const = 0;

private:
    std::mutex builderLock;
    Handoff<DSP> swap;
    Choice chosen;
};
} // namespace nam
