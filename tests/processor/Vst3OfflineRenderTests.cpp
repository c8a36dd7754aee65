// A host that restores a project and renders at once (a bounce, a freeze, a
// command-line render, a validator) must hear the restored sound from the
// first sample, even while every core is busy with other tracks.

#include "tests/processor/FreshUserFolders.h"
#include "tests/processor/ProcessorTestSupport.h"
#include "tests/processor/Vst3TestHost.h"
#include "tests/support/SharedData.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

using namespace vandrel::test;

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 512;
// Not a multiple of block: 96000 / 512 = 187.5, so a render takes 188 blocks and returns 96256
// frames. Two renders still compare, as both round up the same way.
constexpr int totalFrames = 2 * 48000;

/** Other tracks rendering on every core, at normal priority. */
struct BusyCores
{
    // The threads start in the body, once both members exist, because each lambda reads stop
    // through this.
    BusyCores()
    {
        // hardware_concurrency() may return 0 when the count is unknown; the max still gives one
        // busy thread then.
        for (unsigned i = 0; i < std::max (1u, std::thread::hardware_concurrency()); ++i)
            threads.emplace_back ([this] {
                // volatile makes each load and store happen, so the compiler can't drop arithmetic
                // whose result nobody uses.
                volatile double x = 1.0;
                while (! stop.load (std::memory_order_relaxed))
                    x = x * 1.0000001 + 1e-9;
            });
    }
    ~BusyCores()
    {
        // Set before the joins: a thread leaves its loop only on seeing stop, so joining first
        // would wait forever.
        stop = true;
        for (auto& t : threads)
            t.join();
    }
    std::atomic<bool> stop { false };
    std::vector<std::thread> threads;
};

float inputSample (int frame)
{
    // Depends on the frame number alone, so any stretch can be produced again from any start. The
    // phase is 82t + 40t² cycles, whose slope is 82 + 80t: the pitch climbs from 82 Hz at frame 0
    // to 242 Hz at t = 2 s.
    const double t = frame / rate;
    return static_cast<float> (0.3 * std::sin (2.0 * juce::MathConstants<double>::pi * (82.0 + 40.0 * t) * t));
}

/** Renders the whole input through `processor`, as fast as it goes, in
    blocks; calls `beforeBlock` with each block's index first. */
std::vector<float> render (juce::AudioProcessor& processor, const std::function<void (int)>& beforeBlock = {})
{
    std::vector<float> out;
    out.reserve (totalFrames);
    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    for (int start = 0, index = 0; start < totalFrames; start += block, ++index)
    {
        if (beforeBlock)
            beforeBlock (index);
        // Refilled for each block because processBlock overwrites the buffer in place. Both
        // channels get the same input; only channel 0 is collected.
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < block; ++i)
                buffer.setSample (ch, i, inputSample (start + i));
        processor.processBlock (buffer, midi);
        for (int i = 0; i < block; ++i)
            out.push_back (buffer.getSample (0, i));
    }
    return out;
}

/** The first frame at which the two renders differ, or -1. */
int firstDifference (const std::vector<float>& a, const std::vector<float>& b)
{
    for (size_t i = 0; i < std::min (a.size(), b.size()); ++i)
        if (std::abs (a[i] - b[i]) > 1e-6f)
            return static_cast<int> (i);
    // No difference within the shared length: equal sizes give -1, otherwise the shorter length is
    // the first frame only one render has, such as 3 for sizes 3 and 5.
    return a.size() == b.size() ? -1 : static_cast<int> (std::min (a.size(), b.size()));
}

juce::var stateWith (const juce::var& fresh, const juce::String& model, const juce::String& ir)
{
    // Copies of a juce::var share the object they hold, so the trip through JSON text makes a
    // separate one and leaves fresh unchanged. fresh must hold a JSON object, or
    // getDynamicObject() gives null.
    auto state = juce::JSON::parse (juce::JSON::toString (fresh));
    auto* object = state.getDynamicObject();
    object->setProperty ("modelFile", model);
    object->setProperty ("irFile", ir);
    object->setProperty ("noiseGateActive", 0.0);
    object->setProperty ("eqActive", 0.0);
    object->setProperty ("irActive", ir.isNotEmpty() ? 1.0 : 0.0);
    return state;
}

juce::var jsonStateOf (juce::AudioProcessor& processor)
{
    // The in-process processor's bytes are the JSON text itself, with no host XML around it, so
    // HostStateBlock isn't needed here.
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return juce::JSON::parse (block.toString());
}

/** What the restored state sounds like once its files play: the same chain
    in this process, its files loaded before the first block. */
std::vector<float> referenceRender (const juce::String& model, const juce::String& ir)
{
    auto reference = makeProcessor (2, 2, rate, block);
    const auto text = juce::JSON::toString (stateWith (jsonStateOf (*reference), model, ir));
    reference->setStateInformation (text.toRawUTF8(), static_cast<int> (text.getNumBytesAsUTF8()));
    // EXPECT rather than ASSERT, because ASSERT_TRUE returns without a value and won't compile in
    // a function that returns one. If the wait fails, the test is marked failed and the render
    // still runs.
    EXPECT_TRUE (waitForLoads (*reference));
    reference->prepareToPlay (rate, block);
    return render (*reference);
}

