#pragma once

// What the fuzz targets that make a processor do once an input has set it
// up: wait for the loads it started, then play blocks through what loaded.

#include "fuzz/FuzzSupport.h"
#include "processor/OrbekNAMAudioProcessor.h"

#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

namespace vandrel::fuzz
{
/** A processor prepared as a host would: 48 kHz, blocks of 64. */
inline std::unique_ptr<OrbekNAMAudioProcessor> preparedProcessor()
{
    auto processor = std::make_unique<OrbekNAMAudioProcessor>();
    processor->setRateAndBufferSizeDetails (48000.0, 64);
    processor->prepareToPlay (48000.0, 64);
    return processor;
}

/** Waits, within a bound well inside libFuzzer's per-input timeout, for the
    model and impulse-response loads an input started; a load that never
    ends breaks the rule. */
inline void waitForLoads (const OrbekNAMAudioProcessor& processor)
{
    using Kind = OrbekNAMAudioProcessor::AssetKind;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (10);
    while (processor.getAssetStatus (Kind::model).loading || processor.getAssetStatus (Kind::impulseResponse).loading)
    {
        if (std::chrono::steady_clock::now() > deadline)
            fail ("a load the input started did not end within 10 s");
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
}

/** Plays a tone through the processor for a few blocks (the first takes
    what loaded) and checks that every sample out is finite. */
inline void playBlocks (OrbekNAMAudioProcessor& processor)
{
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;
    double phase = 0.0;
    for (int block = 0; block < 8; ++block)
    {
        for (int i = 0; i < 64; ++i, phase += 2.0 * M_PI * 220.0 / 48000.0)
            for (int ch = 0; ch < 2; ++ch)
                buffer.setSample (ch, i, 0.1f * static_cast<float> (std::sin (phase)));
        processor.processBlock (buffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 64; ++i)
                if (! std::isfinite (buffer.getSample (ch, i)))
                    fail ("the output holds a sample that is not finite");
    }
}
} // namespace vandrel::fuzz
