#pragma once

#include "nam/Fft.h"
#include "nam/dsp.h"

#include <complex>
#include <memory>
#include <string>
#include <vector>

namespace nam
{
class JsonField;

/** An FIR filter: y[t] = bias + sum h[k] x[t - k], the same on every channel
    it has both an input and an output for. Long responses run the taps past
    the first partition as a uniformly partitioned FFT convolution, with the
    first partition direct so there is no added latency. */
class Linear : public DSP
{
public:
    /** partition 0 means direct form only. */
    Linear (std::vector<float> response, float bias, int inChannels, int outChannels, int partition);

    void Reset (double sampleRate, int maxBlockSize) override;
    void ClearHistory() override;
    void process (float** input, float** output, int numFrames) override;
    int GetPrewarmSamples() const override { return 0; }

private:
    struct Channel
    {
        std::vector<float> history; // direct part, contiguous
        int position = 0;
        std::vector<float> block, previous, tail;
        std::vector<std::vector<std::complex<float>>> spectra; // newest at `newest`
        int newest = 0;
        int fill = 0;
    };

    void runChannel (Channel& ch, const float* in, float* out, int numFrames);
    float direct (const float* recent) const;
    void finishBlock (Channel& ch);

    std::vector<float> reversedHead; // the first `directTaps` taps, oldest first
    int directTaps = 0;
    float bias = 0.0f;
    int partition = 0;
    std::unique_ptr<Fft> fft;
    std::vector<std::vector<std::complex<float>>> segmentSpectra;
    std::vector<Channel> channels;
    std::vector<std::complex<float>> work, sum;
    int historyCapacity = 0;
};

std::unique_ptr<DSP> buildLinear (const JsonField& config, const std::vector<float>& weights, const std::string& weightsPath);
} // namespace nam
