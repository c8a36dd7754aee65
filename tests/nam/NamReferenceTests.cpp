// Every shared model, played over the shared input as the reference renders
// were made, must give the stored output whatever the block size.

#include "nam/Kernels.h"
#include "nam/get_dsp.h"
#include "tests/nam/NamTestSupport.h"
#include "tests/support/SharedData.h"

#include <gtest/gtest.h>

#include <sstream>

namespace
{
using vandrel::test::compare;
using vandrel::test::peak;
using vandrel::test::readWav;
using vandrel::test::render;

// Each name is both the stem of the model file and the prefix of its stored "__output.wav", so a
// new entry needs both files. It also goes into the test name, which allows only letters, digits
// and underscores.
const char* const models[] = { "wavenet_a1_standard", "wavenet", "lstm", "wavenet_a2_max", "wavenet_condition_dsp", "slimmable_wavenet" };

struct Case
{
    std::string model;
    std::vector<int> blocks; // cycled; the largest is the Reset size
    nam::Isa isa;
};

void PrintTo (const Case& c, std::ostream* os)
{
    *os << c.model << " in blocks of";
    for (int b : c.blocks)
        *os << " " << b;
}

// Names must differ within the suite. The same model and block appear under more than one path, so
// the suffix keeps "lstm_64_best" apart from "lstm_64_baseline".
std::string caseName (const ::testing::TestParamInfo<Case>& info)
{
    std::string name = info.param.model;
    for (int b : info.param.blocks)
        name += "_" + std::to_string (b);
    // The best path is tested first: where baseline is itself the best, its cases end in "_best".
    // The last branch can only be avx2, since cases() adds no other path.
    if (info.param.isa == isa::bestIsa())
        name += "_best";
    else if (info.param.isa == nam::Isa::baseline)
        name += "_baseline";
    else
        name += "_avx2";
    return name;
}

// Each model gets four cases on the best path, plus one on baseline and one on avx2 where those
// are narrower: six with avx512 as the best, four with baseline.
std::vector<Case> cases()
{
    const nam::Isa best = isa::bestIsa();
    std::vector<Case> all;
    for (const char* m : models)
    {
        for (int block : { 64, 512, 37 })
            all.push_back ({ m, { block }, best });
        // Sizes change from call to call, down to one frame, while Reset is given 512.
        all.push_back ({ m, { 1, 37, 512, 5, 64, 200, 2 }, best });
        // The narrower paths still serve machines on which calibration finds
        // them faster; where one is the best, the cases above cover it.
        if (best != nam::Isa::baseline)
            all.push_back ({ m, { 64 }, nam::Isa::baseline });
        if (best == nam::Isa::avx512)
            all.push_back ({ m, { 64 }, nam::Isa::avx2 });
    }
    return all;
}

class ReferenceRender : public ::testing::TestWithParam<Case>
{
protected:
    // The active path outlives the test that set it, so it is put back even when an assertion ends
    // the test early.
    void TearDown() override { nam::setActiveIsa (isa::bestIsa()); }
};

TEST_P (ReferenceRender, MatchesStoredOutput)
{
    const Case& c = GetParam();
    VANDREL_REQUIRE_SHARED_FILE (modelFile, "nam/models/" + c.model + ".nam");
    VANDREL_REQUIRE_SHARED_FILE (inputFile, "nam/reference/input.wav");
    VANDREL_REQUIRE_SHARED_FILE (outputFile, "nam/reference/" + c.model + "__output.wav");

    // Set before loading, so building, Reset and rendering all run with this path active.
    nam::setActiveIsa (c.isa);
    const auto model = nam::get_dsp (modelFile);
    const std::vector<float> input = readWav (inputFile);
    const std::vector<float> expected = readWav (outputFile);
    ASSERT_EQ (input.size(), expected.size());

    model->Reset (48000.0, *std::max_element (c.blocks.begin(), c.blocks.end()));
    const std::vector<float> actual = render (*model, input, c.blocks);
    const auto d = compare (actual, expected);
    // The tolerance grows with peaks above 1 but never shrinks below them: a peak of 0.5 allows
    // 1e-5, a peak of 3 allows 3e-5.
    const double tolerance = 1e-5 * std::max (1.0, peak (expected));
    EXPECT_LE (d.maxAbs, tolerance) << "largest difference at sample " << d.at << ": got " << actual[d.at] << ", expected " << expected[d.at];
    std::ostringstream text;
    // Fixed notation with six decimals would record a difference of 1e-7 as zero.
    text << std::scientific << d.maxAbs;
    RecordProperty ("max_abs_difference", text.str());
}

INSTANTIATE_TEST_SUITE_P (SharedModels, ReferenceRender, ::testing::ValuesIn (cases()), caseName);

TEST (ReferenceRender, StandardModelReportsItsShape)
{
    VANDREL_REQUIRE_SHARED_FILE (modelFile, "nam/models/wavenet_a1_standard.nam");
    const auto model = nam::get_dsp (modelFile);
    EXPECT_EQ (model->GetPrewarmSamples(), 4093);
    EXPECT_EQ (model->GetExpectedSampleRate(), -1.0);
    EXPECT_EQ (model->NumInputChannels(), 1);
    EXPECT_EQ (model->NumOutputChannels(), 1);
    EXPECT_FALSE (model->HasLoudness());
}

TEST (ReferenceRender, LstmReportsItsMetadata)
{
    VANDREL_REQUIRE_SHARED_FILE (modelFile, "nam/models/lstm.nam");
    const auto model = nam::get_dsp (modelFile);
    EXPECT_EQ (model->GetExpectedSampleRate(), 48000.0);
    EXPECT_EQ (model->GetPrewarmSamples(), 24000);
    // Asserted, so that the value is read only when the model has one.
    ASSERT_TRUE (model->HasLoudness());
    EXPECT_NEAR (model->GetLoudness(), -37.8406867980957, 1e-9);
    ASSERT_TRUE (model->HasInputLevel());
    EXPECT_DOUBLE_EQ (model->GetInputLevel(), 18.3);
    ASSERT_TRUE (model->HasOutputLevel());
    EXPECT_DOUBLE_EQ (model->GetOutputLevel(), 12.3);
}
} // namespace
