/*
 * Checks the stages around the model by measuring levels: noise gate, tone stack and impulse
 * response. Fixture supplies a processor with a unity gain model already in use and the gate off,
 * so a change in level comes from the stage under test. Tone and gate tests compare the RMS of a
 * settled sine with amplitude / sqrt 2, and most of them switch the impulse response off first.
 * Impulse response tests ask for a file, wait for the load, then process a block before reading
 * the status or the response, because that block takes the load over.
 */
#include "tests/processor/ProcessorTestSupport.h"
#include "tests/support/SharedData.h"

#include <cmath>

using namespace vandrel::test;

namespace
{
constexpr double pi = juce::MathConstants<double>::pi;
// The level a unit impulse response is expected to give: 10^(-18/20), about 0.1259.
constexpr float minus18dB = 0.12589254f;

juce::AudioBuffer<float> sine (int numChannels, int numSamples, float amplitude, double hz, double rate = 48000.0)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (ch, i, amplitude * (float) std::sin (2.0 * pi * hz * i / rate));
    return buffer;
}

/** Frequencies with a whole number of periods in a 512-sample block at 48 kHz,
    so that one block's RMS is exactly amplitude / sqrt 2. */
double wholePeriods (int periods) { return periods * 48000.0 / 512.0; }

/** Feeds `blocks` blocks of a sine through and returns the RMS of the last one. */
float steadyRms (OrbekNAMAudioProcessor& processor, double hz, float amplitude, int blocks = 12, int block = 512)
{
    float rms = 0.0f;
    // The phase runs on from block to block through b * block + i, so filters and the gate see one
    // unbroken sine and can settle. The rate is fixed at 48 kHz, so hz is right only for a
    // processor prepared at that rate.
    for (int b = 0; b < blocks; ++b)
    {
        juce::AudioBuffer<float> buffer (2, block);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < block; ++i)
                buffer.setSample (ch, i, amplitude * (float) std::sin (2.0 * pi * hz * (b * block + i) / 48000.0));
        process (processor, buffer);
        // Only the last block counts, and only its left channel; earlier blocks carry the
        // settling. The result equals amplitude / sqrt 2 only if hz fits whole periods into the
        // block.
        rms = buffer.getRMSLevel (0, 0, block);
    }
    return rms;
}

// Lets the processor take over a finished load or changed settings without sending any signal
// through it.
void runOneBlock (OrbekNAMAudioProcessor& processor, int numChannels = 2, int n = 64)
{
    auto buffer = constantBuffer (numChannels, n, 0.0f);
    process (processor, buffer);
}

/** Raw bytes of a PCM WAV file whose header may lie about its contents. */
juce::MemoryBlock wavBytes (int channels, int rate, int bits, juce::uint32 claimedDataBytes, int actualDataBytes)
{
    juce::MemoryOutputStream out;
    out.write ("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8
    // for the data header make 36, plus the data. It follows the claimed size, so both length
    // fields tell the same story.
    out.writeInt ((int) (36 + claimedDataBytes));
    out.write ("WAVEfmt ", 8);
    out.writeInt (16);
    // Format tag 1 means PCM.
    out.writeShort (1);
    out.writeShort ((short) channels);
    out.writeInt (rate);
    out.writeInt (rate * channels * bits / 8);
    out.writeShort ((short) (channels * bits / 8));
    out.writeShort ((short) bits);
    out.write ("data", 4);
    out.writeInt ((int) claimedDataBytes);
    // Samples are written as 16 bits whatever the header says. The first is 16384 / 32768 = 0.5
    // and the rest are zero, so a reader that gets through has a known first value.
    for (int i = 0; i < actualDataBytes / 2; ++i)
        out.writeShort (i == 0 ? (short) 16384 : (short) 0);
    return out.getMemoryBlock();
}

// Gives each test its own processor, with one input and two outputs, and a folder for its files.
// The EQ and impulse response switches are left alone, so tests that depend on them set them.
struct Fixture
{
    // Declared before the processor, so it is destroyed after it and the files outlast their user.
    TemporaryFolder temp;
    std::unique_ptr<OrbekNAMAudioProcessor> processor;

    explicit Fixture (double rate = 48000.0, int block = 512)
        : processor (makeProcessor (1, 2, rate, block))
    {
        processor->setModelFile (writeGainModel (temp.file ("unity.nam"), 1.0f));
        EXPECT_TRUE (waitForLoads (*processor));
        setNormalisedValue (*processor, "noiseGateActive", 0.0f);
        // Takes the model over, so that tests start with it in the chain.
        runOneBlock (*processor);
    }

    // A single sample of 1.0. The rate is that of the file and may differ from the processor's,
    // which makes the load resample it.
    juce::File unitImpulse (double rate = 48000.0, const juce::String& name = "unit.wav")
    {
        return writeWav (temp.file (name), { { 1.0f } }, rate);
    }
};
} // namespace

