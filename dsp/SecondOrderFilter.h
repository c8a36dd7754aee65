#pragma once

#include "dsp/BaseFilter.h"

namespace OrbekDSP
{
/** Biquad of the Audio EQ Cookbook, coefficients normalised so that a0 = 1. */
class SecondOrderFilter : public BaseFilter
{
public:
    FilterOrder getOrder() const override { return FilterOrder::SecondOrder; }

    float processSample (float x) override
    {
        const float y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        // The older values must move first, or x1 and y1 would be lost.
        x2 = x1;
        y2 = y1;
        x1 = x;
        y1 = y;
        return y;
    }

    void clearState() noexcept override { x1 = y1 = x2 = y2 = 0.0f; }

    void calcLowPass() override;
    void calcHighPass() override;
    void calcAllPass() override;
    void calcLowShelf() override;
    void calcHighShelf() override;
    void calcPeaking() override;

private:
    void setNormalised (float nb0, float nb1, float nb2, float na0, float na1, float na2) noexcept;
    bool aboveNyquist() const noexcept;
    void makePassThrough() noexcept;

    // All zero until a calc method runs, so the output is silent before then.
    float b0 = 0.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    float x1 = 0.0f, y1 = 0.0f, x2 = 0.0f, y2 = 0.0f;
};
} // namespace OrbekDSP
