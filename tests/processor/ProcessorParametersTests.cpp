/*
 * Checks what a host and a saved project see of the processor: parameter ranges and texts, channel
 * layouts, and the extra keys kept with presets and state. Table rows give the expected values for
 * the parameter and layout tests. The cache tests set a parameter through the notifying call and
 * then run update, which is when the value, the change flag and the callback are settled. The
 * extra data test is one long sequence, where each step builds on the files and the callback count
 * left by earlier ones. The load meter is fed made-up durations, so its results do not depend on
 * the machine.
 */
#include "tests/processor/ProcessorTestSupport.h"

#include "processor/ProcessLoadMeter.h"

#include <cmath>

using namespace vandrel::test;

namespace
{
// Values are in plain units, not normalised ones. A switch runs from 0 to 1, and its default of 0
// or 1 means off or on.
struct ParameterRow
{
    const char* id;
    const char* name;
    bool isSwitch;
    float minimum, maximum, defaultValue;
};

// Takes juce::String items, so plain literals and full path names can be mixed in one list.
juce::StringArray strings (std::initializer_list<juce::String> items)
{
    juce::StringArray result;
    for (const auto& item : items)
        result.add (item);
    return result;
}

// The order is part of the check: row i is compared with parameter i, so moving a parameter fails
// the test even if nothing else about it changes.
const ParameterRow expectedParameters[] = {
    { "input", "Input", false, -20.0f, 20.0f, 0.0f },
    { "output", "Output", false, -20.0f, 20.0f, 0.0f },
    { "threshold", "Threshold", false, -100.0f, 0.0f, -80.0f },
    { "noiseGateActive", "Noise Gate", true, 0.0f, 1.0f, 1.0f },
    { "eqActive", "EQ", true, 0.0f, 1.0f, 0.0f },
    { "irActive", "IR", true, 0.0f, 1.0f, 1.0f },
    { "bass", "Bass", false, -20.0f, 20.0f, 0.0f },
    { "middle", "Middle", false, -20.0f, 20.0f, 0.0f },
    { "treble", "Treble", false, -20.0f, 20.0f, 0.0f },
    { "tuner", "Tuner", true, 0.0f, 1.0f, 0.0f },
};
} // namespace

TEST (ProcessorParameters, TenParametersInOrderWithRangesAndDefaults)
{
    OrbekNAMAudioProcessor processor;
    const auto& params = processor.getParameters();
    // Stops the test on a different count, since the loop would otherwise read past the ten rows
    // of the table.
    ASSERT_EQ (params.size(), 10);

    for (int i = 0; i < params.size(); ++i)
    {
        const auto& row = expectedParameters[i];
        SCOPED_TRACE (row.id);
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (params[i]);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->getParameterID(), row.id);
        EXPECT_EQ (p->getName (100), row.name);
        EXPECT_EQ (p->getVersionHint(), 1);
        EXPECT_EQ (dynamic_cast<juce::AudioParameterBool*> (p) != nullptr, row.isSwitch);
        const auto& range = p->getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, row.minimum);
        EXPECT_FLOAT_EQ (range.end, row.maximum);
        // The default is reported normalised and has to be converted back: the threshold's 0.2
        // over -100 to 0 is -80.
        EXPECT_FLOAT_EQ (p->convertFrom0to1 (p->getDefaultValue()), row.defaultValue);
        if (! row.isSwitch)
        {
            // Steps of 0.1 and a skew of 1 mean a linear range, so equal moves of a control give
            // equal changes in dB.
            EXPECT_FLOAT_EQ (range.interval, 0.1f);
            EXPECT_FLOAT_EQ (range.skew, 1.0f);
            EXPECT_EQ (p->getLabel(), "dB");
        }
    }

    // The tuner switch is outside the saved tree.
    EXPECT_EQ (processor.getValueTreeState().getParameter ("tuner"), nullptr);
    // Finding an ordinary parameter shows that the null above is not just a lookup that finds
    // nothing.
    EXPECT_NE (processor.getValueTreeState().getParameter ("treble"), nullptr);
}

