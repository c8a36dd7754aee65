// The holder's device callback on the audio thread: once the device has
// started, no block allocates, whatever its length or the mute state.

#include "standalone/CustomStandalonePluginHolder.h"
#include "tests/processor/FreshUserFolders.h"
#include "tests/standalone/FakeHolderDevice.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using vandrel::test::ScopedAllocationCount;

class HolderRealtime : public vandrel::test::FreshUserFolders, public ::testing::WithParamInterface<bool>
{
};

TEST_P (HolderRealtime, TheDeviceCallbackAllocatesNothingOverChangingBlockLengths)
{
    ASSERT_TRUE (vandrel::test::allocationCountingAvailable());
    const bool muted = GetParam();

    CustomStandalonePluginHolder holder (nullptr, false, juce::String(), nullptr, juce::Array<PluginInOuts>(), false);
    holder.shouldMuteInput = muted;
    ASSERT_TRUE (vandrel::test::pumpMessagesUntil ([&] { return holder.isInputMuted() == muted; }));

    constexpr int prepared = 128;
    vandrel::test::FakeDevice device (2, 2, prepared);
    auto& callback = static_cast<juce::AudioIODeviceCallback&> (holder);
    callback.audioDeviceAboutToStart (&device);

    // A JACK or PipeWire graph may change its period without telling the
    // program: longer blocks than prepared arrive, and shorter ones.
    const std::vector<int> lengths { prepared, 37, 4 * prepared + 5, 1, prepared, 3 * prepared };
    constexpr int longest = 4 * prepared + 5;
    std::vector<std::vector<float>> inputs (2, std::vector<float> (longest, 0.25f));
    std::vector<std::vector<float>> outputs (2, std::vector<float> (longest));
    const float* in[] = { inputs[0].data(), inputs[1].data() };
    float* out[] = { outputs[0].data(), outputs[1].data() };

    ScopedAllocationCount counter;
    for (int round = 0; round < 3; ++round)
        for (const int length : lengths)
            callback.audioDeviceIOCallbackWithContext (in, 2, out, 2, length, {});
    EXPECT_EQ (counter.count(), 0u);

    callback.audioDeviceStopped();
}

INSTANTIATE_TEST_SUITE_P (Holder, HolderRealtime, ::testing::Values (false, true),
                          [] (const auto& info) { return info.param ? std::string ("muted") : std::string ("open"); });
} // namespace
