#include "tests/processor/FreshUserFolders.h"
#include "tests/processor/Vst3TestHost.h"
#include "tests/support/SharedData.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

using namespace vandrel::test;

TEST (Vst3Host, DescribesTheBuiltPlugin)
{
    const auto description = describeBuiltPlugin();
    ASSERT_TRUE (description.has_value()) << "no plug-in found in " << builtVst3Bundle().getFullPathName();
    EXPECT_EQ (description->name, "Vandrel");
    EXPECT_EQ (description->manufacturerName, "Orbek engineering");
    EXPECT_EQ (description->version, "1.1.0");
    EXPECT_FALSE (description->isInstrument);
    EXPECT_EQ (description->category, "Fx|Tools");
}

TEST (Vst3Host, ReportsParametersAndBusesProcessesAndUnloads)
{
    auto plugin = loadBuiltPlugin (48000.0, 256);
    ASSERT_NE (plugin, nullptr);

    const char* names[] = { "Input", "Output", "Threshold", "Noise Gate", "EQ", "IR", "Bass", "Middle", "Treble", "Tuner" };
    const auto& params = plugin->getParameters();
    // Fatal, because the loop indexes ten parameters. Their order is checked too, since other
    // tests address parameters by index.
    ASSERT_GE (params.size(), 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ (params[i]->getName (100), names[i]) << i;

    EXPECT_EQ (plugin->getTotalNumInputChannels(), 2);
    EXPECT_EQ (plugin->getTotalNumOutputChannels(), 2);
    EXPECT_EQ (plugin->getMainBusNumInputChannels(), 2);
    EXPECT_FALSE (plugin->acceptsMidi());

    plugin->prepareToPlay (48000.0, 256);
    const auto run = [&plugin]
    {
        juce::AudioBuffer<float> buffer (2, 256);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 256; ++i)
                buffer.setSample (ch, i, 0.25f * (float) std::sin (0.05 * i));
        juce::MidiBuffer midi;
        plugin->processBlock (buffer, midi);
        return buffer.getRMSLevel (0, 0, 256);
    };

    const float unity = run();
    // A sine with a peak of 0.25 has an RMS level of about 0.177. The margin allows for the block
    // not holding a whole number of periods.
    EXPECT_NEAR (unity, 0.25f / std::sqrt (2.0f), 0.02f);

    // Input at -20 dB: heard as a tenth of the level once the ramp is over.
    params[0]->setValueNotifyingHost (0.0f);
    // This block takes up the gain ramp and its level is thrown away; measuring it would give a
    // value between the two gains.
    run();
    const float quiet = run();
    EXPECT_NEAR (quiet / unity, 0.1f, 0.01f);

    plugin->releaseResources();
    plugin.reset();
}

namespace
{
class Vst3HostWithFiles : public FreshUserFolders
{
};
} // namespace

// A project reopened in a host: the plug-in gets a real amp model and cabinet
// from its state, plays through both and is closed. The model's kernels and
// the cabinet's FIR sum are the code built for each instruction set, so this
// is the run that shows the plug-in works on the CPU at hand.
TEST_F (Vst3HostWithFiles, PlaysARealModelThroughACabinetAndCloses)
{
    VANDREL_REQUIRE_SHARED_FILE (modelFile, "nam/models/wavenet_a1_standard.nam");
    VANDREL_REQUIRE_SHARED_FILE (irFile, "ir/cabinet-a.wav");

    auto plugin = loadBuiltPlugin (48000.0, 256);
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (48000.0, 256);

    const HostStateBlock fresh (stateOf (*plugin));
    auto wanted = fresh.parsed();
    ASSERT_TRUE (wanted.isObject());
    wanted.getDynamicObject()->setProperty ("modelFile", juce::String (modelFile.string()));
    wanted.getDynamicObject()->setProperty ("irFile", juce::String (irFile.string()));
    const auto withFiles = fresh.withJson (wanted);
    plugin->setStateInformation (withFiles.getData(), static_cast<int> (withFiles.getSize()));

    // A guitar-like tone. The files load on the plug-in's loader threads
    // while the blocks go on, and until then the tone passes as it is: play
    // until the model is heard, then measure a quarter of a second.
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    long long frame = 0;
    double wetEnergy = 0.0, differenceEnergy = 0.0;
    bool finite = true;
    const auto playBlock = [&] {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 256; ++i)
                buffer.setSample (ch, i, 0.2f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 110.0 * (double) (frame + i) / 48000.0));
        frame += 256;
        juce::AudioBuffer<float> dry (buffer);
        plugin->processBlock (buffer, midi);
        for (int i = 0; i < 256; ++i)
        {
            const float wet = buffer.getSample (0, i);
            finite = finite && std::isfinite (wet) && std::isfinite (buffer.getSample (1, i));
            wetEnergy += (double) wet * wet;
            differenceEnergy += (double) (wet - dry.getSample (0, i)) * (wet - dry.getSample (0, i));
        }
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (60);
    while (differenceEnergy <= 0.01 * wetEnergy && std::chrono::steady_clock::now() < deadline)
    {
        wetEnergy = differenceEnergy = 0.0;
        playBlock();
    }
    wetEnergy = differenceEnergy = 0.0;
    for (int b = 0; b < 47; ++b)
        playBlock();

    const auto saved = HostStateBlock (stateOf (*plugin)).parsed();
    EXPECT_EQ (saved["modelFile"], juce::var (juce::String (modelFile.string()))) << "the model did not load";
    EXPECT_EQ (saved["irFile"], juce::var (juce::String (irFile.string()))) << "the impulse response did not load";
    EXPECT_TRUE (finite);
    EXPECT_GT (wetEnergy, 1.0e-3) << "the model and cabinet played silence";
    EXPECT_GT (differenceEnergy, 0.01 * wetEnergy) << "the tone came out as it went in";

    plugin->releaseResources();
    plugin.reset();
}
