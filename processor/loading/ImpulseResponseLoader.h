#pragma once

#include "dsp/IRConvolver.h"
#include "platform/RegularFileReader.h"
#include "processor/loading/ImpulseResponseReader.h"
#include "processor/loading/PlaybackSettings.h"

#include <juce_core/juce_core.h>

#include <exception>
#include <memory>

class LoadCancel;

/** How an impulse-response file becomes a playing convolver, in the steps an
    AssetSlot runs: its samples are read, the convolver is built for the
    processor's rate with every buffer it plays with already sized. Each
    step throws (AssetMessages::Failure with the words, or std::bad_alloc).
    Loader threads. */
struct ImpulseResponseLoader
{
    using Object = IRConvolver;
    using Raw = ImpulseResponseReader::Result;
    /** A response that can't be rebuilt for a new rate plays at the old one. */
    static constexpr bool keepWhenPrepareFails = true;

    static Raw read (const juce::File& file, OrbekPlatform::FileStamp& stamp);
    static std::unique_ptr<IRConvolver> build (Raw raw, const juce::File& file, const PlaybackSettings& settings,
                                               const LoadCancel& cancel);
    /** Rebuilt when the rate differs; unchanged when that throws. */
    static void prepare (std::unique_ptr<IRConvolver>& ir, const PlaybackSettings& settings);
    static juce::String describe (std::exception_ptr failure, const juce::File& file) noexcept;

    /** Sizes the buffers a convolver plays with for the settings' block and
        channels, and clears its history. */
    static void sizeBuffers (IRConvolver& ir, const PlaybackSettings& settings);
};
