#pragma once

#include "nam/LoadControl.h"
#include "nam/dsp.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace nam
{
class JsonField;

/** The parts of a .nam object every architecture needs, checked. */
struct ModelFile
{
    std::string architecture;
    const nlohmann::json* config = nullptr;
    std::vector<float> weights;
    double sampleRate = -1.0; // -1 when the file does not say
    std::string path;         // where the object sits, "" at the top
};

/** The longest prewarm (receptive field) a model may have: 2.7 s at 48 kHz,
    some twenty times the longest real amplifier models. Longer ones are
    refused with a ModelError. */
constexpr long long maxPrewarmSamples = 1 << 17;
/** The most work Reset's prewarm may do: prewarm samples times the work of
    one sample (the model's weights, plus prewarmOverheadPerLayer for each of
    its layers and prewarmOverheadPerSample). Some 60 ms on one core at most;
    the real models seen take a tenth to a half of it. */
constexpr unsigned long long maxPrewarmWork = 1ull << 29;
constexpr unsigned long long prewarmOverheadPerLayer = 128;
constexpr unsigned long long prewarmOverheadPerSample = 64;

/** The prewarm a model object may cost: its length, and its length times
    the work of one sample, are bounded. Checked from the configuration
    before a model is built where its prewarm can be known then, and on the
    built model. */
class PrewarmBudget
{
public:
    PrewarmBudget (std::string where, unsigned long long costPerSample) : where (std::move (where)), cost (costPerSample) {}

    /** Throws ModelTooDemandingError when a prewarm this long is too much. */
    void check (long long prewarmSamples) const;
    unsigned long long costPerSample() const noexcept { return cost; }

private:
    std::string where;
    unsigned long long cost;
};

/** Reads the keys every model has and checks the version. */
ModelFile readModelFile (const JsonField& root);

/** Builds a model from a parsed .nam object. Nested models (condition
    models, slimmable submodels) come through here too, depth counting the
    nesting. Throws ModelError, or LoadCancelled when control says so
    between its stages. Not real-time safe. */
std::unique_ptr<DSP> buildModel (const JsonField& root, int depth, const LoadControl& control);

/** "config.condition_dsp" style prefixes for nested objects. */
std::string joinPath (const std::string& prefix, const std::string& key);
} // namespace nam
