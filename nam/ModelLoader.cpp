/*
 * Turns a parsed model object into a ready DSP, or throws an error that names the JSON path at
 * fault. buildModel reads and checks the keys common to all kinds, estimates the work of one
 * sample from the raw JSON, and passes the rest to the builder for the architecture. A condition
 * model comes back through buildModel one level deeper, so it meets the same checks as the outer
 * model. The prewarm budget is applied to the finished model, and for a WaveNet also before its
 * layers are built.
 */
#include "nam/ModelLoader.h"

#include "nam/ConvNet.h"
#include "nam/JsonField.h"
#include "nam/Linear.h"
#include "nam/Lstm.h"
#include "nam/ModelError.h"
#include "nam/SlimmableContainer.h"
#include "nam/SlimmableWaveNet.h"
#include "nam/WaveNet.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace nam
{
namespace
{
// Depth 4 still builds, depth 5 is refused.
constexpr int maxNesting = 4;
constexpr int newestMinor = 7;
constexpr double maxSampleRate = 1.0e6;

/** About what one sample costs a model object and every model nested in it
    (condition models, slimmable submodels), in multiply-adds: its weights,
    and for each layer the fixed work of running one (measured at about a
    hundred multiply-adds' worth). */
unsigned long long costPerSample (const nlohmann::json& root, int depth)
{
    // Runs before the builders have checked the config, so each key is tested for its type here
    // and a misfit simply adds nothing; reporting it is left to the builder. The depth limit
    // matches the one in buildModel and ends the recursion.
    if (! root.is_object() || depth > maxNesting)
        return 0;
    unsigned long long cost = prewarmOverheadPerSample;
    if (const auto w = root.find ("weights"); w != root.end() && w->is_array())
        cost += w->size();
    const auto config = root.find ("config");
    if (config == root.end() || ! config->is_object())
        return cost;

    // Layers are counted wherever a config may list them: per array, in one flat dilations list,
    // or as num_layers. Two arrays of 10 dilations each count 2 * (10 + 1) = 22 layers, which adds
    // 22 * 128 = 2816 to the fixed 64 and the number of weights.
    unsigned long long layers = 0;
    if (const auto arrays = config->find ("layers"); arrays != config->end() && arrays->is_array())
        for (const auto& a : *arrays)
            if (a.is_object() && a.contains ("dilations") && a.at ("dilations").is_array())
                layers += a.at ("dilations").size() + 1;
    if (const auto d = config->find ("dilations"); d != config->end() && d->is_array())
        layers += d->size();
    // Capped at 2^20, so that a huge number in the file can't wrap the multiplication below.
    if (const auto n = config->find ("num_layers"); n != config->end() && n->is_number_unsigned())
        layers += n->get<unsigned long long>() > (1ull << 20) ? (1ull << 20) : n->get<unsigned long long>();
    cost += layers * prewarmOverheadPerLayer;

    if (const auto c = config->find ("condition_dsp"); c != config->end())
        cost += costPerSample (*c, depth + 1);
    if (const auto list = config->find ("submodels"); list != config->end() && list->is_array())
        for (const auto& entry : *list)
            if (entry.is_object() && entry.contains ("model"))
                cost += costPerSample (entry.at ("model"), depth + 1);
    return cost;
}

/** Reset prewarms the model, on a loader thread, and again in prepareToPlay
    when the rate or block size changes; both its length and its work are
    bounded so that no file, however small, holds up loading or a host's
    prepareToPlay for long. This checks the built model. */
void checkResetWork (const PrewarmBudget& budget, DSP& dsp)
{
    // The allowance is the work limit divided by the cost: at 5000 per sample, 536870912 / 5000 =
    // 107374 samples. Capping it at maxPrewarmSamples keeps the cast to int in range. The cast to
    // Lstm sees only this object; a nested model is handled in its own buildModel call.
    const unsigned long long cost = budget.costPerSample();
    // A recurrent model's prewarm only settles its state: a large LSTM gets
    // a shorter one rather than being refused.
    if (auto* lstm = dynamic_cast<Lstm*> (&dsp); lstm != nullptr && cost > 0)
        lstm->shortenPrewarm (static_cast<int> (std::min<unsigned long long> (maxPrewarmWork / cost, maxPrewarmSamples)));
    // Still needed after shortening: a cost above the whole work limit gives an allowance of 0,
    // which shortenPrewarm raises to 1, and that single sample is then refused here.
    budget.check (dsp.GetPrewarmSamples());
}

void checkVersion (const JsonField& field)
{
    const std::string v = field.string();
    // part counts the dots seen, digits the digits since the last one. "0.7.1" ends with part 2
    // and digits 1 and passes; "0.7" ends with part 1, and "0..1" fails at its second dot. A tenth
    // digit in a part fails too, which keeps the value within an int.
    int parts[3] = { 0, 0, 0 };
    int part = 0, digits = 0;
    bool ok = ! v.empty();
    for (char ch : v)
    {
        if (ch == '.')
        {
            ok = ok && digits > 0 && part < 2;
            ++part;
            digits = 0;
        }
        else if (ch >= '0' && ch <= '9' && digits < 9)
        {
            parts[part < 3 ? part : 2] = parts[part < 3 ? part : 2] * 10 + (ch - '0');
            ++digits;
        }
        else
            ok = false;
        if (! ok)
            break;
    }
    if (! ok || part != 2 || digits == 0)
        field.fail ("\"" + v + "\" is not a version of the form major.minor.patch");
    // The patch number must be there but isn't compared: 0.7.99 is accepted, 0.4.9 is too old and
    // 0.8.0 or 1.0.0 too new.
    const bool tooOld = parts[0] == 0 && parts[1] < 5;
    const bool tooNew = parts[0] > 0 || parts[1] > newestMinor;
    if (tooOld)
        field.fail ("file version " + v + " is older than 0.5.0, the oldest this player reads");
    if (tooNew)
        field.fail ("file version " + v + " is newer than 0.7.x, the newest this player reads");
}

std::vector<float> readWeights (const JsonField& field)
{
    const std::size_t n = field.arraySize();
    std::vector<float> w;
    w.reserve (n);
    for (std::size_t i = 0; i < n; ++i)
    {
        const nlohmann::json& v = field.json()[i];
        if (! v.is_number())
            throw ModelError (field.path() + "[" + std::to_string (i) + "]: must be a number, found " + v.type_name());
        const double d = v.get<double>();
        // Tested as a double, before the cast, since converting a value outside float's range is
        // undefined. 1e39 is refused; float ends near 3.4e38.
        if (! std::isfinite (d) || std::fabs (d) > static_cast<double> (std::numeric_limits<float>::max()))
            throw ModelError (field.path() + "[" + std::to_string (i) + "]: " + v.dump() + " does not fit a 32-bit float");
        w.push_back (static_cast<float> (d));
    }
    return w;
}

void readMetadata (const JsonField& root, DSP& dsp)
{
    // Metadata is optional throughout: a missing or non-object block, or an entry that is null or
    // no finite number, is skipped and the load goes on.
    if (! root.has ("metadata") || ! root.at ("metadata").isObject())
        return;
    const nlohmann::json& m = root.json().at ("metadata");
    auto number = [&m] (const char* key, auto set) {
        const auto it = m.find (key);
        if (it != m.end() && it->is_number() && std::isfinite (it->get<double>()))
            set (it->get<double>());
    };
    number ("loudness", [&dsp] (double v) { dsp.SetLoudness (v); });
    number ("input_level_dbu", [&dsp] (double v) { dsp.SetInputLevel (v); });
    number ("output_level_dbu", [&dsp] (double v) { dsp.SetOutputLevel (v); });
}

std::unique_ptr<DSP> buildWaveNet (const ModelFile& file, const JsonField& config, const PrewarmBudget& budget, int depth,
                                   const LoadControl& control)
{
    const std::string weightsPath = joinPath (file.path, "weights");
    const WaveNetConfig net = parseWaveNetConfig (config, file.weights.size(), weightsPath, control);
    checkWaveNet (net, file.weights.size(), weightsPath);
    std::unique_ptr<DSP> condition;
    if (net.conditionDsp != nullptr)
    {
        const JsonField nested (*net.conditionDsp, joinPath (config.path(), "condition_dsp"));
        condition = buildModel (nested, depth + 1, control);
        // Compared only when both models state a rate; an unknown one is not positive and passes.
        const double rate = condition->GetExpectedSampleRate();
        if (rate > 0.0 && file.sampleRate > 0.0 && rate != file.sampleRate)
            nested.fail ("its sample_rate (" + std::to_string (rate) + ") differs from the model's ("
                         + std::to_string (file.sampleRate) + ")");
        // The condition model must fit on both sides: it takes as many channels as this model's
        // input and gives as many as the first array expects as its condition.
        if (condition->NumInputChannels() != net.inChannels)
            nested.fail ("takes " + std::to_string (condition->NumInputChannels()) + " input channels, the model has "
                         + std::to_string (net.inChannels));
        if (condition->NumOutputChannels() != net.arrays[0].conditionSize)
            nested.fail ("gives " + std::to_string (condition->NumOutputChannels()) + " channels but condition_size is "
                         + std::to_string (net.arrays[0].conditionSize));
    }
    else if (net.arrays[0].conditionSize != net.inChannels)
        config.at ("layers")[0].at ("condition_size").fail ("must equal the input channels (" + std::to_string (net.inChannels)
                                                             + ") when there is no condition_dsp");

    // As the WaveNet will count it, before its layers are built.
    budget.check (net.receptiveField() - 1 + (condition ? condition->GetPrewarmSamples() : 1));
    control.check();

    // One array with slim channels is enough to make the whole model slimmable. That class gets
    // the condition model's JSON and the depth instead of the built object, which then has served
    // only the checks above and is freed on return.
    bool slimmable = false;
    for (const auto& a : net.arrays)
        slimmable = slimmable || ! a.slimChannels.empty();
    if (slimmable)
        return std::make_unique<SlimmableWaveNet> (net, file.weights, net.conditionDsp, joinPath (config.path(), "condition_dsp"), depth);
    return std::make_unique<WaveNet> (net, file.weights, std::move (condition));
}
} // namespace

std::string joinPath (const std::string& prefix, const std::string& key)
{
    // An empty prefix means the top level, so the key stands alone without a leading dot.
    return prefix.empty() ? key : prefix + "." + key;
}

ModelFile readModelFile (const JsonField& root)
{
    if (! root.isObject())
        root.fail (std::string ("a model must be a JSON object, found ") + root.json().type_name());
    ModelFile file;
    file.path = root.path();
    // Checked ahead of the other keys, so a file of an unreadable version is refused for that and
    // not for a key it lacks.
    checkVersion (root.at ("version"));
    file.architecture = root.at ("architecture").string();
    const JsonField config = root.at ("config");
    config.requireObject();
    // Points into the caller's parsed JSON, which must outlive the ModelFile.
    file.config = &config.json();
    file.weights = readWeights (root.at ("weights"));
    if (root.has ("sample_rate"))
    {
        const JsonField rate = root.at ("sample_rate");
        file.sampleRate = rate.number();
        if (file.sampleRate <= 0.0 || file.sampleRate > maxSampleRate)
            rate.fail ("must be a rate in Hz between 0 and 1 MHz");
    }
    return file;
}

void PrewarmBudget::check (long long prewarm) const
{
    const auto refuse = [this] (const std::string& what)
    { throw ModelTooDemandingError ((where.empty() ? std::string ("model") : where) + ": " + what); };
    // Comes before the product below, which it helps to keep from overflowing by holding prewarm
    // to 131072.
    if (prewarm > maxPrewarmSamples)
        refuse ("its receptive field of " + std::to_string (prewarm) + " samples is longer than "
                   + std::to_string (maxPrewarmSamples) + " (2.7 s at 48 kHz), far more than any amplifier needs");
    // A negative prewarm counts as none; converted to unsigned it would become enormous. With 8192
    // samples, a cost of 15000 gives 122880000 and passes, while 70000 gives 573440000 and is
    // refused.
    const unsigned long long work = static_cast<unsigned long long> (std::max (prewarm, 0ll)) * cost;
    if (work > maxPrewarmWork)
        refuse ("preparing it would take " + std::to_string (work / 1000000) + " million multiply-adds (its receptive field of "
                   + std::to_string (prewarm) + " samples times the work of a sample), more than the "
                   + std::to_string (maxPrewarmWork / 1000000) + " million a model may take");
}

std::unique_ptr<DSP> buildModel (const JsonField& root, int depth, const LoadControl& control)
{
    // Tested before anything is read, so a deeply nested file stops here.
    if (depth > maxNesting)
        root.fail ("models nested more than " + std::to_string (maxNesting) + " deep");
    const ModelFile file = readModelFile (root);
    control.check();
    const JsonField config (*file.config, joinPath (file.path, "config"));
    // Covers this object and the models nested in it, so an outer model answers for their work as
    // well as its own.
    const PrewarmBudget budget (root.path(), costPerSample (root.json(), depth));
    std::unique_ptr<DSP> dsp;
    if (file.architecture == "WaveNet")
        dsp = buildWaveNet (file, config, budget, depth, control);
    else if (file.architecture == "LSTM")
        dsp = buildLstm (config, file.weights, file.sampleRate, joinPath (file.path, "weights"));
    else if (file.architecture == "ConvNet")
        dsp = buildConvNet (config, file.weights, joinPath (file.path, "weights"), budget);
    else if (file.architecture == "Linear")
        dsp = buildLinear (config, file.weights, joinPath (file.path, "weights"));
    else if (file.architecture == "SlimmableContainer")
    {
        if (! file.weights.empty())
            root.at ("weights").fail ("must be empty for a SlimmableContainer (each submodel carries its own)");
        dsp = buildSlimmableContainer (config, file.sampleRate, depth, control);
    }
    else
        throw UnsupportedModelError (joinPath (file.path, "architecture") + ": unknown architecture \"" + file.architecture
                                     + "\" (expected Linear, ConvNet, LSTM, WaveNet or SlimmableContainer)");
    // Must be set before returning, as buildWaveNet reads the rate back from its condition model.
    if (file.sampleRate > 0.0)
        dsp->SetExpectedSampleRate (file.sampleRate);
    readMetadata (root, *dsp);
    checkResetWork (budget, *dsp);
    control.check();
    return dsp;
}
} // namespace nam
