#include "editor/PickedFile.h"

void PickedFile::pick (const juce::File& file, const juce::File& playing)
{
    picked = file;
    pickWasPlaying = file == playing;
    active = true;
}

juce::String PickedFile::playingPath (const Side& side)
{
    // While a file loads, the choice is shown; otherwise what plays (a saved
    // choice whose file is away is named in the notice instead).
    return (side.loading ? side.requested : side.loaded).getFullPathName();
}

PickedFile::Shown PickedFile::follow (const Side& side)
{
    // Another request (a preset, a restored state) replaces the pick.
    if (active && side.requested != picked)
        active = false;
    if (! active)
        return { playingPath (side), false, false };

    const auto path = picked.getFullPathName();
    if (side.loading)
        return { path, false, false };
    if (side.error.isNotEmpty())
        return { path, true, false };
    if (side.loaded != picked)
        return { path, false, false }; // not taken up yet

    active = false;
    return { path, false, ! pickWasPlaying };
}
