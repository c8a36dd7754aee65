/*
 * Checks that the DSP blocks leave the heap alone while they process audio. Each test does its
 * setup first, then opens a ScopedAllocationCount and expects zero after running the block, mostly
 * over the varying lengths in blockSequence. Anything that may allocate has to come before the
 * counter is created. The tuner test also holds the detector's lock on a second thread to show
 * that feeding samples does not wait for it.
 */
#include "dsp/FilterChain.h"
#include "dsp/Gain.h"
#include "dsp/IRConvolver.h"
#include "dsp/TunerDSP.h"
#include "dsp/Trigger.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
using vandrel::test::ScopedAllocationCount;

// Block sizes a host may use once prepared: shorter than the first, odd, tiny.
const int blockSequence[] = { 512, 64, 511, 1, 512, 128, 7, 512 };

// The pointers are taken from the vectors during construction, so the vectors must be declared
// first and must not be resized. A copy would still point at the original's samples.
struct StereoBlock
{
    std::vector<float> left = std::vector<float> (512), right = std::vector<float> (512);
    float* pointers[2] = { left.data(), right.data() };

    void fill (int offset)
    {
        for (std::size_t i = 0; i < left.size(); ++i)
        {
            left[i] = 0.4f * std::sin (0.031f * static_cast<float> (offset + static_cast<int> (i)));
            right[i] = -left[i];
        }
    }
};

// Gives the zero counts in the other tests their meaning: counting has to work in this build, and
// a fresh trigger has to register.
TEST (DspBlocksRealtime, TheCounterSeesAnAllocation)
{
    ASSERT_TRUE (vandrel::test::allocationCountingAvailable());
    nam_dsp::Trigger trigger;
    trigger.sampleRate = 48000.0;
    StereoBlock block;
    ScopedAllocationCount counter;
    trigger.process (block.pointers, 2, 64); // first block: sizes its buffers
    EXPECT_GT (counter.count(), 0u);
}

TEST (DspBlocksRealtime, GateAllocatesNothingOnceSized)
{
    nam_dsp::Trigger trigger;
    nam_dsp::Gain gain;
    trigger.addListener (&gain);
    trigger.params = { 0.01, -60.0, 0.1, 0.005, 0.01, 0.05 };
    trigger.sampleRate = 48000.0;
    StereoBlock block;
    block.fill (0);
    // The warm-up uses 512, the largest length in blockSequence, so no later block asks for more
    // room.
    gain.process (trigger.process (block.pointers, 2, 512), 2, 512);

    ScopedAllocationCount counter;
    int offset = 0;
    for (int n : blockSequence)
    {
        block.fill (offset += n);
        gain.process (trigger.process (block.pointers, 2, n), 2, n);
    }
    EXPECT_EQ (counter.count(), 0u);
}

TEST (DspBlocksRealtime, ToneStackAllocatesNothingWhileRunningAndUpdating)
{
    FilterChain chain;
    chain.prepare (48000.0, 2);
    chain.addFilter (OrbekDSP::FilterOrder::SecondOrder, OrbekDSP::FilterType::LowShelf, 150.0f, 0.707f, 0.0f);
    chain.addFilter (OrbekDSP::FilterOrder::SecondOrder, OrbekDSP::FilterType::Peaking, 425.0f, 0.707f, 0.0f);
    chain.addFilter (OrbekDSP::FilterOrder::SecondOrder, OrbekDSP::FilterType::HighShelf, 1800.0f, 0.707f, 0.0f);

    ScopedAllocationCount counter;
    float sink = 0.0f;
    for (int b = 0; b < 20; ++b)
    {
        // Filters are addressed by the order they were added. Every pass changes the gains, two
        // rising from -10 to 9 and one falling from 10 to -9, so coefficient updates are counted
        // along with the processing.
        chain.updateFilter (0, 150.0f, 0.707f, static_cast<float> (b - 10));
        chain.updateFilter (1, 425.0f, b < 10 ? 1.5f : 0.707f, static_cast<float> (b - 10));
        chain.updateFilter (2, 1800.0f, 0.707f, static_cast<float> (10 - b));
        for (int j = 0; j < 512; ++j)
            for (int c = 0; c < 2; ++c)
                sink += chain.processSample (c, std::sin (0.01f * static_cast<float> (j)));
    }
    EXPECT_EQ (counter.count(), 0u);
    EXPECT_TRUE (std::isfinite (sink));
}

TEST (DspBlocksRealtime, ConvolverAllocatesNothingOnceSized)
{
    std::vector<float> ir (8192);
    for (std::size_t i = 0; i < ir.size(); ++i)
        ir[i] = std::exp (-0.001f * static_cast<float> (i)) * std::sin (0.2f * static_cast<float> (i));
    IRConvolver convolver (ir, 44100.0, 48000.0);
    StereoBlock block;
    block.fill (0);
    convolver.process (block.pointers, 2, 512);

    ScopedAllocationCount counter;
    // One pass over blockSequence is 2247 samples, so forty rounds feed 89880, about eleven times
    // the length of the impulse response.
    int offset = 0;
    for (int round = 0; round < 40; ++round) // long enough for several history moves
        for (int n : blockSequence)
        {
            block.fill (offset += n);
            convolver.process (block.pointers, 2, n);
        }
    EXPECT_EQ (counter.count(), 0u);
}

TEST (DspBlocksRealtime, TunerFeedNeitherAllocatesNorWaitsForTheAnalysisLock)
{
    TunerDSP tuner;
    tuner.setSampleRate (48000.0);
    StereoBlock block;
    block.fill (0);

    std::mutex m;
    std::condition_variable cv;
    bool locked = false, pushed = false;
    std::atomic<bool> releasedByTimeout { false };

    // Another thread holds the detector's lock, as a long analysis would.
    std::thread holder ([&] {
        // Taken before m and held for the whole lambda. Waiting on cv releases m but not this
        // lock, so the main thread can report back while the detector stays locked.
        const juce::ScopedLock sl (tuner.getLock());
        std::unique_lock<std::mutex> lk (m);
        locked = true;
        cv.notify_all();
        // If pushSamples did block, this wait would run out after ten seconds and free the lock,
        // so the test fails instead of hanging.
        if (! cv.wait_for (lk, std::chrono::seconds (10), [&] { return pushed; }))
            releasedByTimeout = true;
    });

    {
        std::unique_lock<std::mutex> lk (m);
        // The predicate covers a notification sent before this thread starts to wait.
        cv.wait (lk, [&] { return locked; });
    }

    {
        // The scope closes before the hand-off below, which keeps the mutex and the join out of
        // the count.
        ScopedAllocationCount counter;
        for (int i = 0; i < 200; ++i) // far more than the FIFO holds: the rest is dropped
            tuner.pushSamples (block.pointers, 2, 512);
        EXPECT_EQ (counter.count(), 0u);
    }
    {
        std::lock_guard<std::mutex> lk (m);
        pushed = true;
    }
    cv.notify_all();
    holder.join();
    EXPECT_FALSE (releasedByTimeout.load()) << "pushSamples waited for the lock";
}
} // namespace