TEST (ProcessorChain, GateSwitchSilencesQuietInputOnlyWhenOn)
{
    Fixture f;
    setNormalisedValue (*f.processor, "irActive", 0.0f);
    setPlainValue (*f.processor, "threshold", -20.0f);

    // -40 dBFS is well below the threshold.
    const float quiet = 0.01f;
    EXPECT_NEAR (steadyRms (*f.processor, wholePeriods (2), quiet), quiet / std::sqrt (2.0f), 1e-4f);
    setNormalisedValue (*f.processor, "noiseGateActive", 1.0f);
    // 40 blocks are about 0.43 s, time for the gate to close. The limit is 1e-5, against an RMS of
    // about 0.0071 with the gate off.
    EXPECT_LT (steadyRms (*f.processor, wholePeriods (2), quiet, 40), quiet * 1e-3f);

    // A loud signal passes the open gate unchanged.
    EXPECT_NEAR (steadyRms (*f.processor, wholePeriods (2), 0.5f, 20), 0.5f / std::sqrt (2.0f), 2e-3f);
}

TEST (ProcessorChain, ToneStackFollowsTheSettingsAndItsSwitch)
{
    Fixture f;
    setNormalisedValue (*f.processor, "irActive", 0.0f);
    setPlainValue (*f.processor, "bass", 12.0f);
    const float flat = 0.5f / std::sqrt (2.0f);

    EXPECT_NEAR (steadyRms (*f.processor, wholePeriods (1), 0.5f), flat, 1e-3f); // EQ off: untouched
    setNormalisedValue (*f.processor, "eqActive", 1.0f);
    // 93.75 Hz lies in the range the bass band lifts. The input is halved here because 0.25 raised
    // by 12 dB peaks near 1.0, well below the clip at 2.
    EXPECT_GT (juce::Decibels::gainToDecibels (steadyRms (*f.processor, wholePeriods (1), 0.25f) / (0.25f / std::sqrt (2.0f))), 9.0f);
    // At 9375 Hz the same bass setting must leave the level nearly alone.
    EXPECT_NEAR (juce::Decibels::gainToDecibels (steadyRms (*f.processor, wholePeriods (100), 0.25f) / (0.25f / std::sqrt (2.0f))), 0.0f, 0.5f);
}

TEST (ProcessorChain, ToneChangesMadeWithoutAModelApplyOnceOneLoads)
{
    // Fixture isn't used here because it loads a model at once, and this test needs blocks
    // processed before there is one.
    TemporaryFolder temp;
    auto processor = makeProcessor (1, 2);
    setNormalisedValue (*processor, "noiseGateActive", 0.0f);
    setNormalisedValue (*processor, "eqActive", 1.0f);
    runOneBlock (*processor);
    setPlainValue (*processor, "treble", -15.0f);
    runOneBlock (*processor); // no model: the band is not updated yet

    processor->setModelFile (writeGainModel (temp.file ("unity.nam"), 1.0f));
    EXPECT_TRUE (waitForLoads (*processor));
    // The first block takes the model over and the later ones let the treble band settle. 9375 Hz
    // must then be clearly cut, with -10 dB as a loose limit for the -15 dB setting.
    const float level = steadyRms (*processor, wholePeriods (100), 0.25f);
    EXPECT_LT (juce::Decibels::gainToDecibels (level / (0.25f / std::sqrt (2.0f))), -10.0f);
}