TEST (ProcessorParameters, ValueTexts)
{
    OrbekNAMAudioProcessor processor;
    auto& tree = processor.getValueTreeState();
    auto* threshold = tree.getParameter ("threshold");
    auto* input = tree.getParameter ("input");

    // The bottom of the threshold reads as -INF, yet one step higher at -99.9 it is a number
    // again. The input's own minimum of -20 stays a number, so the special text does not belong to
    // every lowest value.
    const struct
    {
        juce::RangedAudioParameter* parameter;
        float plain;
        const char* text;
    } rows[] = {
        { threshold, -100.0f, "-INF" },
        { threshold, -99.9f, "-99.9" },
        { threshold, -80.0f, "-80.0" },
        { input, 0.0f, "0.0" },
        { input, 12.5f, "12.5" },
        { input, -20.0f, "-20.0" },
    };
    // Texts are asked for by normalised value, so each plain value is converted first; 12.5 on the
    // input goes in as 0.8125.
    for (const auto& row : rows)
        EXPECT_EQ (row.parameter->getText (row.parameter->convertTo0to1 (row.plain), 100), row.text) << row.plain;
}

TEST (ProcessorParameters, BusLayouts)
{
    OrbekNAMAudioProcessor processor;
    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();
    const auto three = juce::AudioChannelSet::createLCR();

    // The accepted rows have one or two channels on each side and no fewer out than in. Stereo to
    // mono is refused, and so is a side that is disabled or has three channels.
    const struct
    {
        juce::AudioChannelSet in, out;
        bool accepted;
    } rows[] = {
        { mono, mono, true },
        { mono, stereo, true },
        { stereo, stereo, true },
        { stereo, mono, false },
        { three, stereo, false },
        { stereo, three, false },
        { juce::AudioChannelSet::disabled(), stereo, false },
        { stereo, juce::AudioChannelSet::disabled(), false },
    };
    for (const auto& row : rows)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (row.in);
        layout.outputBuses.add (row.out);
        EXPECT_EQ (processor.isBusesLayoutSupported (layout), row.accepted)
            << row.in.getDescription() << " -> " << row.out.getDescription();
    }
}

TEST (ParameterCache, FirstUpdateCountsAsChangeThenOnlyRealChanges)
{
    OrbekNAMAudioProcessor processor;
    auto& tree = processor.getValueTreeState();
    OrbekSystem::ParameterCache<float> bass (tree, "bass");
    int callbacks = 0;
    bass.onChange = [&callbacks] { ++callbacks; };

    // The parameter still has its default here, yet the first update must report a change, so that
    // code hanging on the callback gets its starting value.
    bass.update();
    EXPECT_TRUE (bass.changed);
    EXPECT_EQ (callbacks, 1);
    bass.update();
    EXPECT_FALSE (bass.changed);

    // The setter takes a normalised value: 6 dB in a range of -20 to 20 goes in as 0.65. The trip
    // there and back is the reason for the tolerance below.
    tree.getParameter ("bass")->setValueNotifyingHost (tree.getParameter ("bass")->convertTo0to1 (6.0f));
    bass.update();
    EXPECT_TRUE (bass.changed);
    EXPECT_NEAR (bass.value, 6.0f, 1e-4f);
    // The previous value is the one held before this update, here the default of 0.
    EXPECT_NEAR (bass.previousValue, 0.0f, 1e-6f);
    EXPECT_EQ (callbacks, 2);

    // A change the linker made itself comes back without a callback, once.
    bass.skipNextCallback = true;
    tree.getParameter ("bass")->setValueNotifyingHost (tree.getParameter ("bass")->convertTo0to1 (-3.0f));
    bass.update();
    EXPECT_TRUE (bass.changed);
    // The update uses the flag up, so only this callback is left out. The change itself is still
    // reported through the changed flag.
    EXPECT_FALSE (bass.skipNextCallback);
    EXPECT_EQ (callbacks, 2);
}

TEST (ParameterCache, SwitchIsOnFromTheMiddleUp)
{
    OrbekNAMAudioProcessor processor;
    auto& tree = processor.getValueTreeState();
    OrbekSystem::ParameterCache<bool> eq (tree, "eqActive");
    // A float parameter from 0 to 1 can hold values such as 0.49, and over this range its plain
    // and normalised values are the same number, so the switching point can be tested from both
    // sides.
    juce::AudioParameterFloat automatable ("x", "x", 0.0f, 1.0f, 0.0f);
    OrbekSystem::ParameterCache<bool> raw (automatable);

    const struct
    {
        float normalised;
        bool on;
    } rows[] = { { 0.0f, false }, { 0.49f, false }, { 0.5f, true }, { 0.7f, true }, { 1.0f, true } };
    for (const auto& row : rows)
    {
        automatable.setValueNotifyingHost (row.normalised);
        raw.update();
        EXPECT_EQ (raw.value, row.on) << row.normalised;
    }
    // The EQ switch is off by default, so a cache bound to it through the tree must read false.
    eq.update();
    EXPECT_FALSE (eq.value);
}

