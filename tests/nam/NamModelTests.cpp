// Small models written by the tests, with outputs worked out by hand, for
// each architecture; these run everywhere, shared data or not.

#include "tests/support/TestSignals.h"
#include "nam/ModelError.h"
#include "nam/get_dsp.h"
#include "tests/nam/NamTestSupport.h"
#include "tests/support/SharedData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>

namespace
{
using vandrel::test::ScratchFolder;
using vandrel::test::render;

// Joins the weights into a JSON array; an empty vector gives "[]". Nine significant digits pin
// down a float exactly, but a double is rounded.
std::string numbers (const std::vector<double>& v)
{
    std::ostringstream s;
    s.precision (9);
    s << "[";
    for (std::size_t i = 0; i < v.size(); ++i)
        s << (i ? "," : "") << v[i];
    s << "]";
    return s.str();
}

// Pastes config in as raw JSON, so it must be a complete object. extra goes in after the weights
// and must bring its own leading comma when it isn't empty. The version is fixed at 0.5.4; tests
// that need another build their text themselves.
std::string modelText (const std::string& architecture, const std::string& config, const std::vector<double>& weights,
                       const std::string& extra = "")
{
    return R"({"version":"0.5.4","architecture":")" + architecture + R"(","config":)" + config + R"(,"weights":)" + numbers (weights)
           + extra + "}";
}

std::vector<float> impulse (std::size_t n, float height = 1.0f)
{
    std::vector<float> v (n, 0.0f);
    v[0] = height;
    return v;
}

using vandrel::test::noise;

// The model comes back already Reset, with any prewarm silence played, so expected outputs start
// from that state. block is the size given to Reset; for the LSTM it also sets how much silence is
// played.
std::unique_ptr<nam::DSP> load (const ScratchFolder& folder, const std::string& text, int block = 64)
{
    auto model = nam::get_dsp (folder.write ("model.nam", text));
    model->Reset (48000.0, block);
    return model;
}

TEST (LinearModel, IsAnFirWithBias)
{
    ScratchFolder folder;
    // The taps run from the current sample backwards and the bias comes last. A height of 2
    // therefore gives 2 * 0.5 + 0.1 = 1.1, then 0.6, then -1.9, and the bias alone once the
    // impulse has left the three taps.
    const auto model = load (folder, modelText ("Linear", R"({"receptive_field":3,"bias":true})", { 0.5, 0.25, -1.0, 0.1 }));
    EXPECT_EQ (model->GetPrewarmSamples(), 0);
    const auto y = render (*model, impulse (6, 2.0f), { 4 });
    const std::vector<float> expected { 1.1f, 0.6f, -1.9f, 0.1f, 0.1f, 0.1f };
    for (std::size_t i = 0; i < y.size(); ++i)
        EXPECT_NEAR (y[i], expected[i], 1e-6) << "sample " << i;
}

TEST (LinearModel, PartitionedFftMatchesDirectForm)
{
    ScratchFolder folder;
    std::vector<double> h (1500);
    std::mt19937 rng (7);
    std::normal_distribution<double> d (0.0, 0.05);
    for (auto& v : h)
        v = d (rng);
    const auto input = noise (5000, 3);
    const auto direct = render (*load (folder, modelText ("Linear", R"({"receptive_field":1500,"bias":false,"implementation":"direct"})", h), 512), input, { 512 });
    for (const char* impl : { "fft", "auto", "Partitioned-FFT" })
    {
        const std::string config = std::string (R"({"receptive_field":1500,"bias":false,"implementation":")") + impl + "\"}";
        // The block sizes are uneven and differ from the reference's 512, so samples gathered over
        // several calls must still come out the same. None exceeds the Reset size of 100.
        const auto fft = render (*load (folder, modelText ("Linear", config, h), 100), input, { 100, 37, 1, 99 });
        EXPECT_LT (vandrel::test::compare (fft, direct).maxAbs, 2e-5) << impl;
    }
}

TEST (LinearModel, FiltersMatchingChannelsAndSilencesTheRest)
{
    ScratchFolder folder;
    // Two weights serve both inputs: each matching channel runs the same taps over its own
    // history. Input 0 gives 1, 2 and input 1, whose impulse comes one sample later, gives 0, 1.
    auto model = load (folder, modelText ("Linear", R"({"receptive_field":2,"bias":false,"in_channels":2,"out_channels":3})", { 1.0, 2.0 }));
    ASSERT_EQ (model->NumOutputChannels(), 3);
    float in0[2] = { 1.0f, 0.0f }, in1[2] = { 0.0f, 1.0f };
    float out0[2], out1[2], out2[2] = { 9.0f, 9.0f };
    float* in[] = { in0, in1 };
    float* out[] = { out0, out1, out2 };
    model->process (in, out, 2);
    EXPECT_FLOAT_EQ (out0[0], 1.0f);
    EXPECT_FLOAT_EQ (out0[1], 2.0f);
    EXPECT_FLOAT_EQ (out1[0], 0.0f);
    EXPECT_FLOAT_EQ (out1[1], 1.0f);
    EXPECT_FLOAT_EQ (out2[0], 0.0f);
    EXPECT_FLOAT_EQ (out2[1], 0.0f);
}

TEST (ConvNetModel, FoldsBatchNormAndAppliesTheHead)
{
    ScratchFolder folder;
    // conv taps (oldest, current), then mean, var, weight, bias, eps; head 2x + 0.5.
    const double mean = 0.2, var = 3.0, gamma = 1.5, beta = -0.1, eps = 1.0;
    const auto model = load (folder, modelText ("ConvNet", R"({"channels":1,"dilations":[2],"batchnorm":true,"activation":"ReLU"})",
                                               { 0.5, 1.0, mean, var, gamma, beta, eps, 2.0, 0.5 }));
    EXPECT_EQ (model->GetPrewarmSamples(), 3);
    const std::vector<float> x { 1.0f, -1.0f, 0.5f, 2.0f, 0.0f };
    // Blocks of 2 with a dilation of 2 put the older tap in the previous block each time, so every
    // output from the third on relies on history kept between calls.
    const auto y = render (*model, x, { 2 });
    for (std::size_t t = 0; t < x.size(); ++t)
    {
        const double conv = 1.0 * x[t] + 0.5 * (t >= 2 ? x[t - 2] : 0.0);
        // sqrt (3 + 1) = 2 makes the scale 0.75. For t = 0, conv is 1, bn is 0.8 * 0.75 - 0.1 =
        // 0.5 and the output 1.5. For t = 1, bn is -1, the ReLU cuts it to 0 and only the head
        // bias 0.5 is left.
        const double bn = (conv - mean) * gamma / std::sqrt (var + eps) + beta;
        EXPECT_NEAR (y[t], 2.0 * std::max (bn, 0.0) + 0.5, 1e-6) << "sample " << t;
    }
}

TEST (LstmModel, OneCellByHand)
{
    ScratchFolder folder;
    // Rows i, f, g, o of [x, h]; biases; h0; c0; head; head bias.
    const std::vector<double> w { 0.3, -0.2, 0.8, 0.1, 1.1, 0.4, -0.5, 0.7, 0.05, -0.1, 0.2, 0.3, 0.25, -0.4, 0.6, -0.5 };
    const auto model = load (folder, modelText ("LSTM", R"({"num_layers":1,"input_size":1,"hidden_size":1})", w), 8);
    EXPECT_EQ (model->GetPrewarmSamples(), 1);
    const auto x = noise (20, 5);
    // Reset prewarmed with 8 zeros (its block); play that on the reference too.
    double h = 0.25, c = -0.4;
    auto sigmoid = [] (double v) { return 1.0 / (1.0 + std::exp (-v)); };
    // One time step. All four gates are computed from the previous h before c and h are
    // overwritten; c comes next, because the new h is taken from the new c.
    auto step = [&] (double in) {
        const double gi = w[0] * in + w[1] * h + w[8], gf = w[2] * in + w[3] * h + w[9];
        const double gg = w[4] * in + w[5] * h + w[10], go = w[6] * in + w[7] * h + w[11];
        c = sigmoid (gf) * c + sigmoid (gi) * std::tanh (gg);
        h = sigmoid (go) * std::tanh (c);
        return w[14] * h + w[15];
    };
    // The outputs are dropped; only h and c matter here. The count has to match the block size
    // passed to load, not the single prewarm sample reported above, since a recurrent state
    // depends on how many steps have run.
    for (int i = 0; i < 8; ++i)
        step (0.0);
    const auto y = render (*model, x, { 3, 8 });
    for (std::size_t t = 0; t < x.size(); ++t)
        EXPECT_NEAR (y[t], step (x[t]), 1e-6) << "sample " << t;
}

TEST (WaveNetModel, OneLayerByHand)
{
    ScratchFolder folder;
    // The config says head_scale 0.02 while the last weight says 0.5; the expected values use 0.5,
    // so the weight must win.
    const std::string config = R"({"layers":[{"input_size":1,"condition_size":1,"head_size":1,"channels":1,"kernel_size":2,
        "dilations":[3],"activation":"ReLU","gated":false,"head_bias":true}],"head":null,"head_scale":0.02})";
    // rechannel r; conv (oldest, current) + bias; mixin m; layer1x1 + bias; head + bias; head_scale.
    const double r = 2.0, w0 = 0.5, w1 = -1.0, cb = 0.1, m = 0.3, l = 0.7, lb = 0.2, hw = 1.5, hb = -0.25, scale = 0.5;
    const auto model = load (folder, modelText ("WaveNet", config, { r, w0, w1, cb, m, l, lb, hw, hb, scale }), 4);
    EXPECT_EQ (model->GetPrewarmSamples(), 4);
    const auto x = noise (30, 11);
    const auto y = render (*model, x, { 4, 1, 3 });
    for (std::size_t t = 0; t < x.size(); ++t)
    {
        const double past = t >= 3 ? r * x[t - 3] : 0.0;
        // The convolution sees the input after rechannel, the mixin the raw input. In silence a =
        // 0.1, so y = 0.5 * (1.5 * 0.1 - 0.25) = -0.05.
        const double a = std::max (0.0, w0 * past + w1 * r * x[t] + cb + m * x[t]);
        EXPECT_NEAR (y[t], scale * (hw * a + hb), 1e-6) << "sample " << t;
    }
}

