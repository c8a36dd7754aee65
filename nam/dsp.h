#pragma once

#include <cstddef>
#include <optional>
#include <vector>

namespace nam
{
/** A piece of a model's memory that process() uses: its weights (only
    read) or its state and scratch buffers (also written). */
struct MemoryRegion
{
    const void* start = nullptr;
    std::size_t bytes = 0;
    bool written = false;
};

/** One loaded model. Prepared by Reset, then run block by block.
    Reset and process belong to the thread that plays the model; the getters
    may be called from any thread once the model is built. */
class DSP
{
public:
    virtual ~DSP() = default;

    /** Sizes every buffer for blocks of up to maxBlockSize frames, clears the
        model's memory and prewarms it. Not real-time safe. */
    virtual void Reset (double sampleRate, int maxBlockSize) = 0;

    /** Audio thread. numFrames from 0 to the Reset block size. No allocation,
        no lock, no system call. A mono model reads input[0], writes output[0]. */
    virtual void process (float** input, float** output, int numFrames) = 0;

    /** Forgets every past sample (a recurrent model goes back to its initial
        state), as Reset would but without sizing anything or prewarming:
        for a model whose output stopped being finite. Audio thread, after a
        Reset; no allocation. */
    virtual void ClearHistory() = 0;

    /** The rate the model was trained at, -1 when the file does not say. */
    virtual double GetExpectedSampleRate() const { return expectedSampleRate; }
    virtual int NumInputChannels() const { return numInputChannels; }
    virtual int NumOutputChannels() const { return numOutputChannels; }
    /** Samples of silence Reset runs through the model so its first output is
        its settled response rather than the start-up transient. */
    virtual int GetPrewarmSamples() const = 0;

    /** The memory process() uses, listed by the last Reset and good until
        the next; empty before the first, and for a model that does not
        list it (one that changes variants while it plays). */
    const std::vector<MemoryRegion>& GetMemoryRegions() const { return memoryRegions; }

    /** Host rate and block size of the last Reset (0 before the first). */
    double GetSampleRate() const { return sampleRate; }
    int GetMaxBufferSize() const { return maxBlockSize; }

    virtual bool HasLoudness() const { return loudness.has_value(); }
    /** Output loudness in dB; throws std::logic_error when the file has none. */
    virtual double GetLoudness() const;
    virtual bool HasInputLevel() const { return inputLevel.has_value(); }
    /** dBu of a 0 dBFS peak sine at the input; throws when unknown. */
    virtual double GetInputLevel() const;
    virtual bool HasOutputLevel() const { return outputLevel.has_value(); }
    virtual double GetOutputLevel() const;

    /** Whether Reset prewarms (it does unless told otherwise). */
    void SetPrewarmOnReset (bool shouldPrewarm) { prewarmOnReset = shouldPrewarm; }
    bool GetPrewarmOnReset() const { return prewarmOnReset; }

    void SetLoudness (double dB) { loudness = dB; }
    void SetInputLevel (double dBu) { inputLevel = dBu; }
    void SetOutputLevel (double dBu) { outputLevel = dBu; }
    void SetExpectedSampleRate (double rate) { expectedSampleRate = rate; }

protected:
    DSP() : DSP (1, 1) {}
    DSP (int inputs, int outputs) : numInputChannels (inputs), numOutputChannels (outputs) {}

    /** Records the host settings (a block size below 1 means 4096); every
        Reset starts with it. */
    void noteReset (double newSampleRate, int newMaxBlockSize);
    /** Adds a region to the list Reset starts anew (after noteReset). */
    void noteMemory (const void* start, std::size_t bytes, bool written)
    {
        if (bytes > 0)
            memoryRegions.push_back ({ start, bytes, written });
    }
    void noteMemory (const MemoryRegion& region) { noteMemory (region.start, region.bytes, region.written); }
    template <class Buffer>
    void noteBuffer (const Buffer& b, bool written)
    {
        noteMemory (b.data(), b.size() * sizeof (b[0]), written);
    }

    /** Runs silence through the model in blocks of the Reset size until at
        least GetPrewarmSamples() frames have gone through. */
    void prewarm();
    /** Prewarms when that is wanted; every Reset ends with it. */
    void finishReset()
    {
        if (prewarmOnReset)
            prewarm();
    }

    /** Calls fn (in, out, frames) over pieces no longer than the Reset block
        size, so a host that sends a longer block gets it played, not a crash;
        silence before the first Reset. Audio thread. */
    template <class Fn>
    void inChunks (float** input, float** output, int numFrames, Fn&& fn)
    {
        if (numFrames <= 0)
            return;
        if (maxBlockSize <= 0)
        {
            for (int c = 0; c < numOutputChannels; ++c)
                for (int t = 0; t < numFrames; ++t)
                    output[c][t] = 0.0f;
            return;
        }
        if (numFrames <= maxBlockSize)
        {
            fn (input, output, numFrames);
            return;
        }
        for (int done = 0; done < numFrames; done += maxBlockSize)
        {
            for (int c = 0; c < numInputChannels; ++c)
                chunkInput[static_cast<std::size_t> (c)] = input[c] + done;
            for (int c = 0; c < numOutputChannels; ++c)
                chunkOutput[static_cast<std::size_t> (c)] = output[c] + done;
            const int n = numFrames - done < maxBlockSize ? numFrames - done : maxBlockSize;
            fn (chunkInput.data(), chunkOutput.data(), n);
        }
    }

    double sampleRate = 0.0;
    int maxBlockSize = 0;

private:
    int numInputChannels;
    int numOutputChannels;
    double expectedSampleRate = -1.0;
    std::optional<double> loudness, inputLevel, outputLevel;
    bool prewarmOnReset = true;
    std::vector<float> prewarmBuffer;
    std::vector<float*> chunkInput, chunkOutput;
    std::vector<MemoryRegion> memoryRegions;
};

/** Models whose width can be changed while they play. */
class SlimmableModel
{
public:
    virtual ~SlimmableModel() = default;

    /** size from 0 (slimmest) to 1 (full). Builds the new model on the calling
        thread; the playing thread picks it up at its next process() without a
        lock or an allocation. Any thread but the one that plays. */
    virtual void SetSlimmableSize (double size) = 0;
    /** The sizes at which the model changes, ascending. */
    virtual std::vector<double> GetSlimmableSizeBreakpoints() const = 0;
};
} // namespace nam