TEST (ProcessorParameters, SetTunerEnabledOnlyNotifiesOnChange)
{
    OrbekNAMAudioProcessor processor;
    // Counts parameter notifications the way a host would receive them.
    struct Counter : juce::AudioProcessorListener
    {
        int changes = 0;
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++changes; }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    } counter;
    processor.addListener (&counter);

    processor.setTunerEnabled (true);
    EXPECT_EQ (counter.changes, 1);
    EXPECT_GE (static_cast<juce::AudioProcessorParameter*> (processor.tunerParameter)->getValue(), 0.5f);
    // Setting the value it already has must not reach the host, so the count stays at 1.
    processor.setTunerEnabled (true);
    EXPECT_EQ (counter.changes, 1);
    processor.setTunerEnabled (false);
    EXPECT_EQ (counter.changes, 2);
    // The listener is a local declared after the processor and goes first, so it has to be taken
    // off before the processor is destroyed.
    processor.removeListener (&counter);
}

TEST (ProcessorExtraData, PresetDataAndStateKeys)
{
    TemporaryFolder temp;
    auto processor = makeProcessor (1, 2);
    const auto modelFile = writeGainModel (temp.file ("gain.nam"), 0.5f);
    processor->setModelFile (modelFile);
    EXPECT_TRUE (waitForLoads (*processor));
    auto buffer = constantBuffer (2, 64, 0.1f);
    process (*processor, buffer);

    // Both keys are present even when no response is chosen; its value is then an empty text.
    EXPECT_EQ (processor->getExtraPresetData(), strings ({ "modelFile", modelFile.getFullPathName(), "irFile", "" }));

    // The loaded model and a missing IR: nothing to load, but the missing
    // file is reported and kept.
    int callbacks = 0;
    processor->setFilesChangedCallback ([&callbacks] { ++callbacks; });
    processor->applyExtraPresetData (strings ({ "modelFile", modelFile.getFullPathName(), "irFile", temp.file ("none.wav").getFullPathName() }));
    // The count is read without running the message queue, so the callback has to come from within
    // the call that applied the preset.
    EXPECT_EQ (callbacks, 1);
    EXPECT_EQ (processor->getAssetStatus (OrbekNAMAudioProcessor::AssetKind::impulseResponse).error, "\"none.wav\" could not be found.");
    EXPECT_FALSE (processor->getAssetStatus (OrbekNAMAudioProcessor::AssetKind::impulseResponse).loading) << "nothing is loaded";
    EXPECT_EQ (processor->getAssetStatus (OrbekNAMAudioProcessor::AssetKind::impulseResponse).saved, temp.file ("none.wav"))
        << "the choice stays while its file is away";
    // A list with no pairs changes nothing and therefore must not call back.
    processor->applyExtraPresetData (juce::StringArray());
    EXPECT_EQ (callbacks, 1);

    const auto other = writeGainModel (temp.file ("other.nam"), 0.25f);
    // The last key has no value after it. The complete model pair before it must still be applied.
    processor->applyExtraPresetData (strings ({ "modelFile", other.getFullPathName(), "irFile" }));
    EXPECT_EQ (callbacks, 2);
    // The request is visible at once, with no wait for the load behind it.
    EXPECT_EQ (processor->getAssetStatus (OrbekNAMAudioProcessor::AssetKind::model).requested, other);

    // Of two pairs with the same key, the later one counts.
    const auto third = writeGainModel (temp.file ("third.nam"), 0.75f);
    processor->applyExtraPresetData (strings ({ "modelFile", third.getFullPathName(), "modelFile", other.getFullPathName() }));
    EXPECT_EQ (processor->getAssetStatus (OrbekNAMAudioProcessor::AssetKind::model).requested, other);
    EXPECT_EQ (callbacks, 2) << "the later pair names the file already asked for";

    // An empty state object clears nothing, keeps the mute flag and still calls back.
    processor->tunerMute = true;
    juce::DynamicObject empty;
    processor->loadExtraState (&empty);
    EXPECT_EQ (callbacks, 3);
    EXPECT_TRUE (processor->tunerMute.load());
    EXPECT_EQ (processor->getAssetStatus (OrbekNAMAudioProcessor::AssetKind::model).requested, other);

    juce::DynamicObject saved;
    processor->saveExtraState (&saved);
    const auto& props = saved.getProperties();
    // Exactly three keys are written, and in this order; the response's key is there whether or
    // not its file can be found.
    ASSERT_EQ (props.size(), 3);
    EXPECT_EQ (props.getName (0).toString(), "modelFile");
    // Loading or loaded, "other" is what is saved.
    EXPECT_EQ (props.getValueAt (0).toString(), other.getFullPathName());
    EXPECT_EQ (props.getName (1).toString(), "irFile");
    EXPECT_EQ (props.getName (2).toString(), "tunerMute");
    EXPECT_TRUE (static_cast<bool> (props.getValueAt (2)));

    // Reading the state takes its keys out, so the rest are parameters.
    juce::DynamicObject restored;
    // A relative path and a number are not usable file names. The keys are still removed from the
    // object, and the model asked for before stays the requested one.
    restored.setProperty ("modelFile", "relative/garbage");
    restored.setProperty ("irFile", 42);
    restored.setProperty ("tunerMute", false);
    restored.setProperty ("input", 3.0);
    processor->loadExtraState (&restored);
    EXPECT_EQ (restored.getProperties().size(), 1);
    EXPECT_TRUE (restored.hasProperty ("input"));
    EXPECT_FALSE (processor->tunerMute.load());
    EXPECT_EQ (processor->getAssetStatus (OrbekNAMAudioProcessor::AssetKind::model).requested, other);
}

