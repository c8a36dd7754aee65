// A broken model file must be refused with a message saying what is wrong
// and where; no file, however mangled, may crash, hang or exhaust memory.

#include "nam/ModelLoader.h"
#include "nam/get_dsp.h"
#include "tests/nam/NamTestSupport.h"
#include "tests/support/SharedData.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <functional>
#include <random>

namespace
{
using nlohmann::json;
using vandrel::test::ScratchFolder;

/** A classic one-array WaveNet, channels C and kernel K, with the right
    number of weights. */
json waveNet (int channels = 2, int kernel = 2, std::vector<int> dilations = { 1, 2 })
{
    const int c = channels;
    json layer = { { "input_size", 1 }, { "condition_size", 1 }, { "head_size", 1 }, { "channels", c }, { "kernel_size", kernel },
                   { "dilations", dilations }, { "activation", "Tanh" }, { "gated", false }, { "head_bias", false } };
    // The loader refuses a file whose count is off by one, so this sum has to match its own. With
    // the defaults (c = 2, kernel = 2, two dilations) each dilation takes 8 + 2 + 2 + 4 + 2 = 18
    // values, and the whole file 2 + 2 * 18 + 2 + 1 = 41, the number the messages in the table
    // expect.
    const std::size_t count = static_cast<std::size_t> (c) + dilations.size() * static_cast<std::size_t> (c * c * kernel + c + c + c * c + c)
                              + static_cast<std::size_t> (c) + 1;
    std::vector<double> weights (count);
    // (i * 37) % 19 runs through 0 to 18, so the weights lie between -0.09 and 0.09: small, varied
    // and the same on each run.
    for (std::size_t i = 0; i < count; ++i)
        weights[i] = 0.01 * static_cast<double> ((i * 37) % 19) - 0.09;
    // With one element, plain braces may be read as a copy of the layer itself instead of a list
    // holding it, so json::array says which is meant.
    return { { "version", "0.5.4" }, { "architecture", "WaveNet" }, { "sample_rate", 48000 },
             { "config", { { "layers", json::array ({ layer }) }, { "head", nullptr }, { "head_scale", 0.02 } } }, { "weights", weights } };
}

json lstm()
{
    // 24 + 8 + 4 + 2 + 1 = 39 values, the number the LstmWeightCount case expects in its message.
    // No sample_rate is given, so the sanity test that loads this file also shows that the key may
    // be left out.
    return { { "version", "0.5.4" }, { "architecture", "LSTM" }, { "config", { { "num_layers", 1 }, { "input_size", 1 }, { "hidden_size", 2 } } },
             { "weights", std::vector<double> (4 * 2 * 3 + 4 * 2 + 2 * 2 + 2 + 1, 0.1) } };
}

struct BadFile
{
    const char* name;
    // A function and not a string, so that large texts, such as 100000 nested brackets or 131073
    // weights, are built only in the test that needs them.
    std::function<std::string()> text;
    const char* message; // must appear in what()
};

std::string edited (json j, const std::function<void (json&)>& edit)
{
    // The document is taken by value, so an edit changes a copy and the next case starts from a
    // whole file.
    edit (j);
    return j.dump();
}

std::function<std::string()> withWaveNet (std::function<void (json&)> edit)
{
    // The edit is copied into the returned function, which runs long after this call has ended.
    return [edit] { return edited (waveNet(), edit); };
}

std::function<std::string()> text (const char* t)
{
    return [t] { return std::string (t); };
}

// Where a case edits waveNet or lstm, the rest of the file stays as it was, so the expected
// message points at that edit. Some rows also settle how far the loader must get:
// LargeChannelsFewWeights has 65536 channels, the highest number allowed, and must reach the
// count, 2 * (3 * 65536 * 65536 + 3 * 65536) + 2 * 65536 + 1 = 25770328065.
const std::vector<BadFile>& badFiles()
{
    // Some sizes are chosen to meet one limit and not another. With kernel 2, RunawayPrewarm needs
    // 1 + 4 * 1048576 = 4194305 samples. PrewarmTooMuchWork needs only 1 + 65536 + 32768 = 98305,
    // below the 131072 allowed, so it is the work and not the length that is refused.
    // LinearTooLong carries all its 131073 weights, so the count is right and only the length is
    // one too many. The static is built once, at the first call, and references to it stay valid.
    static const std::vector<BadFile> files {
        { "NotJson", text ("this is not a model"), "not a valid JSON file" },
        { "TruncatedJson", text (R"({"version":"0.5.4","architecture":)"), "not a valid JSON file" },
        { "JsonArray", text ("[1, 2, 3]"), "must be a JSON object" },
        { "DeeplyNested", [] { return R"({"version":"0.5.4","architecture":"WaveNet","config":{"layers":)" + std::string (100000, '[')
                                      + std::string (100000, ']') + R"(},"weights":[]})"; },
          "config.layers[0]: must be an object, found array" },
        { "MissingVersion", withWaveNet ([] (json& j) { j.erase ("version"); }), "version: missing" },
        { "MissingArchitecture", withWaveNet ([] (json& j) { j.erase ("architecture"); }), "architecture: missing" },
        { "MissingConfig", withWaveNet ([] (json& j) { j.erase ("config"); }), "config: missing" },
        { "MissingWeights", withWaveNet ([] (json& j) { j.erase ("weights"); }), "weights: missing" },
        { "MissingLayers", withWaveNet ([] (json& j) { j["config"].erase ("layers"); }), "config.layers: missing" },
        { "MissingDilations", withWaveNet ([] (json& j) { j["config"]["layers"][0].erase ("dilations"); }), "config.layers[0].dilations: missing" },
        { "MissingHead", withWaveNet ([] (json& j) { j["config"]["layers"][0].erase ("head_size"); }), "config.layers[0].head: missing" },
        { "VersionNotString", withWaveNet ([] (json& j) { j["version"] = 5; }), "version: must be a string" },
        { "ConfigNotObject", withWaveNet ([] (json& j) { j["config"] = json::array(); }), "config: must be an object" },
        { "WeightsNotArray", withWaveNet ([] (json& j) { j["weights"] = "1,2,3"; }), "weights: must be an array" },
        { "WeightNotNumber", withWaveNet ([] (json& j) { j["weights"][3] = "x"; }), "weights[3]: must be a number" },
        { "WeightBeyondFloat", withWaveNet ([] (json& j) { j["weights"][2] = 1e300; }), "weights[2]: 1e+300 does not fit a 32-bit float" },
        { "ChannelsAsString", withWaveNet ([] (json& j) { j["config"]["layers"][0]["channels"] = "2"; }), "config.layers[0].channels: must be a positive integer" },
        { "GatedNotBool", withWaveNet ([] (json& j) { j["config"]["layers"][0]["gated"] = 1; }), "config.layers[0].gated: must be true or false" },
        { "OneWeightShort", withWaveNet ([] (json& j) { j["weights"].erase (j["weights"].size() - 1); }), "weights: expected 41 values, found 40" },
        { "OneWeightOver", withWaveNet ([] (json& j) { j["weights"].push_back (0.5); }), "weights: expected 41 values, found 42" },
        { "NegativeChannels", withWaveNet ([] (json& j) { j["config"]["layers"][0]["channels"] = -4; }), "config.layers[0].channels: must be a positive integer" },
        { "ZeroChannels", withWaveNet ([] (json& j) { j["config"]["layers"][0]["channels"] = 0; }), "config.layers[0].channels: must be a positive integer" },
        { "FractionalChannels", withWaveNet ([] (json& j) { j["config"]["layers"][0]["channels"] = 2.5; }), "config.layers[0].channels: must be a positive integer" },
        { "HugeChannels", withWaveNet ([] (json& j) { j["config"]["layers"][0]["channels"] = 4000000000LL; }), "config.layers[0].channels: must be at most 65536" },
        { "LargeChannelsFewWeights", withWaveNet ([] (json& j) { j["config"]["layers"][0]["channels"] = 65536; }), "weights: expected 25770328065 values, found 41" },
        { "ZeroDilation", withWaveNet ([] (json& j) { j["config"]["layers"][0]["dilations"][1] = 0; }), "config.layers[0].dilations[1]: must be a positive integer" },
        { "HugeDilations", [] { return waveNet (1, 3, { 1 << 20, 1 << 20, 1 << 20 }).dump(); }, "MB of history" },
        { "RunawayPrewarm", [] { return waveNet (1, 2, { 1 << 20, 1 << 20, 1 << 20, 1 << 20 }).dump(); },
          ": its receptive field of 4194305 samples is longer than 131072" },
        { "PrewarmTooMuchWork", [] { return waveNet (32, 2, { 65536, 32768 }).dump(); }, "million multiply-adds" },
        { "LinearTooLong", [] { return edited (json::parse (R"({"version":"0.5.4","architecture":"Linear","config":{"receptive_field":131073,"bias":false}})"),
                                               [] (json& j) { j["weights"] = std::vector<double> (131073, 0.0); }); },
          "config.receptive_field: must be at most 131072" },
        { "ZeroKernel", withWaveNet ([] (json& j) { j["config"]["layers"][0]["kernel_size"] = 0; }), "config.layers[0].kernel_size: must be a positive integer" },
        { "BothKernelKeys", withWaveNet ([] (json& j) { j["config"]["layers"][0]["kernel_sizes"] = { 2, 2 }; }), "give kernel_size or kernel_sizes, not both" },
        { "UnknownActivation", withWaveNet ([] (json& j) { j["config"]["layers"][0]["activation"] = "Tanhh"; }), "config.layers[0].activation: unknown activation \"Tanhh\"" },
        { "UnknownActivationObject", withWaveNet ([] (json& j) { j["config"]["layers"][0]["activation"] = { { "type", "Swish" } }; }), "config.layers[0].activation.type: unknown activation \"Swish\"" },
        { "PReLUSlopeCount", withWaveNet ([] (json& j) { j["config"]["layers"][0]["activation"] = { { "type", "PReLU" }, { "negative_slopes", { 0.1, 0.2, 0.3 } } }; }), "PReLU needs 2 negative_slopes" },
        { "UnknownGating", withWaveNet ([] (json& j) { j["config"]["layers"][0]["gating_mode"] = "sometimes"; }), "unknown gating mode \"sometimes\"" },
        { "VersionTooOld", withWaveNet ([] (json& j) { j["version"] = "0.4.9"; }), "version: file version 0.4.9 is older than 0.5.0" },
        { "VersionTooNew", withWaveNet ([] (json& j) { j["version"] = "0.8.0"; }), "version: file version 0.8.0 is newer than 0.7.x" },
        { "VersionMajorTooNew", withWaveNet ([] (json& j) { j["version"] = "1.0.0"; }), "is newer than 0.7.x" },
        { "VersionMalformed", withWaveNet ([] (json& j) { j["version"] = "0.6"; }), "\"0.6\" is not a version of the form major.minor.patch" },
        { "VersionWithSuffix", withWaveNet ([] (json& j) { j["version"] = "0.6.0-beta"; }), "is not a version of the form" },
        { "UnknownArchitecture", withWaveNet ([] (json& j) { j["architecture"] = "Transformer"; }), "architecture: unknown architecture \"Transformer\"" },
        { "NegativeSampleRate", withWaveNet ([] (json& j) { j["sample_rate"] = -48000; }), "sample_rate: must be a rate in Hz" },
        { "ConditionDspOtherRate", withWaveNet ([] (json& j) {
              json inner = waveNet();
              inner["sample_rate"] = 44100;
              inner["config"]["layers"][0]["head_size"] = 1;
              j["config"]["condition_dsp"] = inner;
          }), "config.condition_dsp: its sample_rate (44100.000000) differs from the model's (48000.000000)" },
        { "ConditionDspBroken", withWaveNet ([] (json& j) {
              json inner = waveNet();
              // 41 weights less one gives the 40 in the message, whose path shows that an inner
              // model's errors are reported by where it stands in the outer file.
              inner["weights"].erase (0);
              j["config"]["condition_dsp"] = inner;
          }), "config.condition_dsp.weights: expected 41 values, found 40" },
        { "SecondArrayMismatch", withWaveNet ([] (json& j) {
              json second = j["config"]["layers"][0];
              second["input_size"] = 3;
              // The weights are still those of a single array, so the count is wrong as well. The
              // expected message requires the link between the arrays to be checked first: the
              // second array's input must be the first one's 2 channels, not 3.
              j["config"]["layers"].push_back (second);
          }), "config.layers[1].input_size: must equal the previous array's channels (2)" },
        { "LstmWeightCount", [] { return edited (lstm(), [] (json& j) { j["weights"].push_back (1.0); }); }, "weights: expected 39 values, found 40" },
        { "LstmZeroHidden", [] { return edited (lstm(), [] (json& j) { j["config"]["hidden_size"] = 0; }); }, "config.hidden_size: must be a positive integer" },
        { "ConvNetZeroDilation", text (R"({"version":"0.5.4","architecture":"ConvNet","config":{"channels":1,"dilations":[1,0],"batchnorm":false,"activation":"Tanh"},"weights":[]})"),
          "config.dilations[1]: must be a positive integer" },
        { "LinearZeroLength", text (R"({"version":"0.5.4","architecture":"Linear","config":{"receptive_field":0,"bias":false},"weights":[]})"),
          "config.receptive_field: must be a positive integer" },
        { "ContainerUnsorted", text (R"({"version":"0.7.0","architecture":"SlimmableContainer","weights":[],"config":{"submodels":[
              {"max_value":1.0,"model":{"version":"0.5.4","architecture":"Linear","config":{"receptive_field":1,"bias":false},"weights":[1]}},
              {"max_value":0.5,"model":{"version":"0.5.4","architecture":"Linear","config":{"receptive_field":1,"bias":false},"weights":[1]}}]}})"),
          "config.submodels[1].max_value: must be greater than the previous submodel's" },
        { "SlimmableUnknownMethod", withWaveNet ([] (json& j) { j["config"]["layers"][0]["slimmable"] = { { "method", "prune" } }; }), "unknown slimming method \"prune\"" },
    };
    return files;
}

