#pragma once

#include "nam/dsp.h"
#include "processor/LoadOutcome.h"
#include "processor/PlaybackSettings.h"

#include <juce_core/juce_core.h>

#include <memory>

/** Reads, builds and prewarms the model in a .nam file, or says in a
    guitarist's words why it can't. Loader thread: reads files, allocates,
    takes up to a few seconds; never throws. */
class ModelFileLoader
{
public:
    using Outcome = LoadOutcome<nam::DSP>;

    static Outcome load (const juce::File& file, const PlaybackSettings& settings);

    /** Prewarms a built model again for other settings; null when that fails. */
    static std::unique_ptr<nam::DSP> prepare (std::unique_ptr<nam::DSP> model, const PlaybackSettings& settings);
};
