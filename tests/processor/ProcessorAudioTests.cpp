/*
 * Runs audio through a whole processor and checks the samples that come out: gains, clip, channel
 * layouts, model swaps, long blocks and the tuner mute. Loading has steps that the tests must keep
 * in order: setModelFile asks for a file, waitForLoads waits for the load, and the next processed
 * block puts the result to use, so the status is read after that block. The models are mostly
 * plain gains, so the expected output can be worked out by hand. Buffers are processed in place,
 * so a test that needs its input afterwards keeps a copy or builds it again.
 */
#include "tests/processor/ProcessorTestSupport.h"
#include "tests/support/SharedData.h"

#include <cmath>

using namespace vandrel::test;

namespace
{
// The length comes from a alone, so b needs at least as many samples. A NaN difference fails the
// comparison inside std::max and leaves the result as it was, so finite samples need a check of
// their own, as in RealModelIsHeard.
float maxAbsDifference (const juce::AudioBuffer<float>& a, int channelA, const juce::AudioBuffer<float>& b, int channelB)
{
    float worst = 0.0f;
    for (int i = 0; i < a.getNumSamples(); ++i)
        worst = std::max (worst, std::abs (a.getSample (channelA, i) - b.getSample (channelB, i)));
    return worst;
}

// Each call starts at phase zero and gives every channel the same samples. Buffers fed one after
// another therefore join smoothly only if each holds whole periods; 512 samples of 440 Hz at 48
// kHz hold about 4.7.
juce::AudioBuffer<float> sineBuffer (int numChannels, int numSamples, float amplitude, double hz = 440.0, double rate = 48000.0)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (ch, i, amplitude * (float) std::sin (2.0 * juce::MathConstants<double>::pi * hz * i / rate));
    return buffer;
}

/** Loads a model into a processor (the load happens in the next block), with
    the gate off so that the model's output is heard from the first sample. */
void loadModel (OrbekNAMAudioProcessor& processor, const juce::File& model, int channels = 2)
{
    setNormalisedValue (processor, "noiseGateActive", 0.0f);
    processor.setModelFile (model);
    EXPECT_TRUE (waitForLoads (processor));
    // This silent block is what puts the finished load to use; the status check below depends on
    // it.
    auto warm = constantBuffer (channels, 16, 0.0f);
    process (processor, warm);
    // A failed ASSERT returns from this helper only, and the calling test goes on.
    ASSERT_EQ (processor.getAssetStatus (OrbekNAMAudioProcessor::AssetKind::model).loaded, model);
}
} // namespace

TEST (ProcessorAudio, WithoutModelOnlyGainsAndClipApply)
{
    auto processor = makeProcessor (2, 2);
    auto buffer = sineBuffer (2, 512, 0.5f);
    // Both values lie outside the clip range, so they must come back as 2.0 and -2.0, while the
    // rest of the sine must come back bit for bit.
    buffer.setSample (0, 10, 3.0f);
    buffer.setSample (1, 11, -7.0f);
    const auto original = buffer;
    process (*processor, buffer);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 512; ++i)
            EXPECT_EQ (buffer.getSample (ch, i), juce::jlimit (-2.0f, 2.0f, original.getSample (ch, i)));
}

TEST (ProcessorAudio, InputGainRampsOverOneBlockThenHolds)
{
    auto processor = makeProcessor (1, 1);
    auto first = constantBuffer (1, 512, 0.25f);
    process (*processor, first);
    // This block runs at unity gain, which gives the ramp below a known starting point.
    EXPECT_FLOAT_EQ (first.getSample (0, 511), 0.25f);

    setPlainValue (*processor, "input", 6.0f);
    // 6 dB as a factor is 10^(6/20) = 10^0.3, about 1.9953.
    const float target = std::pow (10.0f, 0.3f);
    auto second = constantBuffer (1, 512, 0.25f);
    process (*processor, second);
    EXPECT_FLOAT_EQ (second.getSample (0, 0), 0.25f);
    // Sample i has the gain 1 + i * (target - 1) / 512. At 256 that is about 1.4976, so 0.25
    // becomes 0.3744; sample 511 is still one step short of the target.
    EXPECT_NEAR (second.getSample (0, 256), 0.25f * (1.0f + 256.0f * (target - 1.0f) / 512.0f), 2e-5f);
    EXPECT_NEAR (second.getSample (0, 511), 0.25f * (1.0f + 511.0f * (target - 1.0f) / 512.0f), 2e-5f);

    auto third = constantBuffer (1, 512, 0.25f);
    process (*processor, third);
    for (int i = 0; i < 512; i += 97)
        EXPECT_NEAR (third.getSample (0, i), 0.25f * 1.9953f, 1e-4f);
}

