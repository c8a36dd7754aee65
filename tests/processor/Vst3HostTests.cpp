/*
 * Loads the built VST3 bundle as a host does and checks what it reports about itself and what it
 * does to a short sine. The second test takes one instance through load, prepare, process, release
 * and unload, in that order.
 */
#include "tests/processor/Vst3TestHost.h"

#include <gtest/gtest.h>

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
