#pragma once

#include <algorithm>

#include "nam/AlignedBuffer.h"
#include "nam/Kernels.h"
#include "nam/dsp.h"

#include <memory>
#include <string>
#include <vector>

namespace nam
{
class JsonField;

/** Stacked LSTM cells and a linear head. The cell state runs on across
    process() calls and Reset: the file's initial state is where it starts. */
class Lstm : public DSP
{
public:
    struct Shape
    {
        int layers, inputs, hidden, outputs;
    };

    Lstm (const Shape& shape, const std::vector<float>& weights, double expectedSampleRate);

    void Reset (double sampleRate, int maxBlockSize) override;
    /** Back to the file's initial hidden and cell state. */
    void ClearHistory() override;
    void process (float** input, float** output, int numFrames) override;
    int GetPrewarmSamples() const override { return prewarmSamples; }

    /** Prewarms at most this many samples. The prewarm only lets the cell
        state settle from the file's initial state onto silence, so a shorter
        one changes no more than the first moments of output. */
    void shortenPrewarm (int maxSamples) noexcept { prewarmSamples = std::max (1, std::min (prewarmSamples, maxSamples)); }

private:
    const Kernels& kernels;
    std::vector<AlignedBuffer> layerWeights, layerBiases, hidden, cell;
    std::vector<AlignedBuffer> initialHidden, initialCell;
    std::vector<LstmLayer> layers;
    std::vector<float> headWeights, headBiases;
    AlignedBuffer scratch;
    int prewarmSamples = 1;
};

std::unique_ptr<DSP> buildLstm (const JsonField& config, const std::vector<float>& weights, double sampleRate, const std::string& weightsPath);
} // namespace nam
