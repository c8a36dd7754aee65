/*
 * Maps filter orders to fixed names; without a default case, compilers can warn about unhandled
 * enumerators.
 */
#include "dsp/FilterOrder.h"

namespace OrbekDSP
{
juce::String filterOrderToString (FilterOrder order)
{
    switch (order)
    {
        case FilterOrder::SecondOrder: return "SecondOrder";
        case FilterOrder::FirstOrder:  return "FirstOrder";
    }
    return "Unknown";
}
} // namespace OrbekDSP
