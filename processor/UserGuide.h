#pragma once

#include <juce_core/juce_core.h>

namespace OrbekSystem
{
/** The folder in which the user guide ("userguide.pdf") is looked for: the
    folder of the running module (the plug-in's own file in a plug-in) when the
    guide lies there, else the nearest enclosing folder whose name contains
    "Vandrel", else the file-system root. */
juce::File findUserGuide();

/** The same search, starting at the given folder. */
juce::File findUserGuide (const juce::File& startFolder);
} // namespace OrbekSystem
