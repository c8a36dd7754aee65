/*
 * Times synthetic layers, heads, matrix products and LSTM cells on each instruction set the CPU
 * offers and keeps the quickest set per kernel family. calibrateKernels() builds one Workloads,
 * runs it once untimed on every set, then gives chooseFastest() a timer that calls
 * Workloads::time(), which clocks a single run(). Buffers and the state in them are shared by all
 * those runs, so a Workloads must stay on one thread at a time.
 */
#include "nam/IsaCalibration.h"

#include "nam/AlignedBuffer.h"

#include "isa/FastestSet.h"

#include <chrono>

namespace nam
{
namespace
{
constexpr int frames = 64;
constexpr int calibrationRounds = 7;

/** Small values that keep every activation in its working range. */
AlignedBuffer filled (std::size_t count, unsigned seed)
{
    AlignedBuffer b (count, 0.0f);
    // Unsigned arithmetic wraps by definition and a seed always gives the same values, so every
    // instruction set is timed on equal data.
    unsigned s = seed * 2654435761u + 1u;
    for (auto& v : b)
    {
        s = s * 1664525u + 1013904223u;
        // The shift leaves 23 bits, so the cast is never negative and the remainder is 0 to 4095:
        // 0 becomes -0.3, 2048 becomes 0 and 4095 just under 0.3.
        v = static_cast<float> (static_cast<int> (s >> 9) % 4096 - 2048) * (0.3f / 2048.0f);
    }
    return b;
}

/** A causal convolution's inputs: `lookback` frames of history before the
    block, and one weight matrix per tap. */
struct Product
{
    int cin, coutPad, taps, xStride;
    AlignedBuffer x, w, bias;
    std::vector<ConvTerm> terms;

    Product (int inputs, int outPad, int kernel, unsigned seed)
        : cin (inputs), coutPad (outPad), taps (kernel), xStride (padRows (inputs)),
          x (filled (static_cast<std::size_t> ((frames + kernel) * padRows (inputs)), seed)),
          w (filled (static_cast<std::size_t> (kernel * inputs * outPad), seed + 1)),
          bias (filled (static_cast<std::size_t> (outPad), seed + 2))
    {
        // Tap k starts kernel - 1 - k frames before the block. With kernel 3, now is frame 3 and
        // the taps start at frames 1, 2 and 3; the last reads up to frame 66 of the 67 allocated.
        // The terms are raw pointers into x and w, so a copied Product would still read its
        // source's buffers.
        const float* now = x.data() + kernel * xStride;
        for (int k = 0; k < kernel; ++k)
            terms.push_back ({ w.data() + k * inputs * outPad, now - (kernel - 1 - k) * xStride, inputs, xStride });
    }
};

/** One plain WaveNet layer: dilated conv plus mixin, activation, layer1x1. */
struct FusedLayer
{
    Product conv, mixin;
    std::vector<ConvTerm> terms;
    // acc takes its size from out, so out must stay declared before it.
    AlignedBuffer w1, b1, out, acc;
    ActivationKind kind;

    FusedLayer (int channels, int kernel, ActivationKind k, unsigned seed)
        : conv (channels, padRows (channels), kernel, seed), mixin (1, padRows (channels), 1, seed + 3),
          w1 (filled (static_cast<std::size_t> (channels * padRows (channels)), seed + 4)),
          b1 (filled (static_cast<std::size_t> (padRows (channels)), seed + 5)),
          out (static_cast<std::size_t> (frames * padRows (channels)), 0.0f), acc (out.size(), 0.0f), kind (k)
    {
        // The mixin joins as one more term of the same sum, so conv's bias serves for both.
        terms = conv.terms;
        terms.push_back (mixin.terms[0]);
    }

    void run (const Kernels& k)
    {
        const int pad = conv.coutPad;
        const float* residual = conv.x.data() + conv.taps * conv.xStride;
        const LayerJob job { terms.data(), static_cast<int> (terms.size()), conv.bias.data(), kind, 0.01f, w1.data(), b1.data(),
                             conv.cin, residual, out.data(), acc.data(), pad, frames };
        // Without a fused form the call has done nothing, so the sum and the activation run
        // separately, the activation in place on out while adding its results to acc.
        if (! k.layer (job))
        {
            k.conv (ConvJob { terms.data(), static_cast<int> (terms.size()), conv.bias.data(), nullptr, 0, out.data(), pad, pad, frames });
            k.activate (ActivationJob { kind, 0.01f, 0, 0, 0, nullptr, out.data(), pad, out.data(), pad, pad, frames, acc.data(), pad });
        }
    }
};

// One input, one output, with h and c carried over from run to run. layer points into the other
// buffers, so it must stay declared after them. The scratch needs 1 + hidden + 4 * hiddenPad
// floats, which 8 + 5 * hiddenPad + 16 covers because hiddenPad is at least hidden.
struct LstmCell
{
    int hidden, hiddenPad;
    AlignedBuffer w, bias, h, c, head, headBias, input, output, scratch;
    LstmLayer layer;

