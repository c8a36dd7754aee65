#pragma once

#include "nam/Kernels.h"

#include <string>
#include <vector>

namespace nam
{
class JsonField;

/** An activation function as a file names it, with its parameters. */
struct Activation
{
    ActivationKind kind = ActivationKind::identity;
    float p0 = 0.0f, p1 = 0.0f, p2 = 0.0f, p3 = 0.0f;
    /** PReLU with one slope per row; empty for every other kind. */
    std::vector<float> rowSlopes;

    /** A name ("Tanh") or an object ({"type": "LeakyReLU", "negative_slope": 0.1}). */
    static Activation parse (const JsonField& field);

    /** Fails unless a per-row activation has exactly `rows` slopes. */
    void checkRows (int rows, const JsonField& where) const;

    /** The job for a block; slopes (when PReLU) laid out as the rows are. */
    ActivationJob job (const float* slopes, const float* in, int inStride, float* out, int outStride, int width, int frames) const;
};
} // namespace nam
