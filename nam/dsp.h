#pragma once

namespace nam
{
/** One loaded model. Prepared by Reset, then run block by block.
    The interface below is what the processor relies on. */
class DSP
{
public:
    virtual ~DSP() = default;

    /** Sizes every buffer for blocks of up to maxBlockSize frames and prewarms.
        Not real-time safe. */
    virtual void Reset (double sampleRate, int maxBlockSize) = 0;

    /** Audio thread. numFrames from 0 to the Reset block size. No allocation,
        no lock, no system call. A mono model reads input[0], writes output[0]. */
    virtual void process (float** input, float** output, int numFrames) = 0;

    /** The rate the model was trained at, -1 when the file does not say. */
    virtual double GetExpectedSampleRate() const = 0;
    virtual int NumInputChannels() const = 0;
    virtual int NumOutputChannels() const = 0;
    virtual int GetPrewarmSamples() const = 0;

    virtual bool HasLoudness() const = 0;
    virtual double GetLoudness() const = 0;
    virtual bool HasInputLevel() const = 0;
    virtual double GetInputLevel() const = 0;
    virtual bool HasOutputLevel() const = 0;
    virtual double GetOutputLevel() const = 0;
};
} // namespace nam