    LstmCell (int cells, unsigned seed)
        : hidden (cells), hiddenPad (padRows (cells)),
          w (filled (static_cast<std::size_t> ((1 + cells) * 4 * padRows (cells)), seed)),
          bias (filled (static_cast<std::size_t> (4 * padRows (cells)), seed + 1)),
          h (static_cast<std::size_t> (padRows (cells)), 0.0f), c (h.size(), 0.0f),
          head (filled (static_cast<std::size_t> (cells), seed + 2)), headBias (1, 0.1f),
          input (filled (frames, seed + 3)), output (frames, 0.0f),
          scratch (static_cast<std::size_t> (8 + 5 * padRows (cells) + 16), 0.0f),
          layer { w.data(), bias.data(), h.data(), c.data(), 1, cells, padRows (cells) }
    {
    }

    void run (const Kernels& k)
    {
        const float* in[] = { input.data() };
        float* out[] = { output.data() };
        k.lstm (LstmJob { &layer, 1, head.data(), headBias.data(), 1, in, out, frames, scratch.data() });
    }
};

void runConv (ConvKernel conv, Product& p, float* y, const float* addend = nullptr)
{
    conv (ConvJob { p.terms.data(), p.taps, p.bias.data(), addend, addend != nullptr ? p.coutPad : 0, y, p.coutPad, p.coutPad, frames });
}

/** The work each family is timed on: the shapes of the standard WaveNet
    (16 and 8 channels, kernel 3) and of A2 files (8 channels, kernels of 6,
    a 16-tap head), and a small and a medium LSTM. */
struct Workloads
{
    FusedLayer layer16 { 16, 3, ActivationKind::tanh, 10 };
    FusedLayer layer8 { 8, 3, ActivationKind::tanh, 20 };
    FusedLayer layer8a2 { 8, 6, ActivationKind::leakyRelu, 30 };
    Product head16 { 16, 8, 1, 40 }, head8 { 8, 8, 16, 50 };
    Product gated { 16, 32, 3, 60 }, oneByOne { 16, 16, 1, 70 }, narrow { 8, 8, 3, 80 };
    // Sized for the widest output, gated's 32 padded rows per frame.
    AlignedBuffer y = AlignedBuffer (static_cast<std::size_t> (frames * 32), 0.0f);
    LstmCell small { 3, 90 }, medium { 16, 100 };

    void run (KernelFamily family, const Kernels& k)
    {
        switch (family)
        {
            case KernelFamily::layer:
                layer16.run (k);
                layer8.run (k);
                layer8a2.run (k);
                break;
            case KernelFamily::head:
                runConv (k.head, head16, y.data());
                runConv (k.head, head8, y.data());
                break;
            case KernelFamily::dense:
                runConv (k.conv, gated, y.data());
                // Accumulates in place. gated has just rewritten all of y, so the sums cannot grow
                // from round to round.
                runConv (k.conv, oneByOne, y.data(), y.data());
                runConv (k.conv, narrow, y.data());
                break;
            case KernelFamily::lstm:
                small.run (k);
                medium.run (k);
                break;
        }
    }

    double time (KernelFamily family, Isa isa)
    {
        // Composed before the clock starts, so only the kernels' work is measured.
        const Kernels k = composeKernels (KernelChoice::all (isa));
        using Clock = std::chrono::steady_clock;
        const auto start = Clock::now();
        run (family, k);
        return std::chrono::duration<double> (Clock::now() - start).count();
    }
};
} // namespace

KernelChoice chooseFastest (const std::vector<Isa>& candidates, const WorkloadTimer& timer, int rounds)
{
    // Only a starting value: the loop overwrites every family's entry.
    KernelChoice choice = KernelChoice::all (Isa::baseline);
    for (int f = 0; f < kernelFamilyCount; ++f)
    {
        const auto family = static_cast<KernelFamily> (f);
        choice.isa[f] = isa::chooseFastest (candidates, [&timer, family] (Isa set) { return timer (family, set); }, rounds);
    }
    return choice;
}

double timeWorkload (KernelFamily family, Isa isa)
{
    Workloads w;
    return w.time (family, isa);
}

KernelChoice calibrateKernels()
{
    // Concurrent first callers wait here for the one that runs the timing. If it throws, nothing
    // is stored and the next call tries again.
    static const KernelChoice choice = [] {
        Workloads w;
        const auto isas = isa::availableSets();
        // One untimed pass brings code and data into the caches.
        for (int f = 0; f < kernelFamilyCount; ++f)
            for (Isa isa : isas)
                w.time (static_cast<KernelFamily> (f), isa);
        return chooseFastest (isas, [&w] (KernelFamily f, Isa isa) { return w.time (f, isa); }, calibrationRounds);
    }();
    return choice;
}
} // namespace nam