TEST (ProcessLoadMeter, LoadAverageAndDecayingPeak)
{
    ProcessLoadMeter meter;
    // The time that 512 samples last at 48000 Hz, about 10.7 ms. The load is the processing time
    // as a share of it.
    const double blockSeconds = 512.0 / 48000.0;

    meter.update (512, 48000.0, blockSeconds * 0.5);
    EXPECT_NEAR (meter.getPeakLoad(), 0.5f, 1e-6f);
    // The peak jumps to the load at once, while the average closes only a part of the gap: 1 -
    // exp(-2 * 0.01067) is about 0.021, so one block at half load lifts it from 0 to about 0.0106.
    EXPECT_NEAR (meter.getAverageLoad(), 0.5f * (1.0f - std::exp (-2.0f * (float) blockSeconds)), 1e-6f);
    // These blocks stand for some 21 seconds of audio, long enough for the average to settle on
    // the steady load.
    for (int i = 0; i < 2000; ++i)
        meter.update (512, 48000.0, blockSeconds * 0.5);
    EXPECT_NEAR (meter.getAverageLoad(), 0.5f, 1e-4f);

    ProcessLoadMeter spike;
    // A block that takes twice its own length reads as 2.0; the load is not capped at 1.
    spike.update (512, 48000.0, blockSeconds * 2.0);
    EXPECT_NEAR (spike.getPeakLoad(), 2.0f, 1e-5f);
    EXPECT_NEAR (spike.getAverageLoad(), 2.0f * (1.0f - std::exp (-2.0f * (float) blockSeconds)), 1e-5f);
    spike.update (512, 48000.0, 0.0);
    // After an idle block the peak falls by exp(-0.5 * 0.01067), from 2.0 to about 1.989, four
    // times slower in the exponent than the average.
    EXPECT_NEAR (spike.getPeakLoad(), 2.0f * std::exp (-0.5f * (float) blockSeconds), 1e-5f);

    const float average = spike.getAverageLoad(), peak = spike.getPeakLoad();
    // With no samples or no sample rate a block has no length to divide by, so both readings must
    // stay exactly as they were.
    spike.update (0, 48000.0, 1.0);
    spike.update (512, 0.0, 1.0);
    EXPECT_EQ (spike.getAverageLoad(), average);
    EXPECT_EQ (spike.getPeakLoad(), peak);
}
