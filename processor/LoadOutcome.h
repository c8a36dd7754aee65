#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** What loading a file gave: the prepared object, or why there is none in a
    guitarist's words. */
template <typename T>
struct LoadOutcome
{
    std::unique_ptr<T> object;
    juce::String error; // empty when object is set
};