TEST (ProcessorChain, SecondPrepareKeepsFollowingTheSettings)
{
    Fixture f;
    setNormalisedValue (*f.processor, "irActive", 0.0f);
    setNormalisedValue (*f.processor, "eqActive", 1.0f);
    setPlainValue (*f.processor, "middle", -12.0f);
    const float before = steadyRms (*f.processor, wholePeriods (5), 0.25f);
    // Same rate and block size as before, so the level must not move.
    f.processor->prepareToPlay (48000.0, 512);
    const float after = steadyRms (*f.processor, wholePeriods (5), 0.25f);
    EXPECT_NEAR (after, before, 1e-4f);
    // Equal levels alone would also pass if the band worked neither before nor after, so the cut
    // itself is checked at 468.75 Hz, close to the band's centre.
    EXPECT_LT (juce::Decibels::gainToDecibels (after / (0.25f / std::sqrt (2.0f))), -10.0f);
}

TEST (ProcessorChain, MiddleBandBoostsBroadAndCutsNarrow)
{
    // Gains of a peaking biquad at 425 Hz and 48 kHz worked out on their own
    // (cookbook form): Q 0.707 for a boost, 1.5 for a cut. At these
    // frequencies the two Qs differ by 3 dB or more.
    struct Row
    {
        float middle;
        int periods; // whole periods in a 512-sample block
        float expectedDb;
    };
    const Row rows[] = {
        { -12.0f, 2, -1.706f }, { -12.0f, 3, -4.755f }, { -12.0f, 6, -6.825f }, { -12.0f, 9, -2.347f },
        { 12.0f, 2, 4.690f },   { 12.0f, 3, 8.509f },   { 12.0f, 6, 10.017f },  { 12.0f, 9, 5.752f },
    };
    // The rows sit at 187.5, 281.25, 562.5 and 843.75 Hz, on both sides of the centre. A new
    // fixture for each keeps filter state and settings from carrying over.
    for (const auto& row : rows)
    {
        Fixture f;
        setNormalisedValue (*f.processor, "irActive", 0.0f);
        setNormalisedValue (*f.processor, "eqActive", 1.0f);
        setPlainValue (*f.processor, "middle", row.middle);
        // At an amplitude of 0.1 even the strongest boost of about 10 dB peaks near 0.32, so the
        // clip can't bend the measured gain.
        const float rms = steadyRms (*f.processor, wholePeriods (row.periods), 0.1f, 40);
        EXPECT_NEAR (juce::Decibels::gainToDecibels (rms / (0.1f / std::sqrt (2.0f))), row.expectedDb, 0.1f)
            << "middle " << row.middle << " dB at " << wholePeriods (row.periods) << " Hz";
    }
}

TEST (ProcessorChain, UnitImpulseResponseIsMinus18dBAndItsSwitchBypassesIt)
{
    Fixture f;
    f.processor->setImpulseResponseFile (f.unitImpulse());
    EXPECT_TRUE (waitForLoads (*f.processor));
    auto buffer = sine (2, 512, 0.5f, 440.0);
    const auto dry = buffer;
    // This block both takes the response over and is measured, so the new response must apply from
    // its first sample.
    process (*f.processor, buffer);
    ASSERT_EQ (f.processor->getAssetStatus (OrbekNAMAudioProcessor::AssetKind::impulseResponse).loaded, f.temp.file ("unit.wav"));
    for (int i = 0; i < 512; i += 31)
    {
        EXPECT_NEAR (buffer.getSample (0, i), dry.getSample (0, i) * minus18dB, 1e-6f);
        EXPECT_EQ (buffer.getSample (1, i), buffer.getSample (0, i));
    }

    setNormalisedValue (*f.processor, "irActive", 0.0f);
    buffer = dry;
    process (*f.processor, buffer);
    EXPECT_NEAR (buffer.getSample (0, 100), dry.getSample (0, 100), 1e-6f);
}