TEST (WaveNetModel, GatedLayerByHand)
{
    ScratchFolder folder;
    const std::string config = R"({"layers":[{"input_size":1,"condition_size":1,"head":{"out_channels":1,"kernel_size":1,"bias":false},
        "channels":1,"kernel_size":1,"dilations":[1],"activation":"Tanh","gating_mode":"gated","secondary_activation":"Sigmoid"}],
        "head_scale":1.0})";
    // conv 1 -> 2 rows (+2 biases), mixin 1 -> 2, layer1x1, head, head_scale.
    const auto model = nam::get_dsp (folder.write ("gated.nam", R"({"version":"0.6.0","architecture":"WaveNet","config":)" + config
                                                                   + R"(,"weights":[1.0, 0.8, -0.6, 0.1, 0.2, 0.3, 0.4, 0.9, 0.5, 2.0, 1.0]})"));
    model->Reset (48000.0, 16);
    const auto x = noise (16, 2);
    const auto y = render (*model, x, { 16 });
    for (std::size_t t = 0; t < x.size(); ++t)
    {
        // The two convolution rows split into a signal half and a gate half, each with its own
        // bias and mixin weight. For x = 0 this gives 2 * tanh (0.1) * sigmoid (0.2), about 0.11.
        const double top = 0.8 * x[t] + 0.1 + 0.3 * x[t], bottom = -0.6 * x[t] + 0.2 + 0.4 * x[t];
        const double a = std::tanh (top) / (1.0 + std::exp (-bottom));
        EXPECT_NEAR (y[t], 2.0 * a, 1e-6) << "sample " << t;
    }
}

