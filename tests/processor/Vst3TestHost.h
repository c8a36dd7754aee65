#pragma once

#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <optional>

namespace vandrel::test
{
/** The Vandrel.vst3 bundle this build made. */
inline juce::File builtVst3Bundle()
{
    return juce::File (VANDREL_VST3_BUNDLE);
}

/** What JUCE's own VST3 hosting reads from the bundle. Message thread. */
inline std::optional<juce::PluginDescription> describeBuiltPlugin()
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, builtVst3Bundle().getFullPathName());
    if (found.isEmpty())
        return std::nullopt;
    return *found[0];
}

/** A fresh instance of the built plug-in, loaded as a host would. Message thread. */
inline std::unique_ptr<juce::AudioPluginInstance> loadBuiltPlugin (double rate = 48000.0, int block = 512)
{
    const auto description = describeBuiltPlugin();
    if (! description.has_value())
        return nullptr;
    juce::VST3PluginFormat format;
    juce::String error;
    auto instance = format.createInstanceFromDescription (*description, rate, block, error);
    if (instance == nullptr)
        ADD_FAILURE() << "loading the plug-in failed: " << error;
    return instance;
}
} // namespace vandrel::test
