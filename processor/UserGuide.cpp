/*
 * Finds the user guide's folder by walking up from the running module.
 */
#include "processor/UserGuide.h"

namespace OrbekSystem
{
juce::File findUserGuide()
{
    return findUserGuide (juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory());
}

juce::File findUserGuide (const juce::File& startFolder)
{
    if (startFolder.getChildFile ("userguide.pdf").existsAsFile())
        return startFolder;

    auto folder = startFolder;
    for (;;)
    {
        const auto parent = folder.getParentDirectory();
        // JUCE gives a root folder as its own parent, which ends the loop when no name matches.
        if (parent == folder || folder.getFileName().contains (VANDREL_PRODUCT_NAME))
            return folder;
        folder = parent;
    }
}
} // namespace OrbekSystem
