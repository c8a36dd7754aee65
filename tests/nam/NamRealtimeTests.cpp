// Once Reset, playing a model must not touch the heap: at any block size up
// to the Reset size, after a longer block, at zero frames, and while another
// thread changes a slimmable model's size.

#include "nam/get_dsp.h"
#include "tests/nam/NamTestSupport.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/SharedData.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
using vandrel::test::ScopedAllocationCount;

/** Plays `model` over noise in the given block sizes, counting allocations. */
std::size_t allocationsWhilePlaying (nam::DSP& model, const std::vector<int>& blocks, int rounds)
{
    // The buffers are sized to the model's maximum, so no entry in blocks may exceed it. They are
    // all built before the counter starts, which keeps this setup out of the result.
    const int maxBlock = model.GetMaxBufferSize();
    std::vector<std::vector<float>> in (static_cast<std::size_t> (model.NumInputChannels()), std::vector<float> (static_cast<std::size_t> (maxBlock), 0.1f));
    std::vector<std::vector<float>> out (static_cast<std::size_t> (model.NumOutputChannels()), std::vector<float> (static_cast<std::size_t> (maxBlock)));
    std::vector<float*> inPtr, outPtr;
    for (auto& c : in)
        inPtr.push_back (c.data());
    for (auto& c : out)
        outPtr.push_back (c.data());
    ScopedAllocationCount counter;
    for (int r = 0; r < rounds; ++r)
        for (int b : blocks)
        {
            // A repeatable pattern between -0.5 and 0.495 that shifts with r; t = 1, r = 0 gives
            // 7919 % 200 = 119, so 0.095. Channels after the first keep their constant 0.1.
            for (std::size_t t = 0; t < static_cast<std::size_t> (b); ++t)
                in[0][t] = 0.5f * static_cast<float> (((t * 7919u + static_cast<std::size_t> (r)) % 200u)) / 100.0f - 0.5f;
            model.process (inPtr.data(), outPtr.data(), b);
        }
    return counter.count();
}

// 512 is the Reset size of the tests that use this list, so nothing here may be larger. One round
// is 1768 frames.
const std::vector<int> blockPattern { 512, 1, 37, 64, 511, 0, 3, 512, 128 };

TEST (RealtimeSafety, CounterSeesAnAllocation)
{
    ASSERT_TRUE (vandrel::test::allocationCountingAvailable());
    ScopedAllocationCount counter;
    std::vector<float> v (1000, 1.0f);
    // Makes the compiler treat the buffer as used; otherwise it may remove the vector together
    // with its allocation, and the count would be 0.
    asm volatile ("" : : "r"(v.data()) : "memory");
    EXPECT_GE (counter.count(), 1u);
}

class SharedModelRealtime : public ::testing::TestWithParam<std::string>
{
};

TEST_P (SharedModelRealtime, ProcessAllocatesNothingAfterReset)
{
    VANDREL_REQUIRE_SHARED_FILE (file, "nam/models/" + GetParam() + ".nam");
    auto model = nam::get_dsp (file);
    model->Reset (48000.0, 512);
    // Enough rounds that every history buffer wraps to its start at least once.
    EXPECT_EQ (allocationsWhilePlaying (*model, blockPattern, 60), 0u);
}

INSTANTIATE_TEST_SUITE_P (Models, SharedModelRealtime,
                          ::testing::Values ("wavenet_a1_standard", "wavenet", "lstm", "wavenet_a2_max", "wavenet_condition_dsp", "slimmable_wavenet"));

TEST (RealtimeSafety, WrittenModelsAllocateNothing)
{
    vandrel::test::ScratchFolder folder;
    std::string taps = "[";
    for (int i = 0; i < 3000; ++i)
        taps += (i ? "," : "") + std::to_string (1.0 / (1 + i));
    // The bias goes last, after the 3000 taps.
    taps += ",0.5]";
    // The ConvNet takes 19 weights: 4 taps + 2 biases for one input into two channels, 8 + 2 for
    // two into two, and 2 + 1 for the head.
    const std::vector<std::string> models {
        R"({"version":"0.5.4","architecture":"Linear","config":{"receptive_field":3000,"bias":true},"weights":)" + taps + "}",
        R"({"version":"0.5.4","architecture":"ConvNet","config":{"channels":2,"dilations":[1,4],"batchnorm":false,"activation":"Tanh"},
            "weights":[0.1,0.2,0.3,0.4,0.5,0.6,0.7,0.8,0.9,1.0,1.1,1.2,1.3,1.4,1.5,1.6,1.7,1.8,1.9]})",
    };
    for (const auto& text : models)
    {
        auto model = nam::get_dsp (folder.write ("m.nam", text));
        model->Reset (48000.0, 512);
        EXPECT_EQ (allocationsWhilePlaying (*model, blockPattern, 20), 0u) << text.substr (0, 80);
    }
}

TEST (RealtimeSafety, SlimmingFromAnotherThreadAllocatesNothingOnTheAudioThread)
{
    VANDREL_REQUIRE_SHARED_FILE (file, "nam/models/slimmable_wavenet.nam");
    auto model = nam::get_dsp (file);
    auto* slim = dynamic_cast<nam::SlimmableModel*> (model.get());
    ASSERT_NE (slim, nullptr);
    model->Reset (48000.0, 256);
    std::atomic<bool> done { false };
    std::thread changer ([&] {
        for (int i = 0; ! done.load(); ++i)
        {
            // Cycles through 0, 0.5 and 1, one value in each of the ranges split at 1/3 and 2/3,
            // so the requests keep crossing both breakpoints.
            slim->SetSlimmableSize ((i % 3) / 2.0);
            std::this_thread::yield();
        }
    });
    const std::size_t allocations = allocationsWhilePlaying (*model, { 256, 17, 64 }, 300);
    // The thread calls slim until done is set, so it is stopped and joined before the check and
    // before model goes away. Destroying a std::thread that is still joinable would end the
    // program.
    done = true;
    changer.join();
    EXPECT_EQ (allocations, 0u);
}
} // namespace
