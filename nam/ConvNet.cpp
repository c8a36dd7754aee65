/*
 * Runs a stack of dilated convolutions of kernel size 2, each followed by the activation, then a
 * head of kernel size 1. buildConvNet() checks the config and the exact weight count before the
 * constructor reads the weights in file order; Reset() sizes the buffers and has to come before
 * process(). Audio is held as frames padded to multiples of 8 floats, and each block but the last
 * writes its output straight into the next block's input history.
 */
#include "nam/ConvNet.h"

#include "nam/JsonField.h"
#include "nam/ModelError.h"
#include "nam/ModelLoader.h"
#include "nam/WeightReader.h"

#include <cmath>

namespace nam
{
ConvNet::ConvNet (const Shape& s, const std::vector<float>& weights)
    : DSP (s.inChannels, s.outChannels), kernels (activeKernels()), activation (s.activation)
{
    WeightReader reader (weights);
    inPad = padRows (s.inChannels);
    channelPad = padRows (s.channels);
    outPad = padRows (s.outChannels);
    slopes.assign (static_cast<std::size_t> (channelPad), 0.0f);
    // The entries past the real channels stay zero, since the activation runs over the padded
    // width: 3 slopes fill the first 3 of 8.
    for (std::size_t i = 0; i < activation.rowSlopes.size(); ++i)
        slopes[i] = activation.rowSlopes[i];
    const RowLayout rows = RowLayout::plain (s.channels);
    for (std::size_t b = 0; b < s.dilations.size(); ++b)
    {
        DenseConv conv;
        // With batchnorm the convolution has no bias of its own; the folded shift supplies it.
        conv.read (reader, b == 0 ? s.inChannels : s.channels, s.channels, 2, s.dilations[b], s.groups, ! s.batchnorm, rows);
        if (s.batchnorm)
        {
            const std::size_t c = static_cast<std::size_t> (s.channels);
            const float* mean = reader.take (c);
            const float* var = reader.take (c);
            const float* weight = reader.take (c);
            const float* bias = reader.take (c);
            const float eps = reader.next();
            std::vector<float> scale (c), shift (c);
            for (std::size_t i = 0; i < c; ++i)
            {
                // Batchnorm is weight * (y - mean) / sqrt (eps + var) + bias, which is one scale
                // and one shift per channel. With weight 2, var 3.99, eps 0.01, mean 0.5 and bias
                // 0.1 the scale is 1 and the shift -0.4, so processBlock() needs no separate step
                // for it.
                scale[i] = weight[i] / std::sqrt (eps + var[i]);
                shift[i] = bias[i] - scale[i] * mean[i];
            }
            conv.foldAffine (scale.data(), shift.data(), s.channels);
        }
        prewarmSamples += s.dilations[b];
        blocks.push_back (std::move (conv));
    }
    head.read (reader, s.channels, s.outChannels, 1, 1, 1, true, RowLayout::plain (s.outChannels));
    // buildConvNet() has compared the count already, so reaching this from there means its formula
    // and the reads above disagree.
    if (reader.remaining() != 0)
        throw std::logic_error ("ConvNet: weights left over after building");
    inputs.resize (blocks.size());
}

void ConvNet::Reset (double newSampleRate, int newMaxBlockSize)
{
    noteReset (newSampleRate, newMaxBlockSize);
    for (std::size_t b = 0; b < blocks.size(); ++b)
        inputs[b].setup (b == 0 ? inPad : channelPad, blocks[b].lookback(), maxBlockSize);
    last.assign (static_cast<std::size_t> (maxBlockSize) * static_cast<std::size_t> (channelPad), 0.0f);
    headOut.assign (static_cast<std::size_t> (maxBlockSize) * static_cast<std::size_t> (outPad), 0.0f);
    finishReset();
    for (auto& h : inputs)
        h.rewind();
    noteMemory (this, sizeof (*this), false);
    noteBuffer (slopes, false);
    noteBuffer (blocks, false);
    noteBuffer (inputs, false);
    for (const DenseConv& c : blocks)
        for (const MemoryRegion& r : c.memory())
            noteMemory (r);
    for (const History& h : inputs)
        noteMemory (h.memory());
    for (const MemoryRegion& r : head.memory())
        noteMemory (r);
    noteBuffer (last, true);
    noteBuffer (headOut, true);
}

void ConvNet::ClearHistory()
{
    for (auto& h : inputs)
        h.clear();
}

void ConvNet::process (float** input, float** output, int numFrames)
{
    inChunks (input, output, numFrames, [this] (float** in, float** out, int n) { processBlock (in, out, n); });
}

void ConvNet::processBlock (float** input, float** output, int numFrames)
{
    // Every history is prepared first because block b writes into inputs[b + 1] before that block
    // runs.
    for (auto& h : inputs)
        h.prepare (numFrames);
    float* x = inputs[0].current();
    for (int t = 0; t < numFrames; ++t)
        for (int c = 0; c < NumInputChannels(); ++c)
            x[t * inPad + c] = input[c][t];
    for (std::size_t b = 0; b < blocks.size(); ++b)
    {
        float* y = b + 1 < blocks.size() ? inputs[b + 1].current() : last.data();
        blocks[b].run (kernels, inputs[b].current(), inputs[b].frameStride(), nullptr, 0, y, numFrames);
        // Works in place, so the next block, or the head, sees activated values.
        kernels.activate (activation.job (slopes.data(), y, channelPad, y, channelPad, channelPad, numFrames));
        // Advances only after the block has read this history, as its run starts from current().
        inputs[b].advance (numFrames);
    }
    head.run (kernels, last.data(), channelPad, nullptr, 0, headOut.data(), numFrames);
    for (int c = 0; c < NumOutputChannels(); ++c)
        for (int t = 0; t < numFrames; ++t)
            output[c][t] = headOut[static_cast<std::size_t> (t * outPad + c)];
}

std::unique_ptr<DSP> buildConvNet (const JsonField& config, const std::vector<float>& weights, const std::string& weightsPath,
                                   const PrewarmBudget& budget)
{
    ConvNet::Shape s;
    s.channels = config.at ("channels").positiveInt (maxDimension);
    s.batchnorm = config.at ("batchnorm").boolean();
    s.activation = Activation::parse (config.at ("activation"));
    s.activation.checkRows (s.channels, config.at ("activation"));
    s.groups = config.intOr ("groups", 1, maxDimension);
    s.inChannels = config.intOr ("in_channels", 1, maxDimension);
    s.outChannels = config.intOr ("out_channels", 1, maxDimension);
    const JsonField d = config.at ("dilations");
    const std::size_t n = d.arraySize();
    if (n == 0)
        d.fail ("must list at least one block");
    if (n > 4096)
        d.fail ("too many blocks");
    long long history = 0, prewarm = 0;
    for (std::size_t i = 0; i < n; ++i)
    {
        s.dilations.push_back (d[i].positiveInt (1 << 20));
        // Counted in floats: a dilation of 512 with 3 channels adds 2 * 512 * 8 = 8192. The limit
        // of 2^26 floats is 256 MB.
        history += 2ll * s.dilations.back() * padRows (s.channels);
        prewarm += s.dilations.back();
    }
    if (history > (1ll << 26))
        d.fail ("the dilations need more than 256 MB of history");
    // The division by groups in the count below is exact only after this. The default of 1 divides
    // everything, so a failure means the field is present to be named.
    if (s.channels % s.groups != 0 || s.inChannels % s.groups != 0)
        config.at ("groups").fail ("must divide channels and in_channels");

    const unsigned long long c = static_cast<unsigned long long> (s.channels);
    unsigned long long expected = 0;
    for (std::size_t b = 0; b < n; ++b)
    {
        const unsigned long long in = b == 0 ? static_cast<unsigned long long> (s.inChannels) : c;
        // A batchnorm block adds mean, var, weight and bias per channel and one eps instead of c
        // biases: for 2 channels, 9 values where a plain block has 2.
        expected += c * (in / static_cast<unsigned long long> (s.groups)) * 2 + (s.batchnorm ? 4 * c + 1 : c);
    }
    expected += static_cast<unsigned long long> (s.outChannels) * (c + 1);
    if (expected != weights.size())
        throw ModelError (weightsPath + ": expected " + std::to_string (expected) + " values, found " + std::to_string (weights.size()));
    budget.check (prewarm);
    return std::make_unique<ConvNet> (s, weights);
}
} // namespace nam
