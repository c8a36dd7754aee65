#pragma once

#include "nam/Activation.h"
#include "nam/DenseConv.h"
#include "nam/History.h"
#include "nam/dsp.h"

#include <memory>
#include <string>

namespace nam
{
class JsonField;

/** Stacked dilated convolutions of kernel 2 (batch norm folded in at load),
    each followed by an activation, and a linear head. */
class ConvNet : public DSP
{
public:
    struct Shape
    {
        int channels, inChannels, outChannels, groups;
        bool batchnorm;
        std::vector<int> dilations;
        Activation activation;
    };

    ConvNet (const Shape& shape, const std::vector<float>& weights);

    void Reset (double sampleRate, int maxBlockSize) override;
    void ClearHistory() override;
    void process (float** input, float** output, int numFrames) override;
    int GetPrewarmSamples() const override { return prewarmSamples; }

private:
    void processBlock (float** input, float** output, int numFrames);

    const Kernels& kernels;
    Activation activation;
    AlignedBuffer slopes;
    std::vector<DenseConv> blocks;
    std::vector<History> inputs; // each block's input
    DenseConv head;
    AlignedBuffer last, headOut;
    int inPad = 8, channelPad = 8, outPad = 8;
    int prewarmSamples = 1;
};

class PrewarmBudget;

/** Checks the config, the weights' count and the prewarm against budget
    before anything is built. */
std::unique_ptr<DSP> buildConvNet (const JsonField& config, const std::vector<float>& weights, const std::string& weightsPath,
                                   const PrewarmBudget& budget);
} // namespace nam
