#include "editor/LibraryRoots.h"

#include "processor/settings/SettingsFile.h"

#include <juce_data_structures/juce_data_structures.h>

namespace
{
std::vector<juce::File> readRoots (juce::PropertySet* settings, const char* key)
{
    if (settings == nullptr)
        return {};
    if (! settings->containsKey (key))
        settings->setValue (key, juce::String());
    return splitLibraryRoots (settings->getValue (key));
}
} // namespace

std::vector<juce::File> getNamLibraryRoots (juce::PropertySet* settings)
{
    return readRoots (settings, "namLibraryRoots");
}

std::vector<juce::File> getIrLibraryRoots (juce::PropertySet* settings)
{
    return readRoots (settings, "irLibraryRoots");
}

juce::String joinLibraryRoots (const std::vector<juce::File>& roots)
{
    juce::StringArray lines;
    for (const auto& root : roots)
        lines.add (root.getFullPathName());
    return lines.joinIntoString ("\n");
}

std::vector<juce::File> splitLibraryRoots (const juce::String& text)
{
    std::vector<juce::File> roots;
    // Each line is a copy, so it can be trimmed here. On macOS or Linux "/a\r\n\nsub\n/b" gives /a
    // and /b: the carriage return is cut, and the empty line and the relative "sub" are skipped.
    // Duplicates are kept, in order.
    for (auto line : juce::StringArray::fromTokens (text, "\n", {}))
    {
        if (line.endsWithChar ('\r'))
            line = line.dropLastCharacters (1);
        // Only absolute paths make a folder; anything else in a hand-edited
        // file would name a place relative to wherever the host runs.
        if (line.isNotEmpty() && juce::File::isAbsolutePath (line))
            roots.emplace_back (line);
    }
    return roots;
}

bool storeLibraryRoots (OrbekSystem::SettingsFile& settings, const char* key, const std::vector<juce::File>& roots,
                        juce::String* whyNot)
{
    // One folder per line: a line feed in a name would split it, a carriage
    // return at its end would be dropped.
    for (const auto& root : roots)
    {
        const auto path = root.getFullPathName();
        if (path.containsAnyOf ("\n\r"))
        {
            if (whyNot != nullptr)
                *whyNot = "the name of the folder \"" + path.replaceCharacters ("\n\r", "  ")
                          + "\" holds a line break. Rename the folder, then add it again.";
            return false;
        }
    }

    const auto previous = settings.getValue (key);
    settings.setValue (key, joinLibraryRoots (roots));
    if (settings.save())
        return true;
    settings.setValue (key, previous);
    if (whyNot != nullptr)
        *whyNot = settingsNotWritableReason;
    return false;
}
