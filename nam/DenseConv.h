#pragma once

#include "nam/AlignedBuffer.h"
#include "nam/Kernels.h"
#include "nam/dsp.h"

#include <array>
#include <vector>

namespace nam
{
class WeightReader;

/** Where each row of a tensor's output lands in its padded frame: rows
    0..n-1 in order for plain signals; gated signals keep each half on whole
    vectors so the two halves line up lane by lane. */
struct RowLayout
{
    std::vector<int> slot;
    int stride = 8;

    int rows() const { return static_cast<int> (slot.size()); }

    static RowLayout plain (int rows);
    /** 2 * half rows: the first half from 0, the second from padRows (half). */
    static RowLayout split (int half);
    /** A FiLM's output for `target`: scales in target's layout, then (with
        shift) the shifts in the same layout one stride further. */
    static RowLayout film (const RowLayout& target, bool shift);
};

/** A causal Conv1D (or Conv1x1 with kernel 1) with dense, padded weights:
    grouped tensors are expanded with zeros off their groups. */
class DenseConv
{
public:
    /** Reads one tensor in file order (see the weights layout) and its bias. */
    void read (WeightReader& reader, int cin, int cout, int kernel, int dilation, int groups, bool bias, const RowLayout& out);

    /** Folds a per-row affine map y * scale + shift (plain layout) into the
        weights and biases. */
    void foldAffine (const float* scale, const float* shift, int rows);

    int lookback() const { return (kernelSize - 1) * dilation; }
    int outputStride() const { return coutPad; }
    int inputs() const { return cin; }

    /** The kernel's terms for an input whose frame for output 0 is `x`. */
    int addTerms (ConvTerm* terms, const float* x, int xStride) const;

    /** y = bias (+ addend) + conv(x). Audio thread. */
    void run (const Kernels& k, const float* x, int xStride, const float* addend, int addStride, float* y, int frames) const;
    /** The same with a given product kernel (the heads pick their own). Audio thread. */
    void run (ConvKernel conv, const float* x, int xStride, const float* addend, int addStride, float* y, int frames) const;

    const float* bias() const { return hasBias ? biases.data() : nullptr; }
    const float* weightData() const { return weights.data(); }
    /** The weights and biases (only read) and the terms run() fills in. */
    std::array<MemoryRegion, 3> memory() const
    {
        return { MemoryRegion { weights.data(), weights.size() * sizeof (float), false },
                 MemoryRegion { biases.data(), biases.size() * sizeof (float), false },
                 MemoryRegion { terms.data(), terms.size() * sizeof (ConvTerm), true } };
    }

    int kernelSize = 1;
    int dilation = 1;

private:
    int cin = 0;
    int coutPad = 8;
    AlignedBuffer weights;
    AlignedBuffer biases;
    bool hasBias = false;
    mutable std::vector<ConvTerm> terms;
};
} // namespace nam
