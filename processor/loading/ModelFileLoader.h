#pragma once

#include "nam/dsp.h"
#include "platform/RegularFileReader.h"
#include "processor/loading/PlaybackSettings.h"

#include <juce_core/juce_core.h>

#include <exception>
#include <memory>
#include <string>

class LoadCancel;

/** How a .nam file becomes a playing model, in the steps an AssetSlot runs:
    its text is read, the model is built and prewarmed. Each step throws
    (AssetMessages::Failure, the runtime's errors, std::bad_alloc); describe()
    puts any of them in a guitarist's words. Loader threads. */
struct ModelFileLoader
{
    using Object = nam::DSP;
    using Raw = std::string;
    /** A model whose Reset failed is in no state to play. */
    static constexpr bool keepWhenPrepareFails = false;

    static Raw read (const juce::File& file, OrbekPlatform::FileStamp& stamp);
    static std::unique_ptr<nam::DSP> build (Raw text, const juce::File& file, const PlaybackSettings& settings,
                                            const LoadCancel& cancel);
    static void prepare (std::unique_ptr<nam::DSP>& model, const PlaybackSettings& settings);
    /** Brings a share of the model's memory to the audio thread's core before
        it plays; true once all of it is there. Audio thread. */
    static bool warm (nam::DSP& model, std::size_t& progress, int numFrames) noexcept;
    static juce::String describe (std::exception_ptr failure, const juce::File& file) noexcept;
};
