/*
 * Maps filter kinds to fixed names through a switch without a default, so compilers can warn about
 * an unhandled enumerator. A stored value such as 9 matches no case and reaches the final return.
 */
#include "dsp/FilterType.h"

namespace OrbekDSP
{
juce::String filterTypeToString (FilterType type)
{
    switch (type)
    {
        case FilterType::Undefined: return "Undefined";
        case FilterType::LowPass:   return "LowPass";
        case FilterType::HighPass:  return "HighPass";
        case FilterType::AllPass:   return "AllPass";
        case FilterType::BandPass:  return "BandPass";
        case FilterType::Notch:     return "Notch";
        case FilterType::LowShelf:  return "LowShelf";
        case FilterType::HighShelf: return "HighShelf";
        case FilterType::Peaking:   return "Peaking";
    }
    return "Unknown";
}
} // namespace OrbekDSP
