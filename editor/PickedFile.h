#pragma once

#include "processor/loading/AssetStatus.h"

#include <juce_core/juce_core.h>

/**
    What became of the file the user last picked in one selector, read from
    the processor's side of that kind of file. A pick stays shown from the
    moment it is made until the user or a preset asks for another file,
    whether it loads or fails, so the folder the user went to stays the one
    browsed; and the preset counts as changed only once the pick plays.
    Without a pick the selector shows what plays, or what is being loaded.
    A plain value; message thread.
*/
class PickedFile
{
public:
    /** The processor's side of one kind of file. */
    using Side = AssetStatus;

    /** What the selector shows. */
    struct Shown
    {
        juce::String path;
        /** The user's pick, which could not be loaded. */
        bool failed = false;
        /** True once, when a pick of another file than the one playing has
            loaded: the preset now differs from what was saved. */
        bool nowPlays = false;
    };

    /** The user chose `file` while `playing` played. */
    void pick (const juce::File& file, const juce::File& playing);

    /** What to show for the processor's side now. */
    Shown follow (const Side& side);

    /** What a selector shows when no pick is under way. */
    static juce::String playingPath (const Side& side);

private:
    juce::File picked;
    bool pickWasPlaying = false;
    bool active = false;
};