TEST (WaveNetModel, HeadKernelAndPostStackHeadByHand)
{
    ScratchFolder folder;
    const std::string config = R"({"layers":[{"input_size":1,"condition_size":1,"channels":1,"kernel_sizes":[1],"dilations":[1],
        "activation":{"type":"LeakyReLU","negative_slope":0.1},"head":{"out_channels":1,"kernel_size":2,"bias":true,"head_dilation":2}}],
        "head":{"channels":1,"out_channels":1,"kernel_sizes":[2],"activation":"ReLU"},"head_scale":0.5})";
    // rechannel; conv + bias; mixin; layer1x1 + bias; head taps (oldest, current) + bias; post-head taps + bias; head_scale.
    const std::vector<double> w { 2.0, 0.5, 0.1, 0.3, 0.7, 0.2, 1.5, -1.0, 0.25, 0.8, 1.2, -0.05, 0.5 };
    const auto model = nam::get_dsp (folder.write ("head.nam", R"({"version":"0.7.0","architecture":"WaveNet","config":)" + config
                                                                  + R"(,"weights":)" + numbers (w) + "}"));
    // Reaches add up along the chain: 0 for the layer's kernel of 1, 2 for the dilated head, 1 for
    // the post-stack head, plus the current sample.
    EXPECT_EQ (model->GetPrewarmSamples(), 4);
    model->Reset (48000.0, 4);
    const auto x = noise (24, 4);
    const auto y = render (*model, x, { 4, 3, 1 });

    // The same model worked out sample by sample from silence, including the
    // four prewarm samples Reset ran.
    std::vector<double> in (4, 0.0);
    in.insert (in.end(), x.begin(), x.end());
    std::vector<double> acc, u;
    // Reads before the start count as zero, like cleared history. The index is signed so that i -
    // 2 goes negative and doesn't wrap.
    auto at = [] (const std::vector<double>& v, std::ptrdiff_t i) { return i >= 0 ? v[static_cast<std::size_t> (i)] : 0.0; };
    for (std::size_t t = 0; t < in.size(); ++t)
    {
        const double z = w[1] * w[0] * in[t] + w[2] + w[3] * in[t];
        acc.push_back (z > 0 ? z : 0.1 * z);
        const auto i = static_cast<std::ptrdiff_t> (t);
        const double head = w[6] * at (acc, i - 2) + w[7] * acc[t] + w[8];
        // head_scale is applied before the post-stack head, so it acts ahead of the ReLU and does
        // not scale the final taps or their bias.
        u.push_back (std::max (0.0, w[12] * head));
        const double out = w[9] * at (u, i - 1) + w[10] * u[t] + w[11];
        if (t >= 4)
        {
            EXPECT_NEAR (y[t - 4], out, 1e-6) << "sample " << t - 4;
        }
    }
}

