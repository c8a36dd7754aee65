/*
 * Checks that playing audio through the processor makes no heap allocation, both over changing
 * block sizes and while a new model or impulse response is being switched in. Helpers build a
 * processor and its buffers and load the files, then open a ScopedAllocationCount around the
 * processBlock calls and hand the count back to be compared with zero. Building the buffers has to
 * stay outside that scope. A zero means something only if the counter works and the files really
 * loaded, so both are checked too.
 */
#include "tests/processor/ProcessorTestSupport.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/SharedData.h"

#include <cmath>

using namespace vandrel::test;

namespace
{
// Samples lie in [-0.5, 0.5): a draw of 0.75 becomes 0.5 * (1.5 - 1) = 0.25. The generator is
// passed by reference, so successive channels and buffers continue one sequence rather than repeat
// it.
juce::AudioBuffer<float> noise (int numChannels, int numSamples, juce::Random& random)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (ch, i, 0.5f * (random.nextFloat() * 2.0f - 1.0f));
    return buffer;
}

/** Runs one block of each size and returns the allocations they made. */
std::size_t allocationsOver (OrbekNAMAudioProcessor& processor, const std::vector<int>& sizes, int numChannels)
{
    juce::Random random (7);
    std::vector<juce::AudioBuffer<float>> buffers;
    for (int size : sizes)
        buffers.push_back (noise (numChannels, size, random));
    juce::MidiBuffer midi;

    // Parameter moves between blocks, as automation would make them.
    auto& tree = processor.getValueTreeState();
    // The parameter moves below fall inside the count as well, so a listener that allocates on a
    // change also fails the test.
    ScopedAllocationCount counter;
    for (size_t i = 0; i < buffers.size(); ++i)
    {
        // Bass steps through 0, 0.2, 0.4, 0.6, 0.8 and input through 0.4, 0.5, 0.6, so with cycles
        // of five and three no pair of values comes back before block 15.
        tree.getParameter ("bass")->setValueNotifyingHost ((float) (i % 5) / 5.0f);
        tree.getParameter ("input")->setValueNotifyingHost (0.4f + (float) (i % 3) / 10.0f);
        processor.processBlock (buffers[i], midi);
    }
    return counter.count();
}
} // namespace

TEST (AllocationCounter, CatchesAnAllocation)
{
    ScopedAllocationCount counter;
    auto* leak = new std::vector<int> (100);
    // At least one, since the vector object and its 100 elements are separate allocations.
    EXPECT_GE (counter.count(), 1u);
    delete leak;
    std::size_t afterMalloc = 0;
    {
        // A nested counter starts from zero, and the exact count of 1 below shows that a plain
        // malloc is seen as well as operator new.
        ScopedAllocationCount inner;
        // volatile, so the compiler can't drop the malloc and free pair
        void* volatile p = std::malloc (64);
        afterMalloc = inner.count();
        std::free (p);
    }
    EXPECT_EQ (afterMalloc, 1u);
}

namespace
{
void expectNoAllocationsOnceLoaded (const juce::File& model, const juce::File& ir)
{
    for (const int outputs : { 1, 2 })
    {
        SCOPED_TRACE (outputs);
        auto processor = makeProcessor (1, outputs, 48000.0, 512);
        setNormalisedValue (*processor, "noiseGateActive", 1.0f);
        setNormalisedValue (*processor, "eqActive", 1.0f);
        setNormalisedValue (*processor, "irActive", 1.0f);
        processor->setTunerEnabled (true);
        processor->setModelFile (model);
        EXPECT_TRUE (waitForLoads (*processor));
        processor->setImpulseResponseFile (ir);
        EXPECT_TRUE (waitForLoads (*processor));

        // Loading allocates by design, and the stages size their own buffers
        // on their first full block.
        juce::Random random (3);
        // The block is processed in place, so with one input the buffer needs as many channels as
        // there are outputs.
        auto first = noise (outputs, 512, random);
        process (*processor, first);
        // waitForLoads also returns true when a load fails, and a processor with nothing loaded
        // could pass the count trivially.
        ASSERT_EQ (processor->getAssetStatus (OrbekNAMAudioProcessor::AssetKind::model).loaded, model);
        ASSERT_EQ (processor->getAssetStatus (OrbekNAMAudioProcessor::AssetKind::impulseResponse).loaded, ir);

        // Prepared for 512, the processor must cope with an empty block, a single sample, odd
        // lengths and 2048, four times the prepared size, without growing a buffer.
        EXPECT_EQ (allocationsOver (*processor, { 512, 64, 1, 37, 511, 0, 512, 2048, 100 }, outputs), 0u);
    }
}
} // namespace

TEST (ProcessorRealtime, PreparedProcessorAllocatesNothingOverChangingBlockSizes)
{
    TemporaryFolder temp;
    expectNoAllocationsOnceLoaded (writeGainModel (temp.file ("gain.nam"), 0.5f),
                                   writeWav (temp.file ("ir.wav"), { { 1.0f, 0.5f, 0.25f } }, 44100.0));
}

