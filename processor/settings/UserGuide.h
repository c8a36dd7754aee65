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

/** Whether `file` can be the guide: a regular file (or a link to one) that
    opens for reading. A folder or a FIFO of its name is not. */
bool isUserGuide (const juce::File& file);
} // namespace OrbekSystem