void PrintTo (const BadFile& f, std::ostream* os)
{
    *os << f.name;
}

class BadModelFile : public ::testing::TestWithParam<BadFile>
{
};

TEST_P (BadModelFile, IsRefusedWithAClearMessage)
{
    ScratchFolder folder;
    const auto file = folder.write ("bad.nam", GetParam().text());
    try
    {
        nam::get_dsp (file);
        // FAIL records the failure and returns; it does not throw, so the catch below can't take
        // it for the refusal.
        FAIL() << "loaded a broken file";
    }
    catch (const std::exception& e)
    {
        // Only a part of the text is compared, so the loader may put the file's name or more
        // detail around it. An exception of another type is not caught here and fails the test
        // through gtest.
        EXPECT_NE (std::string (e.what()).find (GetParam().message), std::string::npos) << "message was: " << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P (Table, BadModelFile, ::testing::ValuesIn (badFiles()),
                          [] (const ::testing::TestParamInfo<BadFile>& info) { return std::string (info.param.name); });

// If waveNet or lstm were refused as they are, cases in the table could pass or fail for a reason
// other than their edit.
TEST (BadModelFileSanity, TheUneditedFilesLoad)
{
    ScratchFolder folder;
    for (const json& j : { waveNet(), lstm() })
    {
        SCOPED_TRACE (j["architecture"].get<std::string>());
        auto model = nam::get_dsp (folder.write ("good.nam", j.dump()));
        ASSERT_NE (model, nullptr);
        EXPECT_EQ (model->NumInputChannels(), 1);
        EXPECT_EQ (model->NumOutputChannels(), 1);
        model->Reset (48000.0, 32);

        // It plays: a finite output that follows the input.
        std::vector<float> in (32), out (32, std::nanf (""));
        for (std::size_t i = 0; i < in.size(); ++i)
            in[i] = 0.5f * std::sin (0.3f * static_cast<float> (i));
        float* ins[] = { in.data() };
        float* outs[] = { out.data() };
        model->process (ins, outs, 32);
        float energy = 0.0f;
        for (float v : out)
        {
            // The output starts as NaN, so a frame the model left unwritten is caught here as well
            // as a value that grew without bound.
            ASSERT_TRUE (std::isfinite (v));
            energy += v * v;
        }
        // A model that gives only zeros would be finite too, so the sum of squares has to be above
        // zero.
        EXPECT_GT (energy, 0.0f);
    }
}

TEST (BadModelFileSanity, ALargeLstmLoadsWithAPrewarmWithinTheBudget)
{
    // Two layers of 64 at 48 kHz: half a second of prewarm would be over a
    // billion multiply-adds. The model is kept; its prewarm is made shorter.
    const int h = 64;
    // The first layer has 4 * 64 * 65 + 384 = 17024 values, the second 4 * 64 * 128 + 384 = 33152,
    // as its input is the first one's 64 outputs, and 65 follow at the end: 50241. Half a second
    // is 24000 samples, so it would cost 24000 * 50241, about 1.2 billion.
    const long weights = (4L * h * (1 + h) + 6L * h) + (4L * h * (h + h) + 6L * h) + h + 1;
    const json big = { { "version", "0.5.4" }, { "architecture", "LSTM" }, { "sample_rate", 48000.0 },
                       { "config", { { "num_layers", 2 }, { "input_size", 1 }, { "hidden_size", h } } },
                       { "weights", std::vector<double> (static_cast<std::size_t> (weights), 0.01) } };
    ScratchFolder folder;
    auto model = nam::get_dsp (folder.write ("big-lstm.nam", big.dump()));
    ASSERT_NE (model, nullptr);
    EXPECT_LT (model->GetPrewarmSamples(), 24000);
    EXPECT_GE (model->GetPrewarmSamples(), 1);
    // Weights times samples is taken as the work. Both factors are widened first, since the
    // product may be too large for a 32-bit integer.
    EXPECT_LE (static_cast<unsigned long long> (model->GetPrewarmSamples()) * static_cast<unsigned long long> (weights),
               nam::maxPrewarmWork);
    model->Reset (48000.0, 64);

    // At an absurd rate half a second is longer than any prewarm may be.
    auto fast = nam::get_dsp (folder.write ("fast-lstm.nam", edited (lstm(), [] (json& j) { j["sample_rate"] = 600000; })));
    // Half a second at 600000 Hz would be 300000 samples. With 39 weights that is 11.7 million in
    // work, little beside the model above, so it is the length that is put to the test.
    EXPECT_LE (fast->GetPrewarmSamples(), nam::maxPrewarmSamples);
}

TEST (BadModelFileSanity, MissingFileIsNamed)
{
    try
    {
        nam::get_dsp ("/nonexistent/amp.nam");
        FAIL();
    }
    catch (const std::exception& e)
    {
        EXPECT_NE (std::string (e.what()).find ("/nonexistent/amp.nam: no such model file"), std::string::npos) << e.what();
    }
}

// Cut or corrupt a real file at many places: each result must load (and then
// play) or throw a std::exception; the sanitizer build checks the rest.
class DamagedModelFile : public ::testing::TestWithParam<std::string>
{
};

TEST_P (DamagedModelFile, LoadsOrThrows)
{
    VANDREL_REQUIRE_SHARED_FILE (source, "nam/models/" + GetParam() + ".nam");
    std::string original;
    {
        std::ifstream in (source, std::ios::binary);
        original.assign ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char>());
    }
    ScratchFolder folder;
    // A fixed seed gives the same damage on each run, so the position in a failure message can be
    // tried again.
    std::mt19937 rng (12345);
    // The file must not be empty: head - 1 and size - 1 below would wrap round.
    const std::size_t size = original.size();
    // Structure lives in the first few kilobytes; weights fill the rest.
    const std::size_t head = std::min<std::size_t> (size, 6000);
    std::vector<std::size_t> positions;
    // 240 positions in the head and 80 over the whole file make 320. Every second one becomes a
    // cut, the others an overwritten byte.
    for (int i = 0; i < 240; ++i)
        positions.push_back (std::uniform_int_distribution<std::size_t> (0, head - 1) (rng));
    for (int i = 0; i < 80; ++i)
        positions.push_back (std::uniform_int_distribution<std::size_t> (0, size - 1) (rng));
    // Characters that mean something in JSON or in a number. Only odd n are used as an index, and
    // as there are 15 characters, an odd number, they still reach each of them in turn; with an
    // even number half would be left out.
    const std::string replacements = "}]{[\",:9-0e.1 n";
    int loaded = 0, refused = 0;
    float in[16] = {}, out[16] = {};
    for (std::size_t n = 0; n < positions.size(); ++n)
    {
        const std::size_t at = positions[n];
        std::string damaged = n % 2 == 0 ? original.substr (0, at) : original;
        if (n % 2 == 1)
            damaged[at] = replacements[n % replacements.size()];
        const auto file = folder.write ("damaged.nam", damaged);
        // A cut that removed only trailing white space leaves a whole file.
        const bool wholeFile = n % 2 == 1 || original.find_first_not_of (" \t\r\n", at) == std::string::npos;
        try
        {
            auto model = nam::get_dsp (file);
            ASSERT_NE (model, nullptr) << "position " << at;
            // An overwritten byte may leave a loadable file, for example with a changed digit in a
            // weight, so wholeFile is always true for odd n. A cut in mid-file loses at least the
            // closing bracket and must be refused.
            EXPECT_TRUE (wholeFile) << "a file cut at " << at << " of " << size << " loaded";
            model->Reset (48000.0, 16);
            // Every input channel reads the same 16 zeros, while each output channel has a buffer
            // of its own to write.
            std::vector<float*> ins (static_cast<std::size_t> (model->NumInputChannels()), in);
            std::vector<std::vector<float>> outs (static_cast<std::size_t> (model->NumOutputChannels()), std::vector<float> (16));
            std::vector<float*> outPtrs;
            for (auto& o : outs)
                outPtrs.push_back (o.data());
            model->process (ins.data(), outPtrs.data(), 16);
            ++loaded;
        }
        catch (const std::exception& e)
        {
            EXPECT_GT (std::string (e.what()).size(), 5u);
            ++refused;
        }
        catch (...)
        {
            ADD_FAILURE() << "position " << at << ": something other than a std::exception was thrown";
        }
    }
    (void) out;
    RecordProperty ("loaded", loaded);
    RecordProperty ("refused", refused);
    EXPECT_GT (refused, 0);
    EXPECT_GT (loaded, 0) << "no damage that leaves a loadable file was tried";
}

INSTANTIATE_TEST_SUITE_P (SharedModels, DamagedModelFile,
                          ::testing::Values ("wavenet_a1_standard", "wavenet", "lstm", "wavenet_a2_max", "wavenet_condition_dsp", "slimmable_wavenet"));
} // namespace
