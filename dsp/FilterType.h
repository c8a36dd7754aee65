#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace OrbekDSP
{
/** Kinds of filter in the filter family. Stored as a 32-bit unsigned value;
    values above Peaking may arrive from outside and read as "Unknown". */
enum class FilterType : std::uint32_t
{
    Undefined = 0,
    LowPass = 1,
    HighPass = 2,
    AllPass = 3,
    BandPass = 4,
    Notch = 5,
    LowShelf = 6,
    HighShelf = 7,
    Peaking = 8
};

/** "Undefined", "LowPass", ... "Peaking"; "Unknown" for any other value. */
juce::String filterTypeToString (FilterType type);
} // namespace OrbekDSP