TEST (ModelFile, ReadsMetadataAndAcceptsANewerPatch)
{
    ScratchFolder folder;
    const std::string text = R"({"version":"0.7.9","architecture":"Linear","config":{"receptive_field":1,"bias":false},"weights":[1],
        "sample_rate":44100,"metadata":{"loudness":-18.5,"input_level_dbu":null,"output_level_dbu":7.5,"name":"x"}})";
    const auto model = nam::get_dsp (folder.write ("m.nam", text));
    EXPECT_EQ (model->GetExpectedSampleRate(), 44100.0);
    EXPECT_TRUE (model->HasLoudness());
    EXPECT_DOUBLE_EQ (model->GetLoudness(), -18.5);
    EXPECT_FALSE (model->HasInputLevel());
    EXPECT_THROW (model->GetInputLevel(), std::logic_error);
    EXPECT_DOUBLE_EQ (model->GetOutputLevel(), 7.5);
}

TEST (ModelFile, ProcessingZeroFramesOrBeforeResetIsHarmless)
{
    ScratchFolder folder;
    auto model = nam::get_dsp (folder.write ("m.nam", modelText ("Linear", R"({"receptive_field":1,"bias":true})", { 1.0, 0.5 })));
    float in[4] = { 1, 1, 1, 1 }, out[4] = { 7, 7, 7, 7 };
    float* i[] = { in };
    float* o[] = { out };
    // Before Reset the model writes silence, without even its 0.5 bias, over the 7 left in the
    // buffer.
    model->process (i, o, 4);
    EXPECT_EQ (out[0], 0.0f);
    model->Reset (48000.0, 2);
    model->process (i, o, 0);
    model->process (i, o, 4); // longer than the Reset block: played in pieces
    EXPECT_FLOAT_EQ (out[3], 1.5f);
    model->Reset (48000.0, 0); // a host that does not know its block size yet
    EXPECT_EQ (model->GetMaxBufferSize(), 4096);
    out[1] = 0.0f;
    model->process (i, o, 4);
    EXPECT_FLOAT_EQ (out[1], 1.5f);
}