class Vst3OfflineRender : public FreshUserFolders
{
};
} // namespace

TEST_F (Vst3OfflineRender, RendersTheRestoredSoundFromTheFirstSampleWithEveryCoreBusy)
{
    VANDREL_REQUIRE_SHARED_FILE (modelFile, "nam/models/wavenet_a1_standard.nam");
    VANDREL_REQUIRE_SHARED_FILE (irFile, "ir/cabinet-a.wav");
    const juce::String model (modelFile.string()), ir (irFile.string());

    struct Case
    {
        const char* what;
        bool offline;
        bool withIr;
    };
    const Case cases[] = {
        { "offline, model only", true, false },
        { "offline, model and cabinet", true, true },
        { "activated again after the restore", false, false },
        { "activated again, model and cabinet", false, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto expected = referenceRender (model, c.withIr ? ir : juce::String());

        auto plugin = loadBuiltPlugin (rate, block);
        ASSERT_NE (plugin, nullptr);
        plugin->prepareToPlay (rate, block);
        if (c.offline)
            plugin->setNonRealtime (true);

        // Started after the reference render and the plug-in's loading, so it competes with the
        // restore and the render. It is destroyed at the end of each pass, before the next case
        // computes its reference.
        const BusyCores busy;
        const HostStateBlock fresh (stateOf (*plugin));
        const auto restored = fresh.withJson (stateWith (fresh.parsed(), model, c.withIr ? ir : juce::String()));
        // Nothing waits for the files after this call. A block played before they are in use would
        // differ from expected and show up as an early frame index.
        plugin->setStateInformation (restored.getData(), static_cast<int> (restored.getSize()));
        if (! c.offline)
        {
            // Deactivated and activated again: JUCE's host skips a prepare
            // with unchanged settings while the plug-in is active.
            plugin->releaseResources();
            plugin->prepareToPlay (rate, block);
        }

        const auto rendered = render (*plugin);
        const int at = firstDifference (rendered, expected);
        EXPECT_EQ (at, -1) << "the render differs from the restored sound at frame " << at << ": "
                           << (at >= 0 ? rendered[(size_t) at] : 0.0f) << " where " << (at >= 0 ? expected[(size_t) at] : 0.0f)
                           << " was expected (the input there is " << (at >= 0 ? inputSample (at) : 0.0f) << ")";
        plugin->releaseResources();
    }
}

TEST_F (Vst3OfflineRender, AStateSetMidRenderIsHeardFromTheNextBlock)
{
    VANDREL_REQUIRE_SHARED_FILE (firstModel, "nam/models/wavenet_a1_standard.nam");
    VANDREL_REQUIRE_SHARED_FILE (secondModel, "nam/models/lstm.nam");
    const juce::String first (firstModel.string()), second (secondModel.string());
    constexpr int switchBlock = 40;

    auto plugin = loadBuiltPlugin (rate, block);
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (rate, block);
    plugin->setNonRealtime (true);
    const BusyCores busy;
    const HostStateBlock fresh (stateOf (*plugin));
    const auto firstState = fresh.withJson (stateWith (fresh.parsed(), first, {}));
    const auto secondState = fresh.withJson (stateWith (fresh.parsed(), second, {}));
    plugin->setStateInformation (firstState.getData(), static_cast<int> (firstState.getSize()));

    const auto rendered = render (*plugin, [&] (int index) {
        if (index == switchBlock)
            plugin->setStateInformation (secondState.getData(), static_cast<int> (secondState.getSize()));
    });

    const auto withFirst = referenceRender (first, {});
    const auto withSecond = referenceRender (second, {});
    const int switchFrame = switchBlock * block;
    // One comparison checks both sides of the switch: frames 0 to 20479 match the first model, and
    // frame 20480 already differs by more than 1e-6. A late switch would give a larger index, a
    // missing one -1.
    EXPECT_EQ (firstDifference (rendered, withFirst), switchFrame) << "the first model up to the switch, not after";
    // The second model starts from a fresh state at the switch: compare the
    // rest with the second model's render of the same stretch from a fresh start.
    auto tail = makeProcessor (2, 2, rate, block);
    const auto text = juce::JSON::toString (stateWith (jsonStateOf (*tail), second, {}));
    tail->setStateInformation (text.toRawUTF8(), static_cast<int> (text.getNumBytesAsUTF8()));
    ASSERT_TRUE (waitForLoads (*tail));
    tail->prepareToPlay (rate, block);
    std::vector<float> expectedTail;
    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    // Starting at switchFrame gives the tail the input the plug-in got after the switch: 148
    // blocks, or 75776 frames, which is what remains of 96256. withSecond can't serve here, as its
    // model has already run over the first 20480 frames.
    for (int start = switchFrame; start < totalFrames; start += block)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < block; ++i)
                buffer.setSample (ch, i, inputSample (start + i));
        tail->processBlock (buffer, midi);
        for (int i = 0; i < block; ++i)
            expectedTail.push_back (buffer.getSample (0, i));
    }
    const std::vector<float> renderedTail (rendered.begin() + switchFrame, rendered.end());
    EXPECT_EQ (firstDifference (renderedTail, expectedTail), -1) << "the second model from the block after the switch";
    EXPECT_NE (firstDifference (withSecond, withFirst), -1);
    plugin->releaseResources();
}
