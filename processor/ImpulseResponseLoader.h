#pragma once

#include "dsp/IRConvolver.h"
#include "processor/LoadOutcome.h"
#include "processor/PlaybackSettings.h"

#include <juce_core/juce_core.h>

#include <memory>

/** Reads an impulse-response file and builds its convolver for the
    processor's rate, with every buffer it plays with already sized, or says
    in a guitarist's words why it can't. Loader thread; never throws. */
class ImpulseResponseLoader
{
public:
    using Outcome = LoadOutcome<IRConvolver>;

    static Outcome load (const juce::File& file, const PlaybackSettings& settings);

    /** The same response for other settings (rebuilt when the rate differs);
        null when that fails. */
    static std::unique_ptr<IRConvolver> prepare (std::unique_ptr<IRConvolver> ir, const PlaybackSettings& settings);

    /** Sizes the buffers a convolver plays with for the settings' block and
        channels, and clears its history; false when memory runs out. */
    static bool sizeBuffers (IRConvolver& ir, const PlaybackSettings& settings) noexcept;
};