TEST (ProcessorAudio, MonoModelOnStereoOutputGivesTheSameSignalOnBothChannels)
{
    TemporaryFolder temp;
    for (const bool eqOn : { false, true })
        for (const bool gateOn : { false, true })
        {
            SCOPED_TRACE (juce::String ("eq ") + (eqOn ? "on" : "off") + ", gate " + (gateOn ? "on" : "off"));
            auto processor = makeProcessor (2, 2);
            loadModel (*processor, writeGainModel (temp.file ("half.nam"), 0.5f));
            setNormalisedValue (*processor, "eqActive", eqOn ? 1.0f : 0.0f);
            setNormalisedValue (*processor, "noiseGateActive", gateOn ? 1.0f : 0.0f);
            // The boost is set in all four runs but must have no effect while the EQ is off, as
            // the plain gain expected below shows.
            setPlainValue (*processor, "bass", 9.0f);

            auto buffer = sineBuffer (2, 512, 0.4f);
            for (int i = 0; i < 512; ++i)
                buffer.setSample (1, i, 0.9f); // the right input never reaches the mono model
            process (*processor, buffer);
            EXPECT_EQ (maxAbsDifference (buffer, 0, buffer, 1), 0.0f);
            if (! eqOn && ! gateOn)
            {
                // With both stages off the level is known: 0.4 times the model's 0.5 gives an
                // amplitude of 0.2.
                EXPECT_NEAR (buffer.getSample (0, 100), 0.2f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 440.0 * 100 / 48000.0), 1e-6f);
            }
        }
}

TEST (ProcessorAudio, OutputOnlyChannelNeverCarriesGarbage)
{
    TemporaryFolder temp;
    for (const bool withModel : { false, true })
    {
        SCOPED_TRACE (withModel ? "model" : "no model");
        auto processor = makeProcessor (1, 2);
        if (withModel)
            loadModel (*processor, writeGainModel (temp.file ("unity.nam"), 1.0f));
        auto buffer = sineBuffer (2, 256, 0.3f);
        for (int i = 0; i < 256; ++i)
            buffer.setSample (1, i, 12345.0f); // what a host may leave in an output-only channel
        process (*processor, buffer);
        EXPECT_EQ (maxAbsDifference (buffer, 0, buffer, 1), 0.0f);
        // Equal channels could still both hold garbage, so the level is bounded too: 12345 clipped
        // to 2.0 would be far above 0.3.
        EXPECT_LE (buffer.getMagnitude (1, 0, 256), 0.3f + 1e-6f);
    }
}

