/*
 * Reads the JSON description of a layered convolution model into a WaveNetConfig and rejects
 * configurations whose shapes, groups or weight count don't fit together. parseWaveNetConfig takes
 * the arrays in order: parseArrayShape reads the sizes, parseArrayLayers fills in the layers, and
 * checkArray tests the result, which needs both earlier steps. The tensor walkers forEachTensor
 * and forEachPostHeadTensor define the weight layout once, and both the counting and the listing
 * go through them. checkWaveNet then compares the complete count with the weights found and bounds
 * the history memory. Errors are thrown, so a returned config has passed the checks made up to
 * that point.
 */
#include "nam/WaveNetConfig.h"

#include "nam/JsonField.h"
#include "nam/ModelError.h"

namespace nam
{
namespace
{
// Upper limit given when reading layer dilations and head_dilation: 1 << 20 is 1048576.
constexpr int maxDilation = 1 << 20;

// Sizes are capped, so each count fits; sums saturate instead of wrapping.
constexpr unsigned long long ceiling = 1ull << 60;

// Once a sum goes past the ceiling it stays there, since adding more gives the ceiling again.
// checkWaveNet relies on this to tell a saturated count from an exact one.
unsigned long long saturatingAdd (unsigned long long a, unsigned long long b)
{
    return a + b > ceiling ? ceiling : a + b;
}

/** The tensors of one layer array, in weight order. */
template <class Fn>
void forEachTensor (const LayerArrayConfig& a, Fn fn)
{
    // The order of these calls is the weight layout. arrayWeightCount and waveNetTensors both walk
    // it, so a tensor added, dropped or moved here changes the count and the list together. The
    // fields are outputs, inputs, kernel, groups and whether there is a bias.
    fn (TensorShape { a.channels, a.inputSize, 1, 1, false });
    for (const auto& l : a.layers)
    {
        // The row count depends on the layer, because gating is set per layer. The convolution and
        // the mixin share it, so their outputs have the same number of rows.
        const int bg = a.gatedRows (l);
        fn (TensorShape { bg, a.channels, l.kernel, a.groupsInput, true });
        fn (TensorShape { bg, a.conditionSize, 1, a.groupsMixin, false });
        if (a.layer1x1)
            fn (TensorShape { a.channels, a.bottleneck, 1, a.layer1x1Groups, true });
        if (a.head1x1)
            fn (TensorShape { a.head1x1Out, a.bottleneck, 1, a.head1x1Groups, true });
        // Sites are visited in index order and inactive ones contribute no tensor, so switching
        // one on moves the position of the weights that follow it.
        for (int site = 0; site < filmSiteCount; ++site)
        {
            const FilmConfig& f = a.films[static_cast<std::size_t> (site)];
            // With shift on, the convolution yields two rows for each modulated row: a site of 8
            // rows takes 16 outputs with shift and 8 without. Its input is the condition signal.
            if (f.active)
                fn (TensorShape { (f.shift ? 2 : 1) * a.filmRows (static_cast<FilmSite> (site), l), a.conditionSize, 1, f.groups, true });
        }
    }
    fn (TensorShape { a.headSize, a.headInputs(), a.headKernel, 1, a.headBias });
}

/** The convolutions after the last array, in weight order. */
template <class Fn>
void forEachPostHeadTensor (const WaveNetConfig& net, Fn fn)
{
    if (! net.hasPostHead)
        return;
    const auto& h = net.postHead;
    for (std::size_t i = 0; i < h.kernels.size(); ++i)
    {
        // The ends of the chain take their sizes from outside and the inner steps use h.channels.
        // With headSize 8, channels 16, outChannels 1 and three kernels the shapes run 8 to 16, 16
        // to 16, 16 to 1. With a single kernel both conditions hold and it goes straight from 8 to
        // 1.
        const int cin = i == 0 ? net.arrays.back().headSize : h.channels;
        const int cout = i + 1 == h.kernels.size() ? h.outChannels : h.channels;
        fn (TensorShape { cout, cin, h.kernels[i], 1, true });
    }
}

// Rounds a row count up to a multiple of 8: 1 gives 8, 8 stays 8, 9 gives 16. The wide type keeps
// the products in checkWaveNet out of int arithmetic.
long long padRowsLong (int rows)
{
    return (static_cast<long long> (rows) + 7) / 8 * 8;
}

// Indexed by FilmSite value, so the order of the keys must follow that enum. checkArray pairs
// filmKey (site) with filmRows for the same site, and a mismatch would attach a key to the wrong
// tensor. The index must be below filmSiteCount.
const char* filmKey (int site)
{
    static constexpr const char* keys[] = { "conv_pre_film", "conv_post_film", "input_mixin_pre_film", "input_mixin_post_film",
                                  "activation_pre_film", "activation_post_film", "layer1x1_post_film", "head1x1_post_film" };
    return keys[site];
}

// No value is returned after the last comparison, so this depends on fail throwing. Matching is
// exact and case sensitive.
Gating gatingNamed (const JsonField& f)
{
    const std::string name = f.string();
    if (name == "none")
        return Gating::none;
    if (name == "gated")
        return Gating::gated;
    if (name == "blended")
        return Gating::blended;
    f.fail ("unknown gating mode \"" + name + "\" (expected none, gated or blended)");
}

/** A key holding one value for every layer or an array of one per layer. */
template <class Fn>
void perLayer (const JsonField& array, const char* key, std::size_t layers, Fn fn)
{
    const JsonField f = array.at (key);
    if (f.isArray())
    {
        f.arraySize (layers);
        for (std::size_t i = 0; i < layers; ++i)
            fn (i, f[i]);
    }
    else
        for (std::size_t i = 0; i < layers; ++i)
            fn (i, f);
}

// A missing key gives the default FilmConfig. Otherwise the value is a boolean or an object, and
// an object that doesn't mention "active" counts as active.
FilmConfig parseFilm (const JsonField& array, const char* key)
{
    FilmConfig film;
    if (! array.has (key))
        return film;
    const JsonField f = array.at (key);
    if (f.json().is_boolean())
    {
        // true reads naturally as "active, with the defaults".
        film.active = f.boolean();
        return film;
    }
    f.requireObject();
    film.active = f.boolOr ("active", true);
    film.shift = f.boolOr ("shift", true);
    film.groups = f.intOr ("groups", 1, maxDimension);
    return film;
}

// Both sides must split evenly: 4 groups fit 8 inputs and 12 outputs, but 8 inputs and 6 outputs
// fail because 6 % 4 is 2. groups is a divisor here and must not be zero.
void checkGroups (const JsonField& where, const char* what, int groups, int cin, int cout)
{
    if (cin % groups != 0 || cout % groups != 0)
        where.fail (std::string (what) + ": " + std::to_string (groups) + " groups do not divide " + std::to_string (cin) + " inputs and "
                    + std::to_string (cout) + " outputs");
}

/** Everything of an array but its layers. */
LayerArrayConfig parseArrayShape (const JsonField& a)
{
    a.requireObject();
    LayerArrayConfig s;
    s.path = a.path();
    s.inputSize = a.at ("input_size").positiveInt (maxDimension);
    s.conditionSize = a.at ("condition_size").positiveInt (maxDimension);
    s.channels = a.at ("channels").positiveInt (maxDimension);
    // Falls back to the channel count, so channels has to be read first.
    s.bottleneck = a.intOr ("bottleneck", s.channels, maxDimension);

    if (a.has ("head"))
    {
        const JsonField h = a.at ("head");
        h.requireObject();
        s.headSize = h.at ("out_channels").positiveInt (maxDimension);
        s.headKernel = h.at ("kernel_size").positiveInt (maxDimension);
        s.headBias = h.at ("bias").boolean();
        s.headDilation = h.intOr ("head_dilation", 1, maxDilation);
    }
    else if (a.has ("head_size"))
    {
        // This shorter form has no kernel or dilation key, so headKernel and headDilation keep the
        // defaults of LayerArrayConfig.
        s.headSize = a.at ("head_size").positiveInt (maxDimension);
        s.headBias = a.at ("head_bias").boolean();
    }
    else
        throw ModelError (a.path() + ".head: missing (give head or head_size)");

    s.groupsInput = a.intOr ("groups_input", 1, maxDimension);
    s.groupsMixin = a.intOr ("groups_input_mixin", 1, maxDimension);

    if (a.has ("layer1x1"))
    {
        const JsonField l = a.at ("layer1x1");
        l.requireObject();
        s.layer1x1 = l.boolOr ("active", true);
        s.layer1x1Groups = l.intOr ("groups", 1, maxDimension);
    }
    // Two spellings are accepted. If both are present, "head1x1" wins and the other is not read.
    const char* head1x1Key = a.has ("head1x1") ? "head1x1" : "head_1x1";
    // Set before the key is looked up, so head1x1Out has a value even when there is no such
    // object.
    s.head1x1Out = s.channels;
    if (a.has (head1x1Key))
    {
        const JsonField h = a.at (head1x1Key);
        h.requireObject();
        // Unlike layer1x1, which is on when its object omits "active", this one stays off unless
        // "active" is given as true.
        s.head1x1 = h.boolOr ("active", false);
        s.head1x1Out = h.intOr ("out_channels", s.channels, maxDimension);
        s.head1x1Groups = h.intOr ("groups", 1, maxDimension);
    }
    for (int site = 0; site < filmSiteCount; ++site)
        s.films[static_cast<std::size_t> (site)] = parseFilm (a, filmKey (site));

    // A filled slimChannels list marks the array as slimmable, and checkArray applies its extra
    // limits only then. Without allowed_channels, the list becomes 1, 2, 3 and so on up to
    // channels.
    if (a.has ("slimmable"))
    {
        const JsonField sl = a.at ("slimmable");
        sl.requireObject();
        const std::string method = sl.has ("method") ? sl.at ("method").string() : std::string();
        if (! method.empty() && method != "slice_channels_uniform")
            sl.at ("method").fail ("unknown slimming method \"" + method + "\"");
        if (sl.has ("kwargs") && sl.at ("kwargs").has ("allowed_channels"))
        {
            const JsonField allowed = sl.at ("kwargs").at ("allowed_channels");
            const std::size_t count = allowed.arraySize();
            for (std::size_t i = 0; i < count; ++i)
            {
                const int c = allowed[i].positiveInt (maxDimension);
                // Comparing with the last accepted entry rejects duplicates as well as descending
                // values. For 8 channels, 2, 4, 8 passes, 2, 4, 4 fails here, and 2, 4 fails the
                // end check below.
                if (! s.slimChannels.empty() && c <= s.slimChannels.back())
                    allowed.fail ("must be strictly ascending");
                s.slimChannels.push_back (c);
            }
            if (s.slimChannels.empty() || s.slimChannels.back() != s.channels)
                allowed.fail ("must end with the array's channels (" + std::to_string (s.channels) + ")");
        }
        else
            for (int c = 1; c <= s.channels; ++c)
                s.slimChannels.push_back (c);
    }
    return s;
}

/** The layers of an array whose shape is read: a dilation each, and the
    keys that hold one value per layer. */
void parseArrayLayers (const JsonField& a, LayerArrayConfig& s)
{
    const JsonField dilations = a.at ("dilations");
    const std::size_t n = dilations.arraySize();
    if (n == 0)
        dilations.fail ("must list at least one layer");
    if (n > static_cast<std::size_t> (maxDimension))
        dilations.fail ("too many layers");
    // The layers must exist before the per-layer keys are read, since the code below writes to
    // them by index.
    s.layers.resize (n);
    for (std::size_t i = 0; i < n; ++i)
        s.layers[i].dilation = dilations[i].positiveInt (maxDilation);

    const bool oneKernel = a.has ("kernel_size"), manyKernels = a.has ("kernel_sizes");
    if (oneKernel && manyKernels)
        a.fail ("give kernel_size or kernel_sizes, not both");
    if (! oneKernel && ! manyKernels)
        throw ModelError (a.path() + ".kernel_size: missing");
    if (oneKernel)
    {
        const int k = a.at ("kernel_size").positiveInt (maxDimension);
        for (auto& l : s.layers)
            l.kernel = k;
    }
    else
    {
        const JsonField ks = a.at ("kernel_sizes");
        ks.arraySize (n);
        for (std::size_t i = 0; i < n; ++i)
            s.layers[i].kernel = ks[i].positiveInt (maxDimension);
    }

    perLayer (a, "activation", n, [&] (std::size_t i, const JsonField& f) { s.layers[i].activation = Activation::parse (f); });

    // gating_mode takes precedence: when it is present, the older boolean "gated" is not looked
    // at. That boolean applies to the whole array and can't vary by layer.
    if (a.has ("gating_mode"))
        perLayer (a, "gating_mode", n, [&] (std::size_t i, const JsonField& f) { s.layers[i].gating = gatingNamed (f); });
    else if (a.boolOr ("gated", false))
        for (auto& l : s.layers)
            l.gating = Gating::gated;

    // Layers start with a sigmoid as secondary activation, so an entry skipped below leaves a
    // usable value in place.
    Activation sigmoid;
    sigmoid.kind = ActivationKind::sigmoid;
    for (auto& l : s.layers)
        l.secondary = sigmoid;
    if (a.has ("secondary_activation"))
    {
        const JsonField sec = a.at ("secondary_activation");
        // Tests the gating set above, so this must run after the gating keys are read. For a gated
        // or blended layer, null or an empty string keeps the sigmoid and other values are parsed.
        auto take = [&] (std::size_t i, const JsonField& f) {
            if (s.layers[i].gating == Gating::none)
                return; // ungated layers carry a placeholder here
            if (! (f.json().is_null() || (f.isString() && f.string().empty())))
                s.layers[i].secondary = Activation::parse (f);
        };
        if (sec.isArray())
        {
            sec.arraySize (n);
            // The index is added to the path, so a parse error on the third entry points at [2].
            for (std::size_t i = 0; i < n; ++i)
                take (i, JsonField (sec.json()[i], sec.path() + "[" + std::to_string (i) + "]"));
        }
        else
            for (std::size_t i = 0; i < n; ++i)
                take (i, sec);
    }

}

// Needs the layers filled in, because gatedRows and filmRows depend on their gating. Failures are
// reported through the array's JSON field, so the message carries its location.
void checkArray (const LayerArrayConfig& s, const JsonField& a)
{
    const int b = s.bottleneck, c = s.channels;
    // The layer1x1 tensor is what maps bottleneck rows back to channels. Without it the two counts
    // have to match already.
    if (! s.layer1x1 && b != c)
        a.fail ("layer1x1 inactive needs bottleneck (" + std::to_string (b) + ") equal to channels (" + std::to_string (c) + ")");
    if (s.films[head1x1PostFilm].active && ! s.head1x1)
        a.fail ("head1x1_post_film is active but head1x1 is not");
    if (s.films[layer1x1PostFilm].active && ! s.layer1x1)
        a.fail ("layer1x1_post_film is active but layer1x1 is not");
    for (std::size_t i = 0; i < s.layers.size(); ++i)
    {
        const auto& l = s.layers[i];
        checkGroups (a, "groups_input", s.groupsInput, c, s.gatedRows (l));
        checkGroups (a, "groups_input_mixin", s.groupsMixin, s.conditionSize, s.gatedRows (l));
        l.activation.checkRows (b, a.at ("activation"));
        if (l.gating != Gating::none)
            l.secondary.checkRows (b, a.at ("secondary_activation"));
        for (int site = 0; site < filmSiteCount; ++site)
        {
            const FilmConfig& f = s.films[static_cast<std::size_t> (site)];
            if (f.active)
                checkGroups (a, filmKey (site), f.groups, s.conditionSize, (f.shift ? 2 : 1) * s.filmRows (static_cast<FilmSite> (site), l));
        }
    }
    if (s.layer1x1)
        checkGroups (a, "layer1x1.groups", s.layer1x1Groups, b, c);
    if (s.head1x1)
        checkGroups (a, "head1x1.groups", s.head1x1Groups, b, s.head1x1Out);
    if (! s.slimChannels.empty())
    {
        // Group counts of an inactive layer1x1, head1x1 or FiLM are ignored, since these have no
        // tensor to slice.
        bool grouped = s.groupsInput != 1 || s.groupsMixin != 1 || (s.layer1x1 && s.layer1x1Groups != 1) || (s.head1x1 && s.head1x1Groups != 1);
        for (const auto& f : s.films)
            grouped = grouped || (f.active && f.groups != 1);
        if (grouped || s.headKernel != 1)
            a.at ("slimmable").fail ("slimming supports only ungrouped layers and a head kernel of 1");
    }
}
} // namespace

// Gives the number of rows modulated at a site, before any doubling for shift. Both the tensor
// walk and checkArray use it, so the group check sees the same sizes as the weight layout.
int LayerArrayConfig::filmRows (FilmSite site, const WaveNetLayerConfig& layer) const
{
    switch (site)
    {
        case convPreFilm: return channels;
        case convPostFilm:
        case mixinPostFilm:
        case activationPreFilm: return gatedRows (layer);
        case mixinPreFilm: return conditionSize;
        case activationPostFilm: return bottleneck;
        case layer1x1PostFilm: return channels;
        case head1x1PostFilm: return head1x1Out;
        // filmSiteCount is a count and not a site, so it falls through to a result of 0 rows.
        case filmSiteCount: break;
    }
    return 0;
}

// Counts the input samples that one output sample depends on. Convolutions run in series, so their
// reaches add up on top of the current sample: kernel 3 with dilations 1, 2 and 4 gives 1 + 2 + 4
// + 8 = 15. A kernel of 1 adds nothing. The condition model's own reach is not included.
long long WaveNetConfig::receptiveField() const
{
    long long rf = 1;
    for (const auto& a : arrays)
    {
        for (const auto& l : a.layers)
            rf += static_cast<long long> (l.dilation) * (l.kernel - 1);
        rf += static_cast<long long> (a.headDilation) * (a.headKernel - 1);
    }
    if (hasPostHead)
        for (int k : postHead.kernels)
            rf += k - 1;
    return rf;
}

// Checks as it goes, so a bad or oversized description is refused early. The weight tests here are
// only lower bounds and leave out the convolutions after the last array, so checkWaveNet must
// still run before the weights are used.
WaveNetConfig parseWaveNetConfig (const JsonField& config, std::size_t weightCount, const std::string& weightsPath, const LoadControl& control)
{
    config.requireObject();
    WaveNetConfig net;
    net.inChannels = config.intOr ("in_channels", 1, maxDimension);
    const JsonField layers = config.at ("layers");
    const std::size_t n = layers.arraySize();
    if (n == 0)
        layers.fail ("must hold at least one layer array");
    std::vector<std::size_t> layerCounts (n, 0);
    unsigned long long totalLayers = 0;
    for (std::size_t i = 0; i < n; ++i)
    {
        const nlohmann::json& a = layers.json()[i];
        // Only peeks at the raw JSON. An array that isn't an object, or whose dilations aren't an
        // array, counts as 0 layers here and is left for the full parse to report.
        if (const auto d = a.is_object() ? a.find ("dilations") : a.end(); a.is_object() && d != a.end() && d->is_array())
            layerCounts[i] = d->size();
        totalLayers += layerCounts[i];
    }
    // The limit covers the sum over the arrays and is applied before layer storage is allocated.
    if (totalLayers > static_cast<unsigned long long> (maxWaveNetLayers))
        layers.fail ("holds " + std::to_string (totalLayers) + " layers in all, more than the " + std::to_string (maxWaveNetLayers)
                     + " a model may have");

    const auto tooFew = [&] (const char* bound, unsigned long long expected) {
        throw ModelError (weightsPath + ": expected " + bound + std::to_string (expected) + " values, found " + std::to_string (weightCount));
    };
    unsigned long long counted = 1; // head_scale
    for (std::size_t i = 0; i < n; ++i)
    {
        control.check();
        net.arrays.push_back (parseArrayShape (layers[i]));
        // This reference is good only until the next push_back, which may move the elements. It is
        // taken after the insertion and renewed on each pass, as is prev below.
        LayerArrayConfig& s = net.arrays[i];
        const JsonField a = layers[i];
        if (i == 0 && s.inputSize != net.inChannels)
            a.at ("input_size").fail ("must equal the model's input channels (" + std::to_string (net.inChannels) + ")");
        if (i > 0)
        {
            const LayerArrayConfig& prev = net.arrays[i - 1];
            if (s.inputSize != prev.channels)
                a.at ("input_size").fail ("must equal the previous array's channels (" + std::to_string (prev.channels) + ")");
            if (s.channels != prev.headSize)
                a.at ("channels").fail ("must equal the previous array's head size (" + std::to_string (prev.headSize) + ")");
            // The previous head's output is handed on to this array's head input, so the row
            // counts must agree.
            if (s.headInputs() != prev.headSize)
                a.fail ("its head takes " + std::to_string (s.headInputs()) + " rows but the previous array's head gives "
                        + std::to_string (prev.headSize));
        }
        if (s.conditionSize != net.arrays[0].conditionSize)
            a.at ("condition_size").fail ("must be the same in every layer array");
        // Every layer has a convolution weight and bias at least.
        if (counted + 2ull * layerCounts[i] > weightCount)
            tooFew ("at least ", counted + 2ull * layerCounts[i]);
        // Reached only after the cheap bound above, so a long dilation list with too few weights
        // is refused before its layers are built.
        parseArrayLayers (a, s);
        checkArray (s, a);
        // The last array's excess is reported exactly, with the head's, by checkWaveNet.
        counted = saturatingAdd (counted, arrayWeightCount (s));
        // Skipped for the last array, as noted above. With 500 counted and 300 found, the message
        // says more than 499 are expected. An equal count passes here even though further arrays
        // follow, and the exact comparison catches it later.
        if (i + 1 < n && counted > weightCount)
            tooFew ("more than ", counted - 1);
    }

    if (config.has ("head"))
    {
        const JsonField h = config.at ("head");
        h.requireObject();
        // forEachPostHeadTensor and receptiveField look at postHead only when this flag is set.
        net.hasPostHead = true;
        net.postHead.channels = h.at ("channels").positiveInt (maxDimension);
        net.postHead.outChannels = h.at ("out_channels").positiveInt (maxDimension);
        const JsonField ks = h.at ("kernel_sizes");
        const std::size_t count = ks.arraySize();
        if (count == 0)
            ks.fail ("must list at least one kernel size");
        if (count > 1024)
            ks.fail ("too many head convolutions");
        for (std::size_t i = 0; i < count; ++i)
            net.postHead.kernels.push_back (ks[i].positiveInt (maxDimension));
        net.postHead.activation = Activation::parse (h.at ("activation"));
        net.postHead.activation.checkRows (count > 1 ? net.postHead.channels : net.arrays.back().headSize, h.at ("activation"));
        // in_channels is optional and redundant: the size comes from the last array, and a stated
        // value may only confirm it.
        if (h.has ("in_channels") && h.at ("in_channels").positiveInt (maxDimension) != net.arrays.back().headSize)
            h.at ("in_channels").fail ("must equal the last layer array's head size (" + std::to_string (net.arrays.back().headSize) + ")");
    }
    if (config.has ("condition_dsp"))
    {
        config.at ("condition_dsp").requireObject();
        // Points into the JSON that config refers to and owns nothing, so that document must
        // outlive the use of net.conditionDsp.
        net.conditionDsp = &config.json().at ("condition_dsp");
    }
    return net;
}

// Lists the tensors in the order their values appear. The head scale is a single number and not a
// tensor, so the counts of this list add up to one less than the weights required.
std::vector<TensorShape> waveNetTensors (const WaveNetConfig& net)
{
    std::vector<TensorShape> t;
    for (const auto& a : net.arrays)
        forEachTensor (a, [&t] (const TensorShape& shape) { t.push_back (shape); });
    forEachPostHeadTensor (net, [&t] (const TensorShape& shape) { t.push_back (shape); });
    return t;
}

unsigned long long arrayWeightCount (const LayerArrayConfig& array)
{
    unsigned long long count = 0;
    forEachTensor (array, [&count] (const TensorShape& shape) { count = saturatingAdd (count, shape.count()); });
    return count;
}

// Throws unless the count matches exactly, so surplus weights are refused as well as missing ones.
// A saturated total can't be printed exactly and is reported as more than 2^60.
void checkWaveNet (const WaveNetConfig& net, std::size_t weightCount, const std::string& weightsPath)
{
    unsigned long long expected = 1; // head_scale
    for (const auto& a : net.arrays)
        expected = saturatingAdd (expected, arrayWeightCount (a));
    forEachPostHeadTensor (net, [&expected] (const TensorShape& t) { expected = saturatingAdd (expected, t.count()); });
    if (expected != weightCount)
        throw ModelError (weightsPath + ": expected " + (expected == ceiling ? std::string ("more than 2^60") : std::to_string (expected))
                          + " values, found " + std::to_string (weightCount));

    // The history a layer keeps is not backed by weights (a dilation is one
    // number), so its size is bounded on its own.
    constexpr long long maxHistoryFloats = 1ll << 26;
    // Runs across the arrays, so the limit is for the whole model and the error names the array
    // where the total first goes over. 1 << 26 floats of 4 bytes make the 256 MB in the message.
    long long floats = 0;
    for (const auto& a : net.arrays)
    {
        for (const auto& l : a.layers)
        {
            // Twice the convolution's reach times the padded rows: kernel 3, dilation 512 and 16
            // channels need 2 * 2 * 512 * 16 = 32768 floats. Testing after each layer stops the
            // sum from growing on. After the break, the head's term can't be negative, so the test
            // below still fires.
            floats += 2ll * (l.kernel - 1) * l.dilation * padRowsLong (a.channels);
            if (floats > maxHistoryFloats)
                break;
        }
        floats += 2ll * (a.headKernel - 1) * a.headDilation * padRowsLong (a.headInputs());
        if (floats > maxHistoryFloats)
            throw ModelError (a.path + ": its dilations and kernel sizes need more than "
                              + std::to_string (maxHistoryFloats * 4 / (1 << 20)) + " MB of history");
    }
}
} // namespace nam