TEST (ProcessorRealtime, RealModelAndCabinetAllocateNothingOverChangingBlockSizes)
{
    VANDREL_REQUIRE_SHARED_FILE (modelPath, "nam/models/wavenet_a1_standard.nam");
    VANDREL_REQUIRE_SHARED_FILE (irPath, "ir/cabinet-a.wav");
    expectNoAllocationsOnceLoaded (juce::File (modelPath.string()), juce::File (irPath.string()));
}

namespace
{
/** Plays blocks while the processor switches to `model` and `ir`, counting
    the allocations of the blocks alone, until a few blocks after both play
    (a new model is first warmed over a few blocks: 32 cover any shared model
    at block 64). */
std::size_t allocationsAcrossASwitch (OrbekNAMAudioProcessor& processor, const juce::File& model, const juce::File& ir,
                                      int blockSize, int numChannels)
{
    juce::Random random (11);
    auto buffer = noise (numChannels, blockSize, random);
    juce::MidiBuffer midi;
    processor.setModelFile (model);
    processor.setImpulseResponseFile (ir);

    std::size_t allocations = 0;
    int blocksAfter = 0;
    // The loop gives up after 30 seconds; a load that never finished then shows in the comparisons
    // after the loop.
    const auto deadline = juce::Time::getMillisecondCounter() + 30000;
    while (blocksAfter < 32 && juce::Time::getMillisecondCounter() < deadline)
    {
        // Read before the block, so a load that completes during it doesn't count that block
        // towards the 32.
        const bool loaded = ! processor.getAssetStatus (OrbekNAMAudioProcessor::AssetKind::model).loading && ! processor.getAssetStatus (OrbekNAMAudioProcessor::AssetKind::impulseResponse).loading;
        {
            ScopedAllocationCount counter;
            processor.processBlock (buffer, midi);
            allocations += counter.count();
        }
        if (loaded)
            ++blocksAfter;
    }
    EXPECT_EQ (processor.getAssetStatus (OrbekNAMAudioProcessor::AssetKind::model).loaded, model);
    EXPECT_EQ (processor.getAssetStatus (OrbekNAMAudioProcessor::AssetKind::impulseResponse).loaded, ir);
    return allocations;
}

void expectNoAllocationsAcrossSwitches (const juce::File& modelA, const juce::File& irA, const juce::File& modelB,
                                        const juce::File& irB)
{
    auto processor = makeProcessor (1, 2, 48000.0, 64);
    setNormalisedValue (*processor, "irActive", 1.0f);
    EXPECT_EQ (allocationsAcrossASwitch (*processor, modelA, irA, 64, 2), 0u) << "the first files, into an empty processor";
    EXPECT_EQ (allocationsAcrossASwitch (*processor, modelB, irB, 64, 2), 0u);
    EXPECT_EQ (allocationsAcrossASwitch (*processor, modelA, irA, 64, 2), 0u);

    // Prepared for a larger block while a switch is on its way: the new
    // model and response come prepared for it.
    processor->setModelFile (modelB);
    processor->setImpulseResponseFile (irB);
    // The request for B may still be loading when the rate and block size change, and the call
    // after it asks for the same files again before playing blocks of 1024.
    processor->prepareToPlay (44100.0, 1024);
    EXPECT_EQ (allocationsAcrossASwitch (*processor, modelB, irB, 1024, 2), 0u);
    EXPECT_EQ (allocationsAcrossASwitch (*processor, modelA, irA, 1024, 2), 0u);
}
} // namespace

TEST (ProcessorRealtime, SwitchingModelsAndCabinetsWhilePlayingAllocatesNothing)
{
    TemporaryFolder temp;
    // The two responses differ in length and rate: 3 samples at 44100 against 3000 at 48000, which
    // span about 47 blocks of 64.
    expectNoAllocationsAcrossSwitches (writeGainModel (temp.file ("a.nam"), 0.5f),
                                       writeWav (temp.file ("a.wav"), { { 1.0f, 0.5f, 0.25f } }, 44100.0),
                                       writeGainModel (temp.file ("b.nam"), 0.25f),
                                       writeWav (temp.file ("b.wav"), { std::vector<float> (3000, 0.01f) }, 48000.0));
}

TEST (ProcessorRealtime, SwitchingRealModelsAndCabinetsWhilePlayingAllocatesNothing)
{
    VANDREL_REQUIRE_SHARED_FILE (modelA, "nam/models/wavenet_a1_standard.nam");
    VANDREL_REQUIRE_SHARED_FILE (modelB, "nam/models/lstm.nam");
    VANDREL_REQUIRE_SHARED_FILE (irA, "ir/cabinet-a.wav");
    VANDREL_REQUIRE_SHARED_FILE (irB, "ir/cabinet-b.wav");
    expectNoAllocationsAcrossSwitches (juce::File (modelA.string()), juce::File (irA.string()), juce::File (modelB.string()),
                                       juce::File (irB.string()));
}
