/*
 * Unpacks a flat list of trained values into padded, aligned matrices and hands them to the active
 * kernel, which does the arithmetic. buildLstm comes first: it reads the sizes and checks that the
 * list has exactly the length they imply, and the constructor then takes the values in file order.
 * The layer records hold bare pointers into the buffers, so the kernel carries the hidden and cell
 * state from one block to the next there, and ClearHistory puts the starting values back in the
 * same place.
 */
#include "nam/Lstm.h"

#include "nam/JsonField.h"
#include "nam/ModelError.h"
#include "nam/WeightReader.h"

#include <algorithm>

namespace nam
{
Lstm::Lstm (const Shape& s, const std::vector<float>& weights, double expectedSampleRate)
    : DSP (s.inputs, s.outputs), kernels (activeKernels())
{
    WeightReader reader (weights);
    const int hp = padRows (s.hidden);
    const int rows = 4 * hp;
    for (int l = 0; l < s.layers; ++l)
    {
        const int inputs = l == 0 ? s.inputs : s.hidden;
        const int columns = inputs + s.hidden;
        AlignedBuffer w (static_cast<std::size_t> (columns) * static_cast<std::size_t> (rows), 0.0f);
        AlignedBuffer b (static_cast<std::size_t> (rows), 0.0f);
        // Gate g of hidden unit i sits at row g * hp + i, so each gate is
        // whole vectors.
        auto slot = [hp, &s] (int row) { return (row / s.hidden) * hp + row % s.hidden; };
        // The file stores rows, w stores columns of `rows` floats. With hidden 3 and hp 8, file
        // row 4 (gate 1, unit 1) goes to slot 1 * 8 + 1 = 9, and slots 3 to 7 keep their zero fill
        // as padding.
        for (int r = 0; r < 4 * s.hidden; ++r)
        {
            const float* src = reader.take (static_cast<std::size_t> (columns));
            for (int c = 0; c < columns; ++c)
                w[static_cast<std::size_t> (c) * static_cast<std::size_t> (rows) + static_cast<std::size_t> (slot (r))] = src[c];
        }
        const float* bias = reader.take (static_cast<std::size_t> (4 * s.hidden));
        for (int r = 0; r < 4 * s.hidden; ++r)
            b[static_cast<std::size_t> (slot (r))] = bias[r];
        AlignedBuffer h (static_cast<std::size_t> (hp), 0.0f), c (static_cast<std::size_t> (hp), 0.0f);
        const float* h0 = reader.take (static_cast<std::size_t> (s.hidden));
        const float* c0 = reader.take (static_cast<std::size_t> (s.hidden));
        std::copy (h0, h0 + s.hidden, h.begin());
        std::copy (c0, c0 + s.hidden, c.begin());
        layerWeights.push_back (std::move (w));
        layerBiases.push_back (std::move (b));
        hidden.push_back (std::move (h));
        cell.push_back (std::move (c));
    }
    const float* head = reader.take (static_cast<std::size_t> (s.outputs) * static_cast<std::size_t> (s.hidden));
    headWeights.assign (head, head + static_cast<std::ptrdiff_t> (s.outputs) * s.hidden);
    const float* hb = reader.take (static_cast<std::size_t> (s.outputs));
    headBiases.assign (hb, hb + s.outputs);
    // A logic_error and not a ModelError: buildLstm has already matched the count, so a leftover
    // means its formula and the reads above disagree.
    if (reader.remaining() != 0)
        throw std::logic_error ("LSTM: weights left over after building");

    // Taken only now that the outer vectors have stopped growing. Replacing or resizing a buffer
    // after this would leave its layer with a stale pointer.
    for (int l = 0; l < s.layers; ++l)
        layers.push_back (LstmLayer { layerWeights[static_cast<std::size_t> (l)].data(), layerBiases[static_cast<std::size_t> (l)].data(),
                                      hidden[static_cast<std::size_t> (l)].data(), cell[static_cast<std::size_t> (l)].data(),
                                      l == 0 ? s.inputs : s.hidden, s.hidden, hp });
    scratch.assign (static_cast<std::size_t> (padRows (s.inputs) + rows + 16), 0.0f);
    initialHidden = hidden;
    initialCell = cell;
    // Half a second of samples, 24000 at 48 kHz; a rate of zero or below, meaning unknown, gives
    // 1.
    prewarmSamples = expectedSampleRate > 0.0 ? std::max (1, static_cast<int> (0.5 * expectedSampleRate)) : 1;
}

void Lstm::Reset (double newSampleRate, int newMaxBlockSize)
{
    noteReset (newSampleRate, newMaxBlockSize);
    finishReset();
    noteMemory (this, sizeof (*this), false);
    // The flag says whether playing writes the buffer: weights are only read, state and scratch
    // change.
    for (const auto* group : { &layerWeights, &layerBiases })
        for (const AlignedBuffer& b : *group)
            noteBuffer (b, false);
    for (const auto* group : { &hidden, &cell })
        for (const AlignedBuffer& b : *group)
            noteBuffer (b, true);
    noteBuffer (layers, false);
    noteBuffer (headWeights, false);
    noteBuffer (headBiases, false);
    noteBuffer (scratch, true);
}

void Lstm::ClearHistory()
{
    for (std::size_t l = 0; l < hidden.size(); ++l)
    {
        // Copies the values into the existing buffers, because the layers point at that storage.
        std::copy (initialHidden[l].begin(), initialHidden[l].end(), hidden[l].begin());
        std::copy (initialCell[l].begin(), initialCell[l].end(), cell[l].begin());
    }
}

void Lstm::process (float** input, float** output, int numFrames)
{
    inChunks (input, output, numFrames, [this] (float** in, float** out, int n) {
        kernels.lstm (LstmJob { layers.data(), static_cast<int> (layers.size()), headWeights.data(), headBiases.data(),
                                NumOutputChannels(), in, out, n, scratch.data() });
    });
}

std::unique_ptr<DSP> buildLstm (const JsonField& config, const std::vector<float>& weights, double sampleRate, const std::string& weightsPath)
{
    Lstm::Shape s {};
    s.layers = config.at ("num_layers").positiveInt (maxDimension);
    s.inputs = config.at ("input_size").positiveInt (maxDimension);
    s.hidden = config.at ("hidden_size").positiveInt (maxDimension);
    s.outputs = config.intOr ("out_channels", 1, maxDimension);
    const int inChannels = config.intOr ("in_channels", s.inputs, maxDimension);
    // Without in_channels the default is input_size itself, so only a file that states a different
    // number fails.
    if (inChannels != s.inputs)
        config.at ("input_size").fail ("must equal in_channels (" + std::to_string (inChannels) + ")");

    const unsigned long long h = static_cast<unsigned long long> (s.hidden);
    unsigned long long expected = 0;
    for (int l = 0; l < s.layers; ++l)
    {
        const unsigned long long in = static_cast<unsigned long long> (l == 0 ? s.inputs : s.hidden);
        // Gate matrix, gate biases, then initial hidden and cell state. One layer with 1 input and
        // 3 hidden units needs 48 + 12 + 6 = 66 values, and one output adds 3 weights and a bias,
        // 70 in all.
        expected += 4 * h * (in + h) + 4 * h + 2 * h;
    }
    expected += static_cast<unsigned long long> (s.outputs) * (h + 1);
    if (expected != weights.size())
        throw ModelError (weightsPath + ": expected " + std::to_string (expected) + " values, found " + std::to_string (weights.size()));
    return std::make_unique<Lstm> (s, weights, sampleRate);
}
} // namespace nam
