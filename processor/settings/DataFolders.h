#pragma once

#include <juce_core/juce_core.h>

// Where this user's settings and presets live:
//   <documents>/Orbek engineering/Vandrel           the settings file
//   <documents>/Orbek engineering/Vandrel/Presets   the user presets
// Each folder is created when missing; a failure to create one is not reported,
// the later reads and writes in it simply fail.

namespace OrbekSystem
{
/** base / "Orbek engineering" / "Vandrel", both created when missing. */
juce::File getDataFolder (const juce::File& base);

/** The data folder inside the user's documents folder. */
juce::File getSettingsFolder();

/** The settings folder's "Presets", created when missing. */
juce::File getPresetsFolder();
} // namespace OrbekSystem
