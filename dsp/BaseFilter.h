#pragma once

#include "dsp/FilterOrder.h"
#include "dsp/FilterType.h"

namespace OrbekDSP
{
/** One filter of the maker's filter family. The settings are plain values;
    recalculate() turns them into coefficients, so processSample() never does
    more than the difference equation. */
class BaseFilter
{
public:
    virtual ~BaseFilter() = default;

    virtual FilterOrder getOrder() const = 0;

    /** One sample through the filter. Audio thread; never allocates. */
    virtual float processSample (float x) = 0;

    /** Forgets the past samples (the settings stay). Audio thread. */
    virtual void clearState() noexcept = 0;

    virtual void calcLowPass() = 0;
    virtual void calcHighPass() = 0;
    virtual void calcAllPass() = 0;
    virtual void calcLowShelf() = 0;
    virtual void calcHighShelf() = 0;
    virtual void calcPeaking() = 0;

    /** Recomputes the coefficients for the current type. Undefined, BandPass
        and Notch have no design here, so such a filter keeps the coefficients
        it had. The filter's state is kept, so a change does not click. */
    void recalculate();

    void setType (FilterType newType) noexcept { type = newType; }
    void setFrequency (float newFrequency) noexcept { frequency = newFrequency; }
    void setQ (float newQ) noexcept { q = newQ; }
    void setGainDB (float newGainDB) noexcept { gainDB = newGainDB; }
    void setSampleRate (double newSampleRate) noexcept { sampleRate = newSampleRate; }

    FilterType getType() const noexcept { return type; }
    float getFrequency() const noexcept { return frequency; }
    float getQ() const noexcept { return q; }
    float getGainDB() const noexcept { return gainDB; }
    double getSampleRate() const noexcept { return sampleRate; }

protected:
    FilterType type = FilterType::Undefined;
    float frequency = 0.0f;
    float q = 0.0f;
    float gainDB = 0.0f;
    double sampleRate = 0.0;
};
} // namespace OrbekDSP