TEST (ProcessorAudio, FailedModelRequestKeepsPlayingAndIsNotRetriedUntilAskedAgain)
{
    TemporaryFolder temp;
    auto processor = makeProcessor (1, 1);
    const auto good = writeGainModel (temp.file ("good.nam"), 0.5f);
    loadModel (*processor, good, 1);

    const auto broken = temp.file ("broken.nam");
    broken.replaceWithText ("{ not a model");
    processor->setModelFile (broken);
    EXPECT_TRUE (waitForLoads (*processor));
    auto buffer = constantBuffer (1, 64, 0.4f);
    process (*processor, buffer);
    EXPECT_EQ (processor->getAssetStatus (OrbekNAMAudioProcessor::AssetKind::model).loaded, good);
    // 0.4 * 0.5 = 0.2 shows that the earlier model still shapes the sound and isn't merely named
    // in the status.
    EXPECT_FLOAT_EQ (buffer.getSample (0, 10), 0.2f);

    // Fixing the file alone does nothing: the audio thread doesn't poll files.
    writeGainModel (broken, 0.25f);
    process (*processor, buffer);
    EXPECT_EQ (processor->getAssetStatus (OrbekNAMAudioProcessor::AssetKind::model).loaded, good);

    // Asking again loads it.
    processor->setModelFile (broken);
    EXPECT_TRUE (waitForLoads (*processor));
    auto again = constantBuffer (1, 64, 0.4f);
    process (*processor, again);
    EXPECT_EQ (processor->getAssetStatus (OrbekNAMAudioProcessor::AssetKind::model).loaded, broken);
    // 0.4 * 0.25 = 0.1, the gain written into the repaired file.
    EXPECT_FLOAT_EQ (again.getSample (0, 10), 0.1f);

    // A missing file is ignored the same way.
    processor->setModelFile (temp.file ("missing.nam"));
    EXPECT_TRUE (waitForLoads (*processor));
    process (*processor, again);
    EXPECT_EQ (processor->getAssetStatus (OrbekNAMAudioProcessor::AssetKind::model).loaded, broken);
}

TEST (ProcessorAudio, ModelWithMoreChannelsThanTheChainFeedsIsRefused)
{
    TemporaryFolder temp;
    auto processor = makeProcessor (2, 2);
    const auto mono = writeGainModel (temp.file ("mono.nam"), 0.5f);
    loadModel (*processor, mono);

    for (const auto& [in, out] : { std::pair { 2, 2 }, std::pair { 1, 2 }, std::pair { 2, 1 } })
    {
        processor->setModelFile (writeGainModel (temp.file ("multi" + juce::String (in) + juce::String (out) + ".nam"), 1.0f, in, out));
        EXPECT_TRUE (waitForLoads (*processor));
        auto buffer = constantBuffer (2, 64, 0.4f);
        process (*processor, buffer);
        EXPECT_EQ (processor->getAssetStatus (OrbekNAMAudioProcessor::AssetKind::model).loaded, mono) << in << " in, " << out << " out";
        // The refused models have a gain of 1 and would give 0.4, so 0.2 can be told apart as the
        // mono model's output.
        EXPECT_FLOAT_EQ (buffer.getSample (1, 5), 0.2f);
    }
}

TEST (ProcessorAudio, HostBlockLongerThanPreparedIsProcessedInPieces)
{
    TemporaryFolder temp;
    auto processor = makeProcessor (1, 2, 48000.0, 64);
    loadModel (*processor, writeGainModel (temp.file ("half.nam"), 0.5f));
    setNormalisedValue (*processor, "eqActive", 1.0f);

    // The reference gets the same settings in the same order, so that both processors enter the
    // comparison with equal filter state.
    auto reference = makeProcessor (1, 2, 48000.0, 64);
    loadModel (*reference, writeGainModel (temp.file ("half2.nam"), 0.5f));
    setNormalisedValue (*reference, "eqActive", 1.0f);

    // 1000 samples make 15 pieces of 64 and a last one of 40, so the short remainder is covered as
    // well.
    auto longBlock = sineBuffer (2, 1000, 0.5f);
    process (*processor, longBlock);

    auto expected = sineBuffer (2, 1000, 0.5f);
    for (int start = 0; start < 1000; start += 64)
    {
        const int n = std::min (64, 1000 - start);
        // This buffer refers to the memory of expected instead of copying it, so each processed
        // piece lands in its place there.
        juce::AudioBuffer<float> piece (expected.getArrayOfWritePointers(), 2, start, n);
        process (*reference, piece);
    }
    EXPECT_EQ (maxAbsDifference (longBlock, 0, expected, 0), 0.0f);
    EXPECT_EQ (maxAbsDifference (longBlock, 1, expected, 1), 0.0f);
}

