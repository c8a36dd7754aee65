/*
 * Resolves the nested data folders from the outermost inwards, checking the disk again on each
 * call because nothing is cached.
 */
#include "processor/settings/DataFolders.h"

namespace OrbekSystem
{
namespace
{
juce::File createdChild (const juce::File& parent, const char* name)
{
    auto child = parent.getChildFile (name);
    // A plain file of this name also gets here; creation then fails and the path is returned
    // regardless.
    if (! child.isDirectory())
        child.createDirectory();
    return child;
}
} // namespace

juce::File getDataFolder (const juce::File& base)
{
    return createdChild (createdChild (base, VANDREL_COMPANY_NAME), VANDREL_PRODUCT_NAME);
}

juce::File getSettingsFolder()
{
    return getDataFolder (juce::File::getSpecialLocation (juce::File::userDocumentsDirectory));
}

juce::File getPresetsFolder()
{
    return createdChild (getSettingsFolder(), "Presets");
}
} // namespace OrbekSystem
