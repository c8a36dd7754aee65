#pragma once

#include "nam/DenseConv.h"
#include "nam/History.h"
#include "nam/WaveNetConfig.h"
#include "nam/dsp.h"

#include <array>
#include <memory>

namespace nam
{
/** The dilated-convolution model, in the classic form and with every later
    extension (bottlenecks, groups, gating modes, FiLM, head convolutions, a
    condition model). */
class WaveNet : public DSP
{
public:
    /** weights must already be counted against net (checkWaveNet). */
    WaveNet (const WaveNetConfig& net, const std::vector<float>& weights, std::unique_ptr<DSP> conditionDsp);

    void Reset (double sampleRate, int maxBlockSize) override;
    void ClearHistory() override;
    void process (float** input, float** output, int numFrames) override;
    int GetPrewarmSamples() const override { return prewarmSamples; }

    /** The head scale read from the end of the weights. */
    float headScale() const { return scale; }

private:
    struct Film
    {
        DenseConv conv;
        bool shift = true;
        int targetStride = 8;
    };

    struct Layer
    {
        Gating gating = Gating::none;
        Activation activation, secondary;
        AlignedBuffer activationSlopes, secondarySlopes;
        DenseConv conv, mixin, layer1x1, head1x1;
        bool hasLayer1x1 = false, hasHead1x1 = false;
        std::array<std::unique_ptr<Film>, filmSiteCount> films;
        History input;
        History convInput; // the modulated input, with a conv-pre FiLM only
        std::vector<ConvTerm> terms;
        bool fused = true;      // conv and mixin in one product
        bool wholeLayer = false; // the fused layer kernel applies
    };

    struct Array
    {
        int channelPad = 8, bottleneckPad = 8, headInputPad = 8, headPad = 8;
        DenseConv rechannel;
        std::vector<Layer> layers;
        DenseConv head;
        History accumulator;
        AlignedBuffer output, headOutput;
    };

    void listMemory();
    void processBlock (float** input, float** output, int numFrames);
    void runArray (Array& array, const float* x, int xStride, const float* headInit, int numFrames);
    void runLayer (Array& array, Layer& layer, float* x, float* out, float* acc, int numFrames);
    void applyFilm (const Film& film, const float* in, int inStride, float* out, int outStride, int numFrames);

    const Kernels& kernels;
    std::vector<Array> arrays;
    std::vector<DenseConv> postConvs;
    std::vector<History> postInputs;
    Activation postActivation;
    AlignedBuffer postSlopes;
    bool hasPostHead = false;
    float scale = 1.0f;
    int inputPad = 8, conditionRows = 1, conditionPad = 8, outputRows = 1, finalPad = 8;
    int prewarmSamples = 1;

    std::unique_ptr<DSP> conditionDsp;
    std::vector<AlignedBuffer> conditionChannels;
    std::vector<float*> conditionPointers;

    AlignedBuffer inputFrames, conditionFrames, zBuffer, aBuffer, tmpBuffer, filmBuffer, conditionTmp, finalFrames;
    int zStrideMax = 8, aStrideMax = 8, tmpStrideMax = 8, filmStrideMax = 8;
};
} // namespace nam
