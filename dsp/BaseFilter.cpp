/*
 * Sends the filter's current type to the matching design method of the derived class, which works
 * out coefficients from the stored settings. A type without a design calls nothing.
 */
#include "dsp/BaseFilter.h"

namespace OrbekDSP
{
void BaseFilter::recalculate()
{
    switch (type)
    {
        case FilterType::LowPass:   calcLowPass(); break;
        case FilterType::HighPass:  calcHighPass(); break;
        case FilterType::AllPass:   calcAllPass(); break;
        case FilterType::LowShelf:  calcLowShelf(); break;
        case FilterType::HighShelf: calcHighShelf(); break;
        case FilterType::Peaking:   calcPeaking(); break;
        case FilterType::Undefined:
        case FilterType::BandPass:
        case FilterType::Notch:
        default: break;
    }
}
} // namespace OrbekDSP
