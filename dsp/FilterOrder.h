#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace OrbekDSP
{
/** Order of a filter of the filter family. */
enum class FilterOrder : std::uint32_t
{
    SecondOrder = 0,
    FirstOrder = 1
};

/** "SecondOrder" or "FirstOrder"; "Unknown" for any other value. */
juce::String filterOrderToString (FilterOrder order);
} // namespace OrbekDSP
