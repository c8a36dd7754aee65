#pragma once

#include "nam/Activation.h"
#include "nam/LoadControl.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstddef>
#include <limits>
#include <string>
#include <vector>

namespace nam
{
class JsonField;

enum class Gating
{
    none,
    gated,
    blended
};

/** The feature-wise modulations a layer may carry, in weight order. */
enum FilmSite
{
    convPreFilm,
    convPostFilm,
    mixinPreFilm,
    mixinPostFilm,
    activationPreFilm,
    activationPostFilm,
    layer1x1PostFilm,
    head1x1PostFilm,
    filmSiteCount
};

struct FilmConfig
{
    bool active = false;
    bool shift = true;
    int groups = 1;
};

struct WaveNetLayerConfig
{
    int kernel = 1;
    int dilation = 1;
    Activation activation;
    Gating gating = Gating::none;
    Activation secondary;
};

struct LayerArrayConfig
{
    std::string path;
    int inputSize = 1;
    int conditionSize = 1;
    int channels = 1;
    int bottleneck = 1;
    std::vector<WaveNetLayerConfig> layers;
    int groupsInput = 1;
    int groupsMixin = 1;
    bool layer1x1 = true;
    int layer1x1Groups = 1;
    bool head1x1 = false;
    int head1x1Out = 1;
    int head1x1Groups = 1;
    std::array<FilmConfig, filmSiteCount> films {};
    int headSize = 1;
    int headKernel = 1;
    int headDilation = 1;
    bool headBias = false;
    /** Widths it may be slimmed to, ascending; empty when not slimmable. */
    std::vector<int> slimChannels;

    /** Rows of the head accumulator: head1x1's outputs, else the bottleneck. */
    int headInputs() const { return head1x1 ? head1x1Out : bottleneck; }
    int gatedRows (const WaveNetLayerConfig& layer) const { return layer.gating == Gating::none ? bottleneck : 2 * bottleneck; }
    /** Rows of the signal a FiLM at `site` modulates. */
    int filmRows (FilmSite site, const WaveNetLayerConfig& layer) const;
};

struct PostHeadConfig
{
    int channels = 1;
    int outChannels = 1;
    std::vector<int> kernels;
    Activation activation;
};

struct WaveNetConfig
{
    int inChannels = 1;
    std::vector<LayerArrayConfig> arrays;
    bool hasPostHead = false;
    PostHeadConfig postHead;
    /** The nested model that makes the condition signal, or null. */
    const nlohmann::json* conditionDsp = nullptr;

    int outChannels() const { return hasPostHead ? postHead.outChannels : arrays.back().headSize; }
    /** Frames of input before the output depends only on the signal. */
    long long receptiveField() const;
};

/** One weight tensor in file order. */
struct TensorShape
{
    int cout;
    int cin;
    int kernel;
    int groups;
    bool bias;

    unsigned long long count() const
    {
        return static_cast<unsigned long long> (cout) * static_cast<unsigned long long> (cin / groups) * static_cast<unsigned long long> (kernel)
               + (bias ? static_cast<unsigned long long> (cout) : 0ull);
    }
};

/** The most layers a WaveNet may have over all its layer arrays, as many as
    one array may hold: far beyond any real model (which has tens). */
constexpr int maxWaveNetLayers = 1 << 16;

/** Reads and checks a WaveNet config; throws ModelError naming the key.
    A file's size must not decide what its configuration costs: the layer
    count is checked before any layer is read, and each layer array's
    weights against weightCount before the next array is read, so a config
    the weights can't back is refused before it is built. control is asked
    between layer arrays. */
WaveNetConfig parseWaveNetConfig (const JsonField& config, std::size_t weightCount = std::numeric_limits<std::size_t>::max(),
                                  const std::string& weightsPath = "weights", const LoadControl& control = LoadControl {});

/** The weights of one layer array's tensors. */
unsigned long long arrayWeightCount (const LayerArrayConfig& array);

/** Every tensor of the model in weight order (head_scale not included). */
std::vector<TensorShape> waveNetTensors (const WaveNetConfig& net);

/** Checks that shapes fit each other and that the weights count matches. */
void checkWaveNet (const WaveNetConfig& net, std::size_t weightCount, const std::string& weightsPath);
} // namespace nam
