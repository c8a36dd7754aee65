#pragma once

/** The names the saved state, presets and parameter trees use besides the
    parameter IDs (ParameterIds.h): written once here, as plain text that
    juce::Identifier takes where a tree wants one. */
namespace StateIds
{
constexpr const char* presetName = "presetName";
constexpr const char* userPreset = "userPreset";
constexpr const char* modifiedPreset = "modifiedPreset";
/** A parameter's child tree, with its `id` and `value`. */
constexpr const char* PARAM = "PARAM";
constexpr const char* value = "value";
constexpr const char* id = "id";
} // namespace StateIds
