#pragma once

// Constants shared by every layer: state identifiers, the update service's
// path words and the musical note divisions. Internal linkage on purpose: each
// translation unit gets its own copy, built at static initialisation and never
// written afterwards, so no lock is needed.

#include <juce_core/juce_core.h>

#include <array>

#ifndef VANDREL_SERVICE_BASE_URL
  // Build setting; the "ServiceURL" settings key overrides it at run time.
  #define VANDREL_SERVICE_BASE_URL "https://service.orbek-engineering.com"
#endif

namespace SharedIds
{
static const juce::Identifier presetName { "presetName" };
static const juce::Identifier userPreset { "userPreset" };
static const juce::Identifier modifiedPreset { "modifiedPreset" };
static const juce::Identifier PARAM { "PARAM" };
static const juce::Identifier value { "value" };
static const juce::Identifier id { "id" };
} // namespace SharedIds

namespace ServicePaths
{
static const juce::String separator { "/" };
static const juce::String api { "api" };
static const juce::String defaultBaseUrl { VANDREL_SERVICE_BASE_URL };
static const juce::String services { "services" };
static const juce::String checkVersion { "checkversion" };
} // namespace ServicePaths

struct NoteDivision
{
    float position;
    juce::String name;
    float lengthInBeats;
};

// Within each group the dotted value comes first, then the plain one, then the
// triplet; 0.25 is deliberately unused and the sixteenth triplet sits at 0.98.
static const std::array<NoteDivision, 21> noteDivisions { {
    { 0.0f, "32/1", 128.0f },
    { 0.05f, "16/1", 64.0f },
    { 0.1f, "8/1", 32.0f },
    { 0.15f, "4/1", 16.0f },
    { 0.2f, "2/1", 8.0f },
    { 0.3f, "1/1 Dot", 6.0f },
    { 0.35f, "1/1", 4.0f },
    { 0.4f, "1/1 Tri", 8.0f / 3.0f },
    { 0.45f, "1/2 Dot", 3.0f },
    { 0.5f, "1/2", 2.0f },
    { 0.55f, "1/2 Tri", 4.0f / 3.0f },
    { 0.6f, "1/4 Dot", 1.5f },
    { 0.65f, "1/4", 1.0f },
    { 0.7f, "1/4 Tri", 2.0f / 3.0f },
    { 0.75f, "1/8 Dot", 0.75f },
    { 0.8f, "1/8", 0.5f },
    { 0.85f, "1/8 Tri", 1.0f / 3.0f },
    { 0.9f, "1/16 Dot", 0.375f },
    { 0.95f, "1/16", 0.25f },
    { 0.98f, "1/16 Tri", 1.0f / 6.0f },
    { 1.0f, "1/32", 0.125f },
} };
