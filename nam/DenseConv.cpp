/*
 * Stores convolution weights in padded, kernel-ready form and sets up the jobs that run them. A
 * RowLayout decides where each output row lands, and read spreads the file's tensor over those
 * slots. An affine step may then be folded in, after which run only fills in pointers and calls
 * the kernel. No memory is allocated while running.
 */
#include "nam/DenseConv.h"

#include "nam/WeightReader.h"

namespace nam
{
RowLayout RowLayout::plain (int rows)
{
    RowLayout l;
    for (int r = 0; r < rows; ++r)
        l.slot.push_back (r);
    l.stride = padRows (rows);
    return l;
}

// For half = 3 the slots are 0, 1, 2 and 8, 9, 10 with a stride of 16.
RowLayout RowLayout::split (int half)
{
    RowLayout l;
    const int pad = padRows (half);
    for (int r = 0; r < 2 * half; ++r)
        l.slot.push_back (r < half ? r : pad + r - half);
    l.stride = 2 * pad;
    return l;
}

// For a plain target of 3 rows the scales take slots 0 to 2 and the shifts 8 to 10, with a stride
// of 16; without shift the stride stays 8.
RowLayout RowLayout::film (const RowLayout& target, bool shift)
{
    RowLayout l;
    const int copies = shift ? 2 : 1;
    for (int c = 0; c < copies; ++c)
        for (int s : target.slot)
            l.slot.push_back (s + c * target.stride);
    l.stride = copies * target.stride;
    return l;
}

// The file runs by group, output row, input column and then tap, and groups must divide both
// inputs and cout. With 4 inputs, 4 outputs and 2 groups, the second group fills rows 2 and 3 from
// columns 2 and 3; the rest stays zero.
void DenseConv::read (WeightReader& reader, int inputs, int cout, int kernel, int dil, int groups, bool bias, const RowLayout& out)
{
    kernelSize = kernel;
    dilation = dil;
    cin = inputs;
    coutPad = out.stride;
    hasBias = bias;
    // Scratch for run, sized here once. It is shared by all runs of this object, so two threads
    // must not run it together.
    terms.resize (static_cast<std::size_t> (kernel));
    weights.assign (static_cast<std::size_t> (kernel) * static_cast<std::size_t> (cin) * static_cast<std::size_t> (coutPad), 0.0f);
    biases.assign (static_cast<std::size_t> (coutPad), 0.0f);
    const int cinGroup = cin / groups;
    const int coutGroup = cout / groups;
    for (int g = 0; g < groups; ++g)
        for (int i = 0; i < coutGroup; ++i)
        {
            const int slot = out.slot[static_cast<std::size_t> (g * coutGroup + i)];
            for (int j = 0; j < cinGroup; ++j)
            {
                const float* taps = reader.take (static_cast<std::size_t> (kernel));
                const int column = g * cinGroup + j;
                // Each tap is a block of columns, each coutPad long: with 3 inputs and coutPad 8,
                // tap 1, column 2, slot 4 is at (3 + 2) * 8 + 4 = 44.
                for (int k = 0; k < kernel; ++k)
                    weights[(static_cast<std::size_t> (k) * static_cast<std::size_t> (cin) + static_cast<std::size_t> (column)) * static_cast<std::size_t> (coutPad) + static_cast<std::size_t> (slot)] = taps[k];
            }
        }
    if (bias)
    {
        const float* b = reader.take (static_cast<std::size_t> (cout));
        for (int r = 0; r < cout; ++r)
            biases[static_cast<std::size_t> (out.slot[static_cast<std::size_t> (r)])] = b[r];
    }
}

// Uses scale * (Wx + b) + shift = (scale * W)x + (scale * b + shift). Row and slot are taken as
// equal, which holds only for a plain layout.
void DenseConv::foldAffine (const float* scale, const float* shift, int rows)
{
    for (std::size_t i = 0; i < weights.size(); ++i)
    {
        const int row = static_cast<int> (i % static_cast<std::size_t> (coutPad));
        if (row < rows)
            weights[i] *= scale[row];
    }
    for (int r = 0; r < rows; ++r)
        biases[static_cast<std::size_t> (r)] = biases[static_cast<std::size_t> (r)] * scale[r] + shift[r];
    // Without this, run would pass no biases for a convolution read without one, and the shift
    // would be lost.
    hasBias = true;
}

int DenseConv::addTerms (ConvTerm* terms, const float* x, int xStride) const
{
    // The last tap reads the current frame and earlier taps go back in time: with kernel 2,
    // dilation 4 and stride 8, tap 0 starts 32 floats before x. The caller must keep lookback()
    // frames readable there.
    for (int k = 0; k < kernelSize; ++k)
        terms[k] = ConvTerm { weights.data() + static_cast<std::ptrdiff_t> (k) * cin * coutPad,
                              x - static_cast<std::ptrdiff_t> (kernelSize - 1 - k) * dilation * xStride, cin, xStride };
    return kernelSize;
}

void DenseConv::run (const Kernels& k, const float* x, int xStride, const float* addend, int addStride, float* y, int frames) const
{
    run (k.conv, x, xStride, addend, addStride, y, frames);
}

void DenseConv::run (ConvKernel conv, const float* x, int xStride, const float* addend, int addStride, float* y, int frames) const
{
    const int n = addTerms (terms.data(), x, xStride);
    conv (ConvJob { terms.data(), n, hasBias ? biases.data() : nullptr, addend, addStride, y, coutPad, coutPad, frames });
}
} // namespace nam
