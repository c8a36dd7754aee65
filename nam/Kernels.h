#pragma once

#include "isa/InstructionSet.h"

namespace nam
{
/** The instruction sets the hot loops are built for, as the model runtime names them. */
using Isa = isa::InstructionSet;

/** One input of a matrix product: y[:, t] += w . x[:, t]. w holds cin columns
    of coutPad floats each; x is frame-major, xStride floats per frame, and
    points at the input frame that pairs with output frame 0. */
struct ConvTerm
{
    const float* w;
    const float* x;
    int cin;
    int xStride;
};

/** y[:, t] = bias + addend[:, t] + sum over terms, for t in [0, frames).
    Every row count is a multiple of 8 (buffers are padded), so kernels need
    no tails. addend may be y itself (accumulation in place). */
struct ConvJob
{
    const ConvTerm* terms;
    int numTerms;
    const float* bias;   // coutPad floats, or null
    const float* addend; // frame-major, addStride floats per frame, or null
    int addStride;
    float* y;
    int yStride;
    int coutPad;
    int frames;
};

enum class ActivationKind
{
    identity,
    tanh,
    hardTanh,
    fastTanh,
    relu,
    leakyRelu,
    prelu,
    sigmoid,
    silu,
    hardSwish,
    leakyHardTanh,
    softSign
};

/** An activation ready to run: the scalar parameters, and for PReLU one slope
    per slot of the rows it acts on. */
struct ActivationJob
{
    ActivationKind kind;
    float p0, p1, p2, p3; // LeakyReLU slope | LeakyHardtanh min_val, max_val, min_slope, max_slope
    const float* slopes;  // PReLU: width floats
    const float* in;
    int inStride;
    float* out;
    int outStride;
    int width; // multiple of 8
    int frames;
    float* sum = nullptr; // when set, every result is also added here
    int sumStride = 0;
};

/** One LSTM layer's parameters in the padded layout: gates i, f, g, o each
    hiddenPad rows; w holds inputs + hidden columns of 4 * hiddenPad floats. */
struct LstmLayer
{
    const float* w;
    const float* bias;
    float* h; // hiddenPad floats of state
    float* c;
    int inputs;
    int hidden;
    int hiddenPad;
};

struct LstmJob
{
    LstmLayer* layers;
    int numLayers;
    const float* headW; // outputs rows of hidden floats
    const float* headBias;
    int outputs;
    const float* const* input; // input[channel][frame], `inputs` of layer 0 channels
    float* const* output;
    int frames;
    float* scratch; // (inputs of layer 0 + largest hidden) + 4 * largest hiddenPad floats, 64-byte aligned
};

/** A whole plain WaveNet layer in one pass over the frames:
    a = act (conv + mixin), acc += a, out = residual + layer1x1 (a).
    Both widths padded to `pad`; inputs and strides as in ConvJob. */
struct LayerJob
{
    const ConvTerm* terms;
    int numTerms;
    const float* bias;      // conv bias, pad floats
    ActivationKind kind;    // tanh, relu or leakyRelu
    float slope;            // leakyRelu
    const float* w1;        // bottleneck columns of pad floats
    const float* b1;        // pad floats
    int bottleneck;         // real rows of a
    const float* residual;  // pad floats per frame
    float* out;             // pad floats per frame
    float* acc;             // pad floats per frame, accumulated
    int pad;
    int frames;
};

/** The groups of kernels that each pick their own instruction set: what is
    fastest for one shape of work need not be for another on the same CPU. */
enum class KernelFamily
{
    layer, // the fused WaveNet layer and the activations
    head,  // the heads: narrow products, many taps
    dense, // every other matrix product (1x1 and dilated convolutions)
    lstm   // the LSTM cell
};

constexpr int kernelFamilyCount = 4;

/** The instruction set each family runs, indexed by KernelFamily. */
struct KernelChoice
{
    Isa isa[kernelFamilyCount];

    constexpr Isa of (KernelFamily f) const { return isa[static_cast<int> (f)]; }
    static constexpr KernelChoice all (Isa set) { return { { set, set, set, set } }; }
};

using ConvKernel = void (*) (const ConvJob&);

struct Kernels
{
    KernelChoice choice;
    ConvKernel conv;
    /** The same product as conv, for the heads. */
    ConvKernel head;
    void (*activate) (const ActivationJob&);
    void (*lstm) (const LstmJob&);
    /** Runs the fused layer, or returns false (and does nothing) when its
        shape or activation has no fused form. */
    bool (*layer) (const LayerJob&);
};

/** Every family's kernels from the instruction sets `choice` names (each
    capped at what the CPU runs). */
Kernels composeKernels (const KernelChoice& choice);
/** The kernels models built from now on use: what calibrateKernels() found
    fastest (running it first if it has not run), unless setActiveIsa()
    forced one instruction set. */
const Kernels& activeKernels();
/** Forces one instruction set on every family for models built from now on,
    capped at what the CPU runs (tests use it to cover each path). Not on the
    audio thread. */
void setActiveIsa (Isa isa);
/** Ends setActiveIsa(): models built from now on use the calibrated kernels. */
void useCalibratedKernels();

namespace detail
{
const Kernels& baselineKernels();
const Kernels& avx2Kernels();
const Kernels& avx512Kernels();
} // namespace detail
} // namespace nam
