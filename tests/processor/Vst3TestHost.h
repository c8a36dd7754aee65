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

/** The host's state block of a VST3 plug-in, taken apart: the component's
    own bytes are the plug-in's JSON text followed by the wrapper's trailer. */
struct HostStateBlock
{
    explicit HostStateBlock (const juce::MemoryBlock& block)
    {
        xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), static_cast<int> (block.getSize()));
        if (xml == nullptr)
            return;
        if (auto* component = xml->getChildByName ("IComponent"))
        {
            juce::MemoryBlock bytes;
            bytes.fromBase64Encoding (component->getAllSubText());
            const auto text = bytes.toString();
            const auto trailerStart = text.indexOf ("JUCEPrivateData");
            json = trailerStart >= 0 ? text.substring (0, trailerStart) : text;
            const auto jsonBytes = json.getNumBytesAsUTF8();
            trailer = juce::MemoryBlock (static_cast<const char*> (bytes.getData()) + jsonBytes, bytes.getSize() - jsonBytes);
        }
    }

    juce::var parsed() const { return juce::JSON::parse (json); }

    /** The same host block with other JSON text for the plug-in. */
    juce::MemoryBlock withJson (const juce::var& newState) const
    {
        juce::MemoryOutputStream component;
        component << juce::JSON::toString (newState);
        component.write (trailer.getData(), trailer.getSize());

        juce::XmlElement copy (*xml);
        auto* element = copy.getChildByName ("IComponent");
        element->deleteAllTextElements();
        element->addTextElement (component.getMemoryBlock().toBase64Encoding());

        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (copy, block);
        return block;
    }

    std::unique_ptr<juce::XmlElement> xml;
    juce::String json;
    juce::MemoryBlock trailer;
};

/** What the plug-in hands a host to save. */
inline juce::MemoryBlock stateOf (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock block;
    plugin.getStateInformation (block);
    return block;
}
} // namespace vandrel::test
