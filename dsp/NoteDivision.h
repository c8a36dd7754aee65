#pragma once

#include <array>
#include <string_view>

/** A musical note length that a tempo-synced block can follow, placed on a
    0..1 control position. */
struct NoteDivision
{
    float position;
    std::string_view name;
    float lengthInBeats;
};

// Within each group the dotted value comes first, then the plain one, then the
// triplet; 0.25 is deliberately unused and the sixteenth triplet sits at 0.98.
inline constexpr std::array<NoteDivision, 21> noteDivisions { {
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
