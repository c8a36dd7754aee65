/*
 * Makes narrower networks out of one full weight set. A size becomes one index per layer array;
 * build turns these into a slim configuration, cuts the matching weights out of the full set and
 * hands both to a new WaveNet. The full configuration, its weights and the condition model's JSON
 * stay unchanged, so each choice can be built again from them.
 */
#include "nam/SlimmableWaveNet.h"

#include "nam/JsonField.h"
#include "nam/ModelLoader.h"
#include "nam/WaveNet.h"

#include <algorithm>
#include <cmath>

namespace nam
{
namespace
{
/** The leading block of each tensor, tensor by tensor in file order. */
std::vector<float> sliceWeights (const std::vector<TensorShape>& fullShapes, const std::vector<TensorShape>& slimShapes,
                                 const std::vector<float>& fullWeights)
{
    std::vector<float> out;
    std::size_t base = 0;
    for (std::size_t n = 0; n < fullShapes.size(); ++n)
    {
        const TensorShape& f = fullShapes[n];
        const TensorShape& s = slimShapes[n];
        // Weights lie by output row, then input column, then kernel tap, so the strides come from
        // the full shape. In a full 4x4 tensor with kernel 3, row 1 column 0 starts at (1*4+0)*3 =
        // 12 and the biases at 48.
        for (int i = 0; i < s.cout; ++i)
            for (int j = 0; j < s.cin; ++j)
                for (int k = 0; k < s.kernel; ++k)
                    out.push_back (fullWeights[base + (static_cast<std::size_t> (i) * static_cast<std::size_t> (f.cin) + static_cast<std::size_t> (j)) * static_cast<std::size_t> (f.kernel) + static_cast<std::size_t> (k)]);
        const std::size_t biasStart = base + static_cast<std::size_t> (f.cout) * static_cast<std::size_t> (f.cin) * static_cast<std::size_t> (f.kernel);
        if (s.bias)
            for (int i = 0; i < s.cout; ++i)
                out.push_back (fullWeights[biasStart + static_cast<std::size_t> (i)]);
        base += static_cast<std::size_t> (f.count());
    }
    out.push_back (fullWeights.back()); // head_scale
    return out;
}
} // namespace

SlimmableWaveNet::SlimmableWaveNet (const WaveNetConfig& net, std::vector<float> w, const nlohmann::json* conditionDsp,
                                    std::string condPath, int nesting)
    : SwappableModel (net.inChannels, net.outChannels()), full (net), weights (std::move (w)),
      conditionPath (std::move (condPath)), depth (nesting)
{
    if (conditionDsp != nullptr)
        conditionModel = *conditionDsp;
    // Later builds use the JSON copied above, so the borrowed pointer is dropped.
    full.conditionDsp = nullptr;
    Choice all;
    for (const auto& a : full.arrays)
        all.push_back (a.slimChannels.empty() ? 0 : static_cast<int> (a.slimChannels.size()) - 1);
    start (all);
}

std::vector<double> SlimmableWaveNet::GetSlimmableSizeBreakpoints() const
{
    std::vector<double> points;
    for (const auto& a : full.arrays)
        for (std::size_t k = 1; k < a.slimChannels.size(); ++k)
            points.push_back (static_cast<double> (k) / static_cast<double> (a.slimChannels.size()));
    // Arrays with 2 and 4 steps both give 0.5; sorting puts equal points together, as unique
    // needs.
    std::sort (points.begin(), points.end());
    points.erase (std::unique (points.begin(), points.end()), points.end());
    return points;
}

SwappableModel::Choice SlimmableWaveNet::choose (double size) const
{
    const double r = std::clamp (std::isfinite (size) ? size : 1.0, 0.0, 1.0);
    Choice c;
    for (const auto& a : full.arrays)
    {
        const int n = static_cast<int> (a.slimChannels.size());
        // Four entries split 0 to 1 into quarters: 0.5 gives index 2, and 1.0 gives 4, held to 3.
        c.push_back (n == 0 ? 0 : std::min (static_cast<int> (std::floor (r * n)), n - 1));
    }
    return c;
}

std::unique_ptr<DSP> SlimmableWaveNet::build (const Choice& choice) const
{
    WaveNetConfig slim = full;
    for (std::size_t i = 0; i < slim.arrays.size(); ++i)
    {
        LayerArrayConfig& a = slim.arrays[i];
        const LayerArrayConfig& f = full.arrays[i];
        if (f.slimChannels.empty())
            continue;
        a.channels = f.slimChannels[static_cast<std::size_t> (choice[i])];
        // A full bottleneck of 8 at 16 channels becomes 8*4/16 = 2 at 4 channels; the floor of 1
        // keeps the division from leaving no rows.
        a.bottleneck = f.layer1x1 ? std::max (1, f.bottleneck * a.channels / f.channels) : a.channels;
        if (! f.head1x1)
            a.head1x1Out = a.channels;
    }
    for (std::size_t i = 1; i < slim.arrays.size(); ++i)
    {
        // Neighbours must agree: an array reads the previous one's output, and its head sum starts
        // from the previous one's head output.
        slim.arrays[i].inputSize = slim.arrays[i - 1].channels;
        slim.arrays[i - 1].headSize = slim.arrays[i].channels;
    }
    const std::vector<float> slimWeights = sliceWeights (waveNetTensors (full), waveNetTensors (slim), weights);
    checkWaveNet (slim, slimWeights.size(), "weights");
    std::unique_ptr<DSP> condition;
    if (! conditionModel.is_null())
        condition = buildModel (JsonField (conditionModel, conditionPath), depth + 1, LoadControl {});
    return std::make_unique<WaveNet> (slim, slimWeights, std::move (condition));
}
} // namespace nam
