#include "dsp/InterpolatorFactory.h"

#include "dsp/BaseInterpolator.h"

namespace OrbekDSP
{
std::unique_ptr<AbstractInterpolator> createInterpolator (int type)
{
    // The sinc types build their table here, so the audio thread never pays
    // for it on its first read.
    switch (type)
    {
        case 0: return std::make_unique<LinearInterpolator>();
        case 1: return std::make_unique<LagrangeInterpolator>();
        case 2: windowedSincTable(); return std::make_unique<Sinc64Interpolator>();
        case 3: windowedSincTable(); return std::make_unique<Sinc128Interpolator>();
        default: return nullptr;
    }
}
} // namespace OrbekDSP