TEST (ProcessorAudio, TunerMuteFadesOutOverOneBlockAndBackIn)
{
    auto processor = makeProcessor (1, 1, 48000.0, 128);
    processor->tunerMute = true;
    processor->setTunerEnabled (true);

    // With an input of 1.0 the output is the mute gain itself. Sample i of the fade has 1 - i /
    // 128, so silence is reached only with the next block.
    auto fadeOut = constantBuffer (1, 128, 1.0f);
    process (*processor, fadeOut);
    EXPECT_FLOAT_EQ (fadeOut.getSample (0, 0), 1.0f);
    EXPECT_NEAR (fadeOut.getSample (0, 64), 0.5f, 1e-6f);
    EXPECT_NEAR (fadeOut.getSample (0, 127), 1.0f / 128.0f, 1e-6f);

    auto silent = constantBuffer (1, 128, 1.0f);
    process (*processor, silent);
    EXPECT_EQ (silent.getMagnitude (0, 128), 0.0f);

    // tunerMute stays true; switching the tuner off is enough to bring the sound back, with a gain
    // of i / 128 over one block.
    processor->setTunerEnabled (false);
    auto fadeIn = constantBuffer (1, 128, 1.0f);
    process (*processor, fadeIn);
    EXPECT_FLOAT_EQ (fadeIn.getSample (0, 0), 0.0f);
    EXPECT_NEAR (fadeIn.getSample (0, 64), 0.5f, 1e-6f);

    auto full = constantBuffer (1, 128, 1.0f);
    process (*processor, full);
    EXPECT_FLOAT_EQ (full.getSample (0, 77), 1.0f);
}

TEST (ProcessorAudio, TunerSwitchCountsAsOnFromHalfUp)
{
    for (const auto& [value, on] : { std::pair { 0.49f, false }, std::pair { 0.5f, true }, std::pair { 0.51f, true } })
    {
        SCOPED_TRACE (value);
        auto processor = makeProcessor (1, 1, 48000.0, 512);
        processor->tunerMute = true;
        processor->tunerParameter->setValueNotifyingHost (value);
        juce::AudioBuffer<float> last;
        // Several blocks are needed: the mute takes the first one to fade, so only a later block
        // can be exactly silent, and the tuner gets 6144 samples to work on.
        for (int block = 0; block < 12; ++block)
        {
            last = sineBuffer (1, 512, 0.5f, 220.0);
            process (*processor, last);
        }
        // The analysis is run by hand here, so the result is there to read on the next line.
        processor->tunerDSP.analyse();
        EXPECT_EQ (processor->tunerDSP.getResult().signalPresent, on) << "the tuner is fed only while it is on";
        EXPECT_EQ (last.getMagnitude (0, 0, 512) == 0.0f, on) << "the mute applies only while the tuner is on";
    }
}

TEST (ProcessorAudio, RealModelIsHeard)
{
    VANDREL_REQUIRE_SHARED_FILE (modelPath, "nam/models/wavenet_a1_standard.nam");
    auto processor = makeProcessor (1, 2, 48000.0, 256);
    const juce::File model (modelPath.string());
    loadModel (*processor, model);

    auto dry = sineBuffer (2, 256, 0.3f);
    auto wet = dry;
    // The input is restored each time, since wet holds the previous output. The repeats give the
    // model 2048 samples of signal before its output is judged.
    for (int i = 0; i < 8; ++i)
    {
        wet = dry;
        process (*processor, wet);
    }
    EXPECT_GT (wet.getRMSLevel (0, 0, 256), 0.001f);
    // A level above zero would also pass with the model bypassed; the difference from the dry
    // signal rules that out.
    EXPECT_GT (maxAbsDifference (wet, 0, dry, 0), 0.01f);
    EXPECT_EQ (maxAbsDifference (wet, 0, wet, 1), 0.0f);
    for (int i = 0; i < 256; ++i)
        ASSERT_TRUE (std::isfinite (wet.getSample (0, i)));
}