TEST (ProcessorChain, RealCabinetIsResampledCutAndSurvivesARateChange)
{
    VANDREL_REQUIRE_SHARED_FILE (cabinet, "ir/cabinet-a.wav");
    Fixture f;
    const juce::File file (cabinet.string());
    f.processor->setImpulseResponseFile (file);
    EXPECT_TRUE (waitForLoads (*f.processor));
    runOneBlock (*f.processor);
    ASSERT_EQ (f.processor->getAssetStatus (OrbekNAMAudioProcessor::AssetKind::impulseResponse).loaded, file);
    ASSERT_NE (f.processor->getImpulseResponseWhileStopped(), nullptr);
    // The response is cut to 8192 taps, while the raw sample rate stays that of the file.
    EXPECT_EQ (f.processor->getImpulseResponseWhileStopped()->getTapCount(), 8192u);
    EXPECT_EQ (f.processor->getImpulseResponseWhileStopped()->getRawSampleRate(), 44100.0);

    const float at48k = steadyRms (*f.processor, wholePeriods (5), 0.25f);
    EXPECT_GT (at48k, 1e-4f);

    f.processor->prepareToPlay (96000.0, 512);
    // No wait and no block come between prepareToPlay and this check, so the response must be
    // ready for the new rate when that call returns.
    ASSERT_EQ (f.processor->getAssetStatus (OrbekNAMAudioProcessor::AssetKind::impulseResponse).loaded, file);
    EXPECT_EQ (f.processor->getImpulseResponseWhileStopped()->getSampleRate(), 96000.0);
    // Twice the rate would double the length of an uncut response; the count stays at 8192, so the
    // limit is in taps and not in time.
    EXPECT_EQ (f.processor->getImpulseResponseWhileStopped()->getTapCount(), 8192u);

    auto buffer = sine (2, 512, 0.25f, 440.0);
    process (*f.processor, buffer);
    EXPECT_EQ (buffer.getSample (0, 300), buffer.getSample (1, 300));
}

TEST (ProcessorChain, ImpulseResponseAtTwiceTheRateIsLongerAndHalfAsLoud)
{
    Fixture f (96000.0);
    f.processor->setImpulseResponseFile (f.unitImpulse (48000.0));
    EXPECT_TRUE (waitForLoads (*f.processor));
    runOneBlock (*f.processor);
    ASSERT_NE (f.processor->getImpulseResponseWhileStopped(), nullptr);
    // One sample at 48 kHz becomes two at 96 kHz. Each tap is halved in turn, which keeps the
    // overall level from growing with the number of taps.
    EXPECT_EQ (f.processor->getImpulseResponseWhileStopped()->getTapCount(), 2u);

    // An impulse through the chain: half of -18 dB, then the interpolated
    // sample halfway down to the padding (9/16 of the first).
    auto buffer = constantBuffer (2, 64, 0.0f);
    buffer.setSample (0, 0, 1.0f);
    process (*f.processor, buffer);
    EXPECT_NEAR (buffer.getSample (0, 0), 0.5f * minus18dB, 1e-6f);
    EXPECT_NEAR (buffer.getSample (0, 1), 0.5625f * 0.5f * minus18dB, 1e-6f);
    // Two taps can't reach past sample 1, so the rest must be exactly zero.
    EXPECT_EQ (buffer.getMagnitude (0, 2, 62), 0.0f);
    EXPECT_NEAR (buffer.getSample (1, 0), 0.5f * minus18dB, 1e-6f);
}

