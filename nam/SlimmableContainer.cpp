/*
 * Keeps each submodel as JSON and builds the one that a size calls for. Loading builds every
 * submodel once to check its channels and sample rate, drops that build and stores the JSON under
 * a rising max_value. The constructor starts with the last entry; later sizes go through choose
 * and build.
 */
#include "nam/SlimmableContainer.h"

#include "nam/JsonField.h"
#include "nam/ModelLoader.h"

namespace nam
{
SlimmableContainer::SlimmableContainer (std::vector<Submodel> models, int nesting)
    : SwappableModel (1, 1), submodels (std::move (models)), depth (nesting)
{
    // The list must not be empty, or this index would be -1. Comes last because it calls build,
    // which reads submodels and depth.
    start ({ static_cast<int> (submodels.size()) - 1 });
}

std::vector<double> SlimmableContainer::GetSlimmableSizeBreakpoints() const
{
    std::vector<double> points;
    for (std::size_t i = 0; i + 1 < submodels.size(); ++i)
        points.push_back (submodels[i].maxValue);
    return points;
}

SwappableModel::Choice SlimmableContainer::choose (double size) const
{
    // With limits 0.5 and 1.0, size 0.5 picks index 1, since a limit itself is excluded; 1.0 or
    // NaN matches none and falls to the last.
    for (std::size_t i = 0; i < submodels.size(); ++i)
        if (submodels[i].maxValue > size)
            return { static_cast<int> (i) };
    return { static_cast<int> (submodels.size()) - 1 };
}

std::unique_ptr<DSP> SlimmableContainer::build (const Choice& choice) const
{
    const Submodel& s = submodels[static_cast<std::size_t> (choice[0])];
    return buildModel (JsonField (s.model, s.path), depth + 1, LoadControl {});
}

std::unique_ptr<DSP> buildSlimmableContainer (const JsonField& config, double sampleRate, int depth, const LoadControl& control)
{
    const JsonField list = config.at ("submodels");
    const std::size_t n = list.arraySize();
    if (n == 0)
        list.fail ("must hold at least one submodel");
    std::vector<SlimmableContainer::Submodel> submodels;
    double rate = sampleRate;
    for (std::size_t i = 0; i < n; ++i)
    {
        const JsonField entry = list[i];
        entry.requireObject();
        const double maxValue = entry.at ("max_value").number();
        if (! submodels.empty() && maxValue <= submodels.back().maxValue)
            entry.at ("max_value").fail ("must be greater than the previous submodel's");
        const JsonField model = entry.at ("model");
        auto dsp = buildModel (model, depth + 1, control);
        if (dsp->NumInputChannels() != 1 || dsp->NumOutputChannels() != 1)
            model.fail ("a submodel must be mono in and mono out");
        const double r = dsp->GetExpectedSampleRate();
        if (r > 0.0 && rate > 0.0 && r != rate)
            model.fail ("its sample_rate (" + std::to_string (r) + ") differs from the other models' (" + std::to_string (rate) + ")");
        // The first known rate becomes the one later submodels must match; a rate of 0 or less
        // counts as unknown and passes.
        if (r > 0.0)
            rate = r;
        submodels.push_back ({ maxValue, model.json(), model.path() });
    }
    if (submodels.back().maxValue < 1.0)
        list[n - 1].at ("max_value").fail ("the last submodel's max_value must be at least 1.0");
    auto container = std::make_unique<SlimmableContainer> (std::move (submodels), depth);
    // A container without a rate of its own takes the one its submodels share.
    if (sampleRate <= 0.0 && rate > 0.0)
        container->SetExpectedSampleRate (rate);
    return container;
}
} // namespace nam