TEST (SlimmableModels, SizeChangesTheOutputAndFullSizeRestoresIt)
{
    VANDREL_REQUIRE_SHARED_FILE (file, "nam/models/slimmable_wavenet.nam");
    auto model = nam::get_dsp (file);
    auto* slim = dynamic_cast<nam::SlimmableModel*> (model.get());
    ASSERT_NE (slim, nullptr);
    EXPECT_EQ (slim->GetSlimmableSizeBreakpoints(), (std::vector<double> { 1.0 / 3.0, 2.0 / 3.0 }));
    model->Reset (48000.0, 64);
    const auto x = noise (4096, 9);
    const auto full = render (*model, x, { 64 });
    slim->SetSlimmableSize (0.0);
    const auto small = render (*model, x, { 64 });
    // Without this lower bound, a model that ignored the size would pass the restore check below.
    EXPECT_GT (vandrel::test::compare (full, small).maxAbs, 1e-3);
    slim->SetSlimmableSize (1.0);
    const auto again = render (*model, x, { 64 });
    EXPECT_LT (vandrel::test::compare (full, again).maxAbs, 1e-6);
}

TEST (SlimmableModels, ContainerPlaysTheSubmodelForTheSize)
{
    ScratchFolder folder;
    auto linear = [] (double gain) {
        return R"({"version":"0.5.4","architecture":"Linear","config":{"receptive_field":1,"bias":false},"weights":[)" + std::to_string (gain)
               + R"(],"sample_rate":48000})";
    };
    // The first max_value is an exclusive limit: 0.2 plays gain 2, but exactly 0.5 already plays
    // gain 3. The last one, 1.0, isn't reported as a breakpoint. The container states no sample
    // rate itself; the 48000 comes from its submodels.
    const std::string text = R"({"version":"0.7.0","architecture":"SlimmableContainer","weights":[],"config":{"submodels":[
        {"max_value":0.5,"model":)" + linear (2.0) + R"(},{"max_value":1.0,"model":)" + linear (3.0) + "}]}}";
    auto model = nam::get_dsp (folder.write ("c.nam", text));
    EXPECT_EQ (model->GetExpectedSampleRate(), 48000.0);
    auto* slim = dynamic_cast<nam::SlimmableModel*> (model.get());
    ASSERT_NE (slim, nullptr);
    EXPECT_EQ (slim->GetSlimmableSizeBreakpoints(), std::vector<double> { 0.5 });
    model->Reset (48000.0, 8);
    EXPECT_FLOAT_EQ (render (*model, { 1.0f }, { 1 })[0], 3.0f);
    slim->SetSlimmableSize (0.2);
    EXPECT_FLOAT_EQ (render (*model, { 1.0f }, { 1 })[0], 2.0f);
    slim->SetSlimmableSize (0.5);
    EXPECT_FLOAT_EQ (render (*model, { 1.0f }, { 1 })[0], 3.0f);
}
} // namespace
