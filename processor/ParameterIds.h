#pragma once

/** The parameter IDs of the "STATE" tree, as hosts, presets and saved states
    know them: written once here, for the layout, the caches and the panel. */
namespace ParameterIds
{
constexpr const char* input = "input";
constexpr const char* output = "output";
constexpr const char* threshold = "threshold";
constexpr const char* bass = "bass";
constexpr const char* middle = "middle";
constexpr const char* treble = "treble";
constexpr const char* noiseGateActive = "noiseGateActive";
constexpr const char* eqActive = "eqActive";
constexpr const char* irActive = "irActive";
/** Opens the tuner; kept out of the saved state. */
constexpr const char* tuner = "tuner";
} // namespace ParameterIds
