/*
 * Runs the prepared blocks together inside one allocation count. Each sample goes from the LFO
 * through hum, noise, hiss and the shaper into a block, which is written to the ring, clipped
 * there and read back by all four interpolators. Construction, prepare calls and the interpolator
 * list come before the counter, because those steps may allocate.
 */
#include "dsp/ChebyshevShaper.h"
#include "dsp/CircularBuffer.h"
#include "dsp/InterpolatorFactory.h"
#include "dsp/Lfo.h"
#include "dsp/NoiseGenerator.h"
#include "dsp/NoteDivisionLookup.h"
#include "dsp/PanLaw.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
TEST (DspKitRealtime, PreparedBlocksProcessWithoutAllocating)
{
    ASSERT_TRUE (vandrel::test::allocationCountingAvailable());

    OrbekDSP::ChebyshevShaper shaper;
    shaper.prepare (48000.0f);
    OrbekDSP::NoiseGenerator noise;
    noise.setSampleRate (48000.0f);
    noise.setLevels ({ 32.0f, 8.0f, 6.0f, 6.0f });
    OrbekDSP::Lfo lfo;
    lfo.setSampleRate (48000.0);
    OrbekDSP::CircularBuffer ring;
    // Holds 7200 samples, 50 ms plus 100 ms of headroom. The loop writes 27 blocks of 256 and 13
    // of 31, 7315 in total, so the last write crosses the end and the wrapping path is counted
    // too.
    ring.prepare (2, 48000, 50);

    std::vector<std::unique_ptr<OrbekDSP::AbstractInterpolator>> interpolators;
    for (int type = 0; type < 4; ++type)
        interpolators.push_back (OrbekDSP::createInterpolator (type));

    juce::AudioBuffer<float> block (2, 256);
    block.clear();
    float sum = 0.0f;

    vandrel::test::ScopedAllocationCount counter;

    for (int round = 0; round < 40; ++round)
    {
        // Block sizes vary, including one shorter than the last.
        const int numSamples = round % 3 == 2 ? 31 : 256;

        for (int i = 0; i < numSamples; ++i)
        {
            const float x = shaper.processSample (noise.processHiss (noise.processNoiseAndHum (lfo.getNextSample())));
            block.setSample (0, i, x);
            block.setSample (1, i, -x);
        }

        ring.write (block, numSamples);
        ring.clipLastBlock (numSamples, -1.0f, 1.0f);
        lfo.setSync (120.0, 0.0, OrbekDSP::findNearestNoteDivision (0.65f));

        for (const auto& interpolator : interpolators)
            sum += interpolator->interpolate (ring.getReadPointer (0), ring.getSize(), 0.3f, ring.getLastWritePosition());

        float left = 0.0f, right = 0.0f;
        sum += OrbekDSP::getPanGains (sum > 0.0f ? 0.3f : -0.3f, left, right) + left;
    }

    EXPECT_EQ (counter.count(), 0u);
    // Using the sum keeps the results alive and catches a NaN or infinity from any stage that
    // feeds it.
    EXPECT_TRUE (std::isfinite (sum));
}
} // namespace
