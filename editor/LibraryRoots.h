#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// The library folders as the settings file keeps them: full paths, one per
// line, joined with single line feeds.
namespace juce
{
class PropertySet;
}

namespace OrbekSystem
{
class SettingsFile;
}

/** The model library folders under "namLibraryRoots"; a missing key is
    created empty. Empty without a settings file. Message thread. */
std::vector<juce::File> getNamLibraryRoots (juce::PropertySet* settings);

/** The same for the impulse-response folders under "irLibraryRoots". */
std::vector<juce::File> getIrLibraryRoots (juce::PropertySet* settings);

juce::String joinLibraryRoots (const std::vector<juce::File>& roots);

/** Empty lines are skipped; a carriage return before a line feed is dropped. */
std::vector<juce::File> splitLibraryRoots (const juce::String& text);

/** Stores the list under `key` and writes the settings file at once. When the
    file can't be written, or a folder's name holds a line break (it would be
    read back as other folders), the key keeps its previous value, `whyNot`
    (when given) says why in words for the user and the result is false, so a
    list is never shown as kept when the next session would lose it. Message
    thread. */
bool storeLibraryRoots (OrbekSystem::SettingsFile& settings, const char* key, const std::vector<juce::File>& roots,
                        juce::String* whyNot = nullptr);

/** storeLibraryRoots' reason when the settings file can't be written. */
inline constexpr const char* settingsNotWritableReason = "the settings file can't be written.";
