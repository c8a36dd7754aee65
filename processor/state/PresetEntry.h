#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** One preset: id 0 is the default entry, 1.. the factory presets, 101 and
    above the user presets. */
struct PresetEntry
{
    int id = 0;
    juce::String name;
    /** "STATE" with one "PARAM" child ("id", "value") per parameter. */
    juce::ValueTree state { "STATE" };
    /** Key/value pairs the product stores with a preset (even index = key). */
    juce::StringArray extras;
    /** For user presets: the file it was read from or last written to. */
    juce::File file;

    /** Replaces state and extras (and the name, from "presetName") with the
        content of a preset file's JSON. A value that is no object leaves the
        state empty. */
    void readJson (const juce::var& json);

    /** The preset file's JSON: "presetName", the extras, then the parameters. */
    juce::var toJson() const;
};

/** One of the two comparison slots A and B. */
struct AbSlot
{
    bool valid = false;
    juce::ValueTree state;
    juce::StringArray extras;
};
