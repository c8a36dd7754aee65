#pragma once

#include "dsp/BaseFilter.h"

namespace OrbekDSP
{
/** First-order filter by the bilinear transform. Shelves and peaking have no
    first-order design here and leave the coefficients as they were. */
class FirstOrderFilter : public BaseFilter
{
public:
    FilterOrder getOrder() const override { return FilterOrder::FirstOrder; }

    float processSample (float x) override
    {
        const float y = b0 * x + b1 * x1 - a1 * y1;
        x1 = x;
        y1 = y;
        return y;
    }

    void clearState() noexcept override { x1 = y1 = 0.0f; }

    void calcLowPass() override;
    void calcHighPass() override;
    void calcAllPass() override;
    void calcLowShelf() override {}
    void calcHighShelf() override {}
    void calcPeaking() override {}

private:
    /** K = tan(pi f / fs), or a negative value when f lies above fs / 2. */
    bool warpedFrequency (double& k) const noexcept;
    void makePassThrough() noexcept;

    float b0 = 0.0f, b1 = 0.0f, a1 = 0.0f;
    float x1 = 0.0f, y1 = 0.0f;
};
} // namespace OrbekDSP