TEST (ProcessorChain, BrokenImpulseResponseFilesLeaveTheCurrentOnePlaying)
{
    Fixture f;
    const auto good = f.unitImpulse();
    f.processor->setImpulseResponseFile (good);
    EXPECT_TRUE (waitForLoads (*f.processor));
    runOneBlock (*f.processor);
    ASSERT_EQ (f.processor->getAssetStatus (OrbekNAMAudioProcessor::AssetKind::impulseResponse).loaded, good);

    // Each row fails for a different reason: no bytes, no samples, no channels, a rate far too low
    // or too high, or no WAV header at all.
    const struct
    {
        const char* name;
        juce::MemoryBlock bytes;
    } rows[] = {
        { "empty", {} },
        { "header only", wavBytes (1, 48000, 16, 0, 0) },
        { "zero channels", wavBytes (0, 48000, 16, 2000, 2000) },
        { "rate of 1 Hz", wavBytes (1, 1, 16, 2000, 2000) },
        { "rate of 10 MHz", wavBytes (1, 10000000, 16, 2000, 2000) },
        { "not audio", juce::MemoryBlock ("this is not a wave file at all", 30) },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        const auto file = f.temp.file (juce::String (row.name).replaceCharacter (' ', '_') + ".wav");
        file.replaceWithData (row.bytes.getData(), row.bytes.getSize());
        f.processor->setImpulseResponseFile (file);
        EXPECT_TRUE (waitForLoads (*f.processor));
        auto buffer = constantBuffer (2, 64, 0.5f);
        process (*f.processor, buffer);
        EXPECT_EQ (f.processor->getAssetStatus (OrbekNAMAudioProcessor::AssetKind::impulseResponse).loaded, good);
        // 0.5 * 0.1259, about 0.063, shows that the good response is still applied and not just
        // reported.
        EXPECT_NEAR (buffer.getSample (0, 10), 0.5f * minus18dB, 1e-6f);

        // Repaired on disk but not asked for again: the audio thread leaves it alone.
        writeWav (file, { { 0.5f } }, 48000.0);
        runOneBlock (*f.processor);
        EXPECT_EQ (f.processor->getAssetStatus (OrbekNAMAudioProcessor::AssetKind::impulseResponse).loaded, good);
    }
}

TEST (ProcessorChain, ImpulseResponseHeaderThatOverstatesItsLengthLoadsWhatIsThere)
{
    Fixture f;
    // Claims ten minutes of 48 kHz audio but holds 1000 samples.
    const auto bytes = wavBytes (1, 48000, 16, 48000u * 600u * 2u, 2000);
    const auto file = f.temp.file ("liar.wav");
    file.replaceWithData (bytes.getData(), bytes.getSize());
    f.processor->setImpulseResponseFile (file);
    EXPECT_TRUE (waitForLoads (*f.processor));
    runOneBlock (*f.processor);
    ASSERT_EQ (f.processor->getAssetStatus (OrbekNAMAudioProcessor::AssetKind::impulseResponse).loaded, file);
    ASSERT_NE (f.processor->getImpulseResponseWhileStopped(), nullptr);
    // The header claims 28.8 million samples and 1000 are there. The limit leaves a little room
    // but rules out a buffer sized by the claim.
    EXPECT_LE (f.processor->getImpulseResponseWhileStopped()->getRawSamples().size(), 1100u);
    EXPECT_NEAR (f.processor->getImpulseResponseWhileStopped()->getRawSamples()[0], 0.5f, 1e-4f);
}

TEST (ProcessorChain, StereoImpulseResponseIsAveragedToMono)
{
    Fixture f;
    // The channels are exact opposites, so each pair averages to zero, for example (0.5 - 0.5) /
    // 2. Reading just one channel would leave an audible signal.
    const auto file = writeWav (f.temp.file ("cancel.wav"), { { 1.0f, 0.5f, 0.25f }, { -1.0f, -0.5f, -0.25f } }, 48000.0);
    f.processor->setImpulseResponseFile (file);
    EXPECT_TRUE (waitForLoads (*f.processor));
    auto buffer = sine (2, 256, 0.5f, 300.0);
    process (*f.processor, buffer);
    // Checked before the silence below, so that the result is known to come from this file.
    ASSERT_EQ (f.processor->getAssetStatus (OrbekNAMAudioProcessor::AssetKind::impulseResponse).loaded, file);
    EXPECT_EQ (buffer.getMagnitude (0, 0, 256), 0.0f);
}
