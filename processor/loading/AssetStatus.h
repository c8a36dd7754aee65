#pragma once

#include <juce_core/juce_core.h>

/** One consistent view of a model or impulse-response slot, taken under
    its lock: what plays, what loads, what is saved and what went wrong. */
struct AssetStatus
{
    /** What plays, or is ready to (a new model live first warms over a few
        blocks while the one before plays on); empty when none. */
    juce::File loaded;
    /** The file asked for last, whether it plays, loads or failed; empty
        when none was. */
    juce::File requested;
    /** What a state or preset saves: the choice, played or not. */
    juce::File saved;
    /** Why the latest request can't play, in a guitarist's words; empty
        while it plays or loads, or when nothing was asked. */
    juce::String error;
    bool loading = false;
};
