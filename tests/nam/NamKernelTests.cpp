// The vector kernels against plain double-precision arithmetic, for every
// instruction set this CPU runs (the baseline always), so the wide and the
// portable paths stay equally correct; and the calibration that picks among
// them.

#include "nam/AlignedBuffer.h"
#include "nam/IsaCalibration.h"
#include "nam/Kernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace
{
struct IsaCase
{
    nam::Isa isa;
    const char* name;
};

// Does not check the CPU, so the kernels may be called only for a set it runs; the fixture's SetUp
// and the uses of bestIsa() see to that. The baseline case breaks out to the last return, which
// gives the function a result for any value.
const nam::Kernels& kernelsFor (nam::Isa isa)
{
    switch (isa)
    {
        case nam::Isa::avx512: return nam::detail::avx512Kernels();
        case nam::Isa::avx2: return nam::detail::avx2Kernels();
        case nam::Isa::baseline: break;
    }
    return nam::detail::baselineKernels();
}

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the bytes of
// the struct.
void PrintTo (const IsaCase& c, std::ostream* os)
{
    *os << c.name;
}

class Kernel : public ::testing::TestWithParam<IsaCase>
{
protected:
    void SetUp() override
    {
        // Skipping in SetUp keeps the test body from running at all, so no instruction the CPU
        // lacks is executed. The comparison needs the enumerators to run from narrowest to widest.
        if (static_cast<int> (GetParam().isa) > static_cast<int> (isa::bestIsa()))
            GTEST_SKIP() << GetParam().name << " is not available on this CPU";
    }
    const nam::Kernels& k() const { return kernelsFor (GetParam().isa); }
};

// Runs one activation over x laid out as frames of eight values. The size of x has to be a
// multiple of 8: the frame count is a truncating division, and a remainder would be left at zero
// in the result. The 0.01f is the slope that the leakyRelu formula below uses.
std::vector<float> activate (const nam::Kernels& k, nam::ActivationKind kind, const std::vector<float>& x)
{
    std::vector<float> y (x.size());
    nam::ActivationJob job { kind, 0.01f, 0, 0, 0, nullptr, x.data(), 8, y.data(), 8, 8, static_cast<int> (x.size() / 8) };
    k.activate (job);
    return y;
}

TEST_P (Kernel, TanhAndSigmoidAreAccurate)
{
    // The grid runs from -20 to just under 20 in steps of 5e-5, dense enough to meet the worst
    // points of an approximation, not just its easy ones.
    std::vector<float> x;
    for (int i = -400000; i < 400000; ++i)
        x.push_back (static_cast<float> (i) * 5e-5f);
    // Zero, values so small that tanh(x) is practically x and a relative error shows lost digits,
    // and values far into saturation.
    for (float v : { 0.0f, 1e-30f, -1e-30f, 1e-6f, 12.0f, -30.0f, 100.0f, -1e4f })
        x.push_back (v);
    // Keeps the multiple of 8 that activate() needs. The 800000 grid values and the 8 above
    // already make one, so this adds something only if either count changes.
    while (x.size() % 8 != 0)
        x.push_back (0.5f);
    const auto t = activate (k(), nam::ActivationKind::tanh, x);
    const auto s = activate (k(), nam::ActivationKind::sigmoid, x);
    double worstTanh = 0.0, worstSigmoid = 0.0;
    for (std::size_t i = 0; i < x.size(); ++i)
    {
        const double exact = std::tanh (static_cast<double> (x[i]));
        // The error is relative, so an exact zero cannot be divided by; there the kernel has to
        // return zero itself.
        if (exact != 0.0)
            worstTanh = std::max (worstTanh, std::fabs (t[i] - exact) / std::fabs (exact));
        else
            EXPECT_EQ (t[i], 0.0f);
        // For the input -1e4 the exponential overflows a double to infinity and this becomes 0.
        // The floor of 1e-3 in the divisor below keeps that from being a division by zero, and
        // with the limit of 1e-6 it allows an absolute error of 1e-9 for tiny values.
        const double sig = 1.0 / (1.0 + std::exp (-static_cast<double> (x[i])));
        // Relative where the value is a usable gate, absolute far out.
        worstSigmoid = std::max (worstSigmoid, std::fabs (s[i] - sig) / std::max (sig, 1e-3));
    }
    EXPECT_LT (worstTanh, 4e-7);
    EXPECT_LT (worstSigmoid, 1e-6);
}

TEST_P (Kernel, ActivationsMatchTheirFormulas)
{
    // Covers -8 to 7.99 in steps of 0.01, past the bends of the piecewise functions at 0, 1 and 3
    // on both sides. The 1600 values are a multiple of 8, as activate() needs.
    std::vector<float> x;
    for (int i = -800; i < 800; ++i)
        x.push_back (static_cast<float> (i) * 0.01f);
    struct Formula
    {
        nam::ActivationKind kind;
        double (*f) (double);
    };
    // The formulas have no captures, so they convert to plain function pointers. As an example,
    // hardSwish gives 0 at -4 (the clamp yields 0), 1 * 4 / 6, about 0.667, at 1, and 4 at 4 (the
    // clamp yields 6).
    const Formula formulas[] = {
        { nam::ActivationKind::relu, [] (double v) { return std::max (v, 0.0); } },
        { nam::ActivationKind::leakyRelu, [] (double v) { return v > 0 ? v : 0.01 * v; } },
        { nam::ActivationKind::hardTanh, [] (double v) { return std::clamp (v, -1.0, 1.0); } },
        { nam::ActivationKind::silu, [] (double v) { return v / (1.0 + std::exp (-v)); } },
        { nam::ActivationKind::hardSwish, [] (double v) { return v * std::clamp (v + 3.0, 0.0, 6.0) / 6.0; } },
        { nam::ActivationKind::softSign, [] (double v) { return v / (1.0 + std::fabs (v)); } },
    };
    for (const auto& f : formulas)
    {
        const auto y = activate (k(), f.kind, x);
        for (std::size_t i = 0; i < x.size(); ++i)
            ASSERT_NEAR (y[i], f.f (x[i]), 1e-6) << "kind " << static_cast<int> (f.kind) << " at " << x[i];
    }
}

TEST_P (Kernel, ConvMatchesPlainSums)
{
    // A fixed seed makes a failing shape repeat with the same weights and inputs.
    std::mt19937 rng (42);
    std::uniform_real_distribution<float> d (-1.0f, 1.0f);
    // Both entry points take the same job and are held to the same sums, whatever shapes each is
    // tuned for. The sizes lie on and around multiples of 8, so full vectors as well as leftover
    // inputs and frames are exercised.
    for (nam::ConvKernel product : { k().conv, k().head })
        for (int cin : { 1, 2, 3, 5, 8, 16, 17 })
            for (int coutPad : { 8, 16, 24, 32, 40 })
                for (int frames : { 1, 2, 5, 17, 37, 64 })
                {
                    // Varies the number of terms from 1 to 4 without another loop: cin 3, coutPad
                    // 8 and frames 5 add up to 16 and give 1 term, while frames 2 gives 13 and so
                    // 2 terms.
                    const int numTerms = 1 + (cin + coutPad + frames) % 4;
                    // Rounds the inputs up to a multiple of 8: 3 becomes 8, 8 stays 8 and 17
                    // becomes 24.
                    const int stride = (cin + 7) / 8 * 8;
                    // The outer vectors get their full size here and each inner one is resized
                    // before its data() is taken, so the pointers stored in the terms stay valid.
                    std::vector<std::vector<float>> w (static_cast<std::size_t> (numTerms)), x (static_cast<std::size_t> (numTerms));
                    std::vector<nam::ConvTerm> terms;
                    for (int i = 0; i < numTerms; ++i)
                    {
                        w[static_cast<std::size_t> (i)].resize (static_cast<std::size_t> (cin * coutPad));
                        x[static_cast<std::size_t> (i)].resize (static_cast<std::size_t> (frames * stride));
                        for (auto& v : w[static_cast<std::size_t> (i)])
                            v = d (rng);
                        // Fills the padding between cin and the stride with noise too. With cin 3
                        // and stride 8, five values per frame must not reach the result, and a
                        // kernel that used them would miss the sums.
                        for (auto& v : x[static_cast<std::size_t> (i)])
                            v = d (rng);
                        terms.push_back ({ w[static_cast<std::size_t> (i)].data(), x[static_cast<std::size_t> (i)].data(), cin, stride });
                    }
                    // Outputs and addend with a stride of their own, wider than
                    // the rows, every few shapes.
                    const int yStride = coutPad + ((cin + frames) % 3 == 0 ? 8 : 0);
                    // y takes its size from the addend, which is declared just before it in the
                    // same statement, so the order of these declarators matters.
                    std::vector<float> bias (static_cast<std::size_t> (coutPad)), addend (static_cast<std::size_t> (frames * yStride)), y (addend.size());
                    for (auto& v : bias)
                        v = d (rng);
                    for (auto& v : addend)
                        v = d (rng);
                    product ({ terms.data(), numTerms, bias.data(), addend.data(), yStride, y.data(), yStride, coutPad, frames });
                    // The reference sum. Weights are stored by input column, so input j of row r
                    // is at j * coutPad + r, while frames lie at their strides. With yStride 16,
                    // row 3 of frame 1 is at 19. Only the coutPad rows of a frame are compared,
                    // not the gap up to the stride.
                    for (int t = 0; t < frames; ++t)
                        for (int r = 0; r < coutPad; ++r)
                        {
                            double sum = bias[static_cast<std::size_t> (r)] + addend[static_cast<std::size_t> (t * yStride + r)];
                            for (int i = 0; i < numTerms; ++i)
                                for (int j = 0; j < cin; ++j)
                                    sum += static_cast<double> (w[static_cast<std::size_t> (i)][static_cast<std::size_t> (j * coutPad + r)])
                                           * x[static_cast<std::size_t> (i)][static_cast<std::size_t> (t * stride + j)];
                            ASSERT_NEAR (y[static_cast<std::size_t> (t * yStride + r)], sum, 2e-5)
                                << "cin " << cin << " coutPad " << coutPad << " frames " << frames << " t " << t << " row " << r;
                        }
                }
}

TEST_P (Kernel, FusedLayerMatchesPlainArithmetic)
{
    struct Shape
    {
        // `pad` is the stored width of a frame and `channels` the part of it in use: { 8, 5, ... }
        // keeps five values and three of padding.
        int pad, channels, taps;
        bool mixin;
    };
    // The standard WaveNet's layers (16 and 8 channels, 3 taps, a mixin),
    // A2's (8 or 3 channels, 6 taps) and ragged widths.
    const Shape shapes[] = { { 8, 5, 1, false }, { 8, 8, 3, true }, { 8, 3, 6, true }, { 16, 13, 1, false }, { 16, 16, 3, true } };
    struct Act
    {
        nam::ActivationKind kind;
        float slope;
    };
    // The slope of 1.5 catches a leaky ReLU written as max(z, slope * z). For z = -1 and slope
    // 0.05 that gives the right -0.05, but for slope 1.5 it gives -1 instead of -1.5.
    const Act acts[] = { { nam::ActivationKind::tanh, 0 }, { nam::ActivationKind::relu, 0 }, { nam::ActivationKind::leakyRelu, 0.05f },
                         { nam::ActivationKind::leakyRelu, 1.5f } };
    std::mt19937 rng (3);
    std::uniform_real_distribution<float> d (-0.5f, 0.5f);
    // Fills just the used rows of each column, so padding keeps the zero it was created with.
    auto random = [&] (std::vector<float>& v, int columns, int rows, int stride) {
        for (int j = 0; j < columns; ++j)
            for (int r = 0; r < rows; ++r)
                v[static_cast<std::size_t> (j * stride + r)] = d (rng);
    };
    for (const auto& s : shapes)
        for (const auto& act : acts)
            for (int frames : { 1, 2, 3, 16, 17, 37, 64 })
            {
                const int pad = s.pad, ch = s.channels;
                const auto at = [] (int i) { return static_cast<std::size_t> (i); };
                // The history begins taps - 1 frames before frame 0, because the earliest tap of
                // the first frame reaches that far back. The condition has one value per frame, at
                // a stride of 8.
                std::vector<float> history (at ((s.taps - 1 + frames) * pad), 0.0f), condition (at (frames * 8), 0.0f);
                random (history, s.taps - 1 + frames, ch, pad);
                // Widens the inputs to -2 to 2, so that more of the sums leave the nearly linear
                // middle of tanh.
                for (auto& v : history)
                    v *= 4.0f;
                random (condition, frames, 1, 8);
                std::vector<std::vector<float>> w (at (s.taps), std::vector<float> (at (ch * pad), 0.0f));
                for (auto& tap : w)
                    random (tap, ch, ch, pad);
                std::vector<float> mixinW (at (pad), 0.0f), bias (at (pad), 0.0f), w1 (at (ch * pad), 0.0f), b1 (at (pad), 0.0f);
                random (mixinW, 1, ch, pad);
                random (bias, 1, ch, pad);
                random (w1, ch, ch, pad);
                random (b1, 1, ch, pad);

                const float* x = history.data() + (s.taps - 1) * pad; // frame 0
                std::vector<nam::ConvTerm> terms;
                for (int k = 0; k < s.taps; ++k)
                    terms.push_back ({ w[at (k)].data(), x - (s.taps - 1 - k) * pad, ch, pad });
                // The mixin is passed as one more term, with a single input at a stride of 8, so
                // the kernel has to cope with terms of different input counts and strides.
                if (s.mixin)
                    terms.push_back ({ mixinW.data(), condition.data(), 1, 8 });
                // The accumulator starts at 0.25 to show that the layer adds to it rather than
                // overwriting it. The output starts as NaN, which fails any ASSERT_NEAR, so a row
                // left unwritten cannot pass.
                std::vector<float> acc (at (frames * pad), 0.25f), out (acc.size(), NAN);
                const bool ran = k().layer ({ terms.data(), static_cast<int> (terms.size()), bias.data(), act.kind, act.slope, w1.data(), b1.data(), ch,
                                              x, out.data(), acc.data(), pad, frames });
                if (! ran)
                    continue; // this instruction set runs the layer in parts

                for (int t = 0; t < frames; ++t)
                {
                    // All activations of the frame are worked out before any output, since each
                    // output row mixes every channel through w1. They are doubles, so the
                    // reference does not take over the kernel's rounding.
                    std::vector<double> a (at (ch));
                    for (int r = 0; r < ch; ++r)
                    {
                        double z = bias[at (r)] + (s.mixin ? static_cast<double> (mixinW[at (r)]) * condition[at (t * 8)] : 0.0);
                        for (int k = 0; k < s.taps; ++k)
                            for (int j = 0; j < ch; ++j)
                                z += static_cast<double> (w[at (k)][at (j * pad + r)]) * history[at ((t + k) * pad + j)];
                        switch (act.kind)
                        {
                            case nam::ActivationKind::tanh: a[at (r)] = std::tanh (z); break;
                            case nam::ActivationKind::relu: a[at (r)] = std::max (z, 0.0); break;
                            default: a[at (r)] = z > 0 ? z : act.slope * z; break;
                        }
                        // Checks the accumulator against the activation alone, before w1 and the
                        // residual come in, which tells an error in the first half of the layer
                        // from one in the second.
                        ASSERT_NEAR (acc[at (t * pad + r)], 0.25 + a[at (r)], 2e-5) << "pad " << pad << " frames " << frames << " t " << t;
                    }
                    for (int r = 0; r < ch; ++r)
                    {
                        // The output is the residual input x plus the bias b1 and the mixed
                        // activations. The limit below is looser than the accumulator's because
                        // the errors of up to 16 activations add up here.
                        double o = static_cast<double> (b1[at (r)]) + x[t * pad + r];
                        for (int j = 0; j < ch; ++j)
                            o += static_cast<double> (w1[at (j * pad + r)]) * a[at (j)];
                        ASSERT_NEAR (out[at (t * pad + r)], o, 5e-5)
                            << "pad " << pad << " channels " << ch << " taps " << s.taps << " frames " << frames << " t " << t << " row " << r;
                    }
                }
            }
}

TEST_P (Kernel, LstmMatchesPlainArithmetic)
{
    struct Shape
    {
        int layers, inputs, hidden, outputs;
    };
    // The one-layer few-cell form the shipped models use, its eight-cell
    // limit, and the general loop with several layers, inputs and outputs.
    const Shape shapes[] = { { 1, 1, 3, 1 }, { 1, 1, 8, 1 }, { 2, 1, 11, 2 }, { 1, 2, 16, 1 } };
    std::mt19937 rng (5);
    std::uniform_real_distribution<float> d (-0.4f, 0.4f);
    const auto at = [] (int i) { return static_cast<std::size_t> (i); };
    for (const auto& s : shapes)
    {
        // hp rounds the cells up to a multiple of 8 (3 to 8, 11 to 16, 16 to 16). The four gates
        // are stacked with that spacing, so a weight column holds 4 * hp values.
        const int hp = (s.hidden + 7) / 8 * 8, rows = 4 * hp, frames = 50;
        std::vector<nam::AlignedBuffer> w, b, h, c;
        std::vector<nam::LstmLayer> layers;
        for (int l = 0; l < s.layers; ++l)
        {
            // The first layer reads the model's inputs, and each later one reads the hidden state
            // of the layer before it.
            const int inputs = l == 0 ? s.inputs : s.hidden;
            w.emplace_back (at ((inputs + s.hidden) * rows), 0.0f);
            b.emplace_back (at (rows), 0.0f);
            h.emplace_back (at (hp), 0.0f);
            c.emplace_back (at (hp), 0.0f);
            // Each column belongs to one input or, after those, to one cell of the previous hidden
            // state. Within it, gate g and cell i are at g * hp + i; the padding cells keep zero
            // weights.
            for (int col = 0; col < inputs + s.hidden; ++col)
                for (int g = 0; g < 4; ++g)
                    for (int i = 0; i < s.hidden; ++i)
                        w.back()[at (col * rows + g * hp + i)] = d (rng);
            for (int g = 0; g < 4; ++g)
                for (int i = 0; i < s.hidden; ++i)
                {
                    b.back()[at (g * hp + i)] = d (rng);
                    // The state starts away from zero (0, 0.1, 0.2 and 0, -0.2, repeating), so a
                    // kernel that cleared it or ignored it would differ from the first frame on.
                    h.back()[at (i)] = 0.1f * static_cast<float> (i % 3);
                    c.back()[at (i)] = -0.2f * static_cast<float> (i % 2);
                }
        }
        // The pointers are collected in a second loop, once the buffers are all in place: growing
        // the outer vectors may move the AlignedBuffer objects they hold.
        for (int l = 0; l < s.layers; ++l)
            layers.push_back ({ w[at (l)].data(), b[at (l)].data(), h[at (l)].data(), c[at (l)].data(), l == 0 ? s.inputs : s.hidden, s.hidden, hp });
        std::vector<float> head (at (s.outputs * s.hidden)), headBias (at (s.outputs));
        for (auto& v : head)
            v = d (rng);
        for (auto& v : headBias)
            v = d (rng);
        std::vector<std::vector<float>> in (at (s.inputs), std::vector<float> (at (frames))), out (at (s.outputs), std::vector<float> (at (frames)));
        for (auto& channel : in)
            for (auto& v : channel)
                v = 2.0f * d (rng);
        // The kernel takes one pointer per channel, so these lists have to be built after the
        // channel vectors have their final size.
        std::vector<const float*> inPtr;
        std::vector<float*> outPtr;
        for (auto& channel : in)
            inPtr.push_back (channel.data());
        for (auto& channel : out)
            outPtr.push_back (channel.data());

        // The plain recurrence, in double, from the same initial state.
        std::vector<std::vector<double>> rh, rc;
        // The state is copied before the kernel runs, because the layers hand it pointers to h and
        // c, which it can write to. Only the real cells are taken, without the padding.
        for (int l = 0; l < s.layers; ++l)
        {
            rh.emplace_back (h[at (l)].begin(), h[at (l)].begin() + s.hidden);
            rc.emplace_back (c[at (l)].begin(), c[at (l)].begin() + s.hidden);
        }
        nam::AlignedBuffer scratch (at (16 + s.inputs + s.hidden + 4 * hp + 16), 0.0f);
        k().lstm ({ layers.data(), s.layers, head.data(), headBias.data(), s.outputs, inPtr.data(), outPtr.data(), frames, scratch.data() });

        const auto sigmoid = [] (double v) { return 1.0 / (1.0 + std::exp (-v)); };
        for (int t = 0; t < frames; ++t)
        {
            // x holds the inputs of the layer about to run: first the samples of this frame, then
            // the hidden state of each layer in turn, and in the end what the head reads.
            std::vector<double> x;
            for (int i = 0; i < s.inputs; ++i)
                x.push_back (in[at (i)][at (t)]);
            for (int l = 0; l < s.layers; ++l)
            {
                const int inputs = static_cast<int> (x.size());
                // The gate sums are packed by s.hidden, unlike the weights and biases, which are
                // spaced by hp. With 3 cells, gate 1 starts at 3 here and at 8 there.
                std::vector<double> gate (at (4 * s.hidden));
                for (int g = 0; g < 4; ++g)
                    for (int i = 0; i < s.hidden; ++i)
                    {
                        double sum = b[at (l)][at (g * hp + i)];
                        // The recurrent columns need the hidden state of the previous frame, so
                        // all the sums of a layer are finished before the loop below overwrites
                        // it.
                        for (int col = 0; col < inputs + s.hidden; ++col)
                            sum += static_cast<double> (w[at (l)][at (col * rows + g * hp + i)]) * (col < inputs ? x[at (col)] : rh[at (l)][at (col - inputs)]);
                        gate[at (g * s.hidden + i)] = sum;
                    }
                for (int i = 0; i < s.hidden; ++i)
                {
                    // Gate order in the stored weights: input, forget, candidate, output. The
                    // candidate goes through tanh and the other three through the sigmoid; a
                    // kernel that swapped two of them would fail here.
                    const double ig = sigmoid (gate[at (i)]), fg = sigmoid (gate[at (s.hidden + i)]);
                    const double gg = std::tanh (gate[at (2 * s.hidden + i)]), og = sigmoid (gate[at (3 * s.hidden + i)]);
                    // The cell is updated before the hidden state, which is the output gate times
                    // tanh of the new cell.
                    rc[at (l)][at (i)] = fg * rc[at (l)][at (i)] + ig * gg;
                    rh[at (l)][at (i)] = og * std::tanh (rc[at (l)][at (i)]);
                }
                x = rh[at (l)];
            }
            for (int o = 0; o < s.outputs; ++o)
            {
                double y = headBias[at (o)];
                for (int j = 0; j < s.hidden; ++j)
                    y += static_cast<double> (head[at (o * s.hidden + j)]) * x[at (j)];
                // The state carries over all 50 frames on both sides, so the limit also bounds the
                // drift of the kernel's rounding and not just the error of a single step.
                ASSERT_NEAR (out[at (o)][at (t)], y, 2e-5) << "layers " << s.layers << " hidden " << s.hidden << " frame " << t << " output " << o;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Isas, Kernel,
                          ::testing::Values (IsaCase { nam::Isa::baseline, "baseline" }, IsaCase { nam::Isa::avx2, "avx2" },
                                             IsaCase { nam::Isa::avx512, "avx512" }),
                          [] (const ::testing::TestParamInfo<IsaCase>& info) { return std::string (info.param.name); });

// ---- calibration ------------------------------------------------------------

constexpr nam::Isa allIsas[] = { nam::Isa::baseline, nam::Isa::avx2, nam::Isa::avx512 };

/** A timer that reports, for each family, a list of timings per instruction
    set (used in turn, the last repeated), and records the order of calls. */
struct ScriptedTimer
{
    // Keyed by the family and the instruction set, both as integers, which gives the map a
    // ready-made order for its keys.
    std::map<std::pair<int, int>, std::vector<double>> script;
    std::map<std::pair<int, int>, std::size_t> used;
    std::vector<std::pair<nam::KernelFamily, nam::Isa>> calls;

    void set (nam::KernelFamily f, nam::Isa isa, std::vector<double> times) { script[{ static_cast<int> (f), static_cast<int> (isa) }] = std::move (times); }

    // The returned function captures `this`, so the ScriptedTimer has to stay alive and in place
    // while the timer is in use.
    nam::WorkloadTimer timer()
    {
        return [this] (nam::KernelFamily f, nam::Isa isa) {
            calls.emplace_back (f, isa);
            const auto key = std::make_pair (static_cast<int> (f), static_cast<int> (isa));
            // at() throws for a pair that was not scripted, so timing something unexpected fails
            // the test instead of yielding an invented time.
            const auto& times = script.at (key);
            // The counter starts at 0 when first used and runs per pair, so the families go
            // through their lists independently of each other.
            const std::size_t n = used[key]++;
            return times[std::min (n, times.size() - 1)];
        };
    }
};

struct ChoiceCase
{
    const char* name;
    std::vector<double> baseline, avx2, avx512; // timings in call order, per round
    nam::Isa expected;
};

TEST (KernelCalibration, PicksThePathWithTheLeastMinimumTime)
{
    // In the tie both wide sets report 3 and avx2 is kept, so a wider set has to be strictly
    // faster to be taken.
    const ChoiceCase cases[] = {
        { "widest fastest", { 9 }, { 5 }, { 3 }, nam::Isa::avx512 },
        { "wide path slower than the narrower", { 9 }, { 3 }, { 5 }, nam::Isa::avx2 },
        { "baseline fastest", { 1 }, { 3 }, { 5 }, nam::Isa::baseline },
        { "one lucky run counts, the busy ones do not", { 9 }, { 6, 2.5, 6 }, { 3, 3, 3 }, nam::Isa::avx2 },
        { "a busy spell on the fastest does not hide it", { 9 }, { 4, 4, 4 }, { 20, 20, 3 }, nam::Isa::avx512 },
        { "a tie keeps the narrower", { 9 }, { 3 }, { 3 }, nam::Isa::avx2 },
    };
    for (const auto& c : cases)
    {
        ScriptedTimer script;
        for (int f = 0; f < nam::kernelFamilyCount; ++f)
        {
            const auto family = static_cast<nam::KernelFamily> (f);
            // Every family but one sees the case; the other sees the reverse
            // order, so each family is seen to choose on its own timings.
            const bool reversed = family == nam::KernelFamily::dense;
            script.set (family, nam::Isa::baseline, reversed ? std::vector<double> { 9 } : c.baseline);
            script.set (family, nam::Isa::avx2, reversed ? std::vector<double> { 2 } : c.avx2);
            script.set (family, nam::Isa::avx512, reversed ? std::vector<double> { 8 } : c.avx512);
        }
        const auto choice = nam::chooseFastest ({ allIsas[0], allIsas[1], allIsas[2] }, script.timer(), 3);
        for (int f = 0; f < nam::kernelFamilyCount; ++f)
        {
            const auto family = static_cast<nam::KernelFamily> (f);
            // The dense family was given 9, 2 and 8, so it settles on avx2 whatever the case says.
            // The three cases that expect avx512 or baseline therefore show that one family's
            // timings do not sway another's.
            const nam::Isa expected = family == nam::KernelFamily::dense ? nam::Isa::avx2 : c.expected;
            EXPECT_EQ (choice.of (family), expected) << c.name << ", family " << f;
        }
    }
}

TEST (KernelCalibration, TimesOnlyTheCandidatesInTurn)
{
    ScriptedTimer script;
    // The times rise with the width: 1 for the baseline, 2 for avx2 and 3 for avx512. The baseline
    // would win if it were considered, so the choice of avx2 shows that it was left out.
    for (int f = 0; f < nam::kernelFamilyCount; ++f)
        for (nam::Isa isa : allIsas)
            script.set (static_cast<nam::KernelFamily> (f), isa, { 1.0 + static_cast<int> (isa) });
    const auto choice = nam::chooseFastest ({ nam::Isa::avx2, nam::Isa::avx512 }, script.timer(), 4);
    EXPECT_EQ (choice.of (nam::KernelFamily::layer), nam::Isa::avx2);
    // One call per family, for each of 4 rounds and 2 candidates.
    ASSERT_EQ (script.calls.size(), static_cast<std::size_t> (nam::kernelFamilyCount * 4 * 2));
    for (std::size_t i = 0; i < script.calls.size(); ++i)
    {
        EXPECT_NE (script.calls[i].second, nam::Isa::baseline);
        // Rounds alternate between the paths rather than timing one path
        // several times in a row.
        EXPECT_EQ (script.calls[i].second, i % 2 == 0 ? nam::Isa::avx2 : nam::Isa::avx512) << "call " << i;
    }
}

TEST (KernelCalibration, ComposesEachFamilyFromItsOwnInstructionSet)
{
    const nam::Isa best = isa::bestIsa();
    // Entries alternate between the best set and the baseline, so neighbouring families that were
    // mixed up would show. On a CPU whose best set is the baseline the two tables are the same and
    // the checks hold trivially.
    const nam::KernelChoice choice { { best, nam::Isa::baseline, best, nam::Isa::baseline } };
    const nam::Kernels k = nam::composeKernels (choice);
    const nam::Kernels& wide = kernelsFor (best);
    const nam::Kernels& narrow = nam::detail::baselineKernels();
    // Compares function pointers, which tells from which table each kernel was taken without
    // running it.
    EXPECT_EQ (k.layer, wide.layer);
    EXPECT_EQ (k.activate, wide.activate);
    EXPECT_EQ (k.head, narrow.head);
    EXPECT_EQ (k.conv, wide.conv);
    EXPECT_EQ (k.lstm, narrow.lstm);
    EXPECT_EQ (k.choice.of (nam::KernelFamily::head), nam::Isa::baseline);

    // Anything wider than the CPU runs is capped.
    const nam::Kernels capped = nam::composeKernels (nam::KernelChoice::all (nam::Isa::avx512));
    // The recorded choice has to name the capped set, not the one asked for: on a CPU that stops
    // at AVX2 each entry reads avx2.
    for (nam::Isa isa : capped.choice.isa)
        EXPECT_EQ (isa, best);
    EXPECT_EQ (capped.conv, wide.conv);
}

TEST (KernelCalibration, RealTimingsPickAPathTheCpuRuns)
{
    for (int f = 0; f < nam::kernelFamilyCount; ++f)
        for (nam::Isa isa : isa::availableSets())
        {
            const double t = nam::timeWorkload (static_cast<nam::KernelFamily> (f), isa);
            EXPECT_GT (t, 0.0);
        }
    // Real timings vary from run to run, so the test cannot name a winner. It checks that no
    // choice goes beyond the CPU and that a second call gives the same answer.
    const nam::KernelChoice choice = nam::calibrateKernels();
    for (nam::Isa isa : choice.isa)
        EXPECT_LE (static_cast<int> (isa), static_cast<int> (isa::bestIsa()));
    const nam::KernelChoice again = nam::calibrateKernels();
    for (int f = 0; f < nam::kernelFamilyCount; ++f)
        EXPECT_EQ (again.isa[f], choice.isa[f]) << "the choice stays fixed once made";
}

TEST (KernelCalibration, ForcingCoversEveryPathAndEnds)
{
    // Asks for the widest set on whatever CPU this is; as with composeKernels, the request is
    // capped at the best one available.
    nam::setActiveIsa (nam::Isa::avx512);
    EXPECT_EQ (nam::activeKernels().conv, kernelsFor (isa::bestIsa()).conv);
    for (nam::Isa isa : nam::activeKernels().choice.isa)
        EXPECT_EQ (isa, isa::bestIsa());
    nam::setActiveIsa (nam::Isa::baseline);
    EXPECT_EQ (nam::activeKernels().layer, nam::detail::baselineKernels().layer);
    // Ends the forcing. The active kernels are shared beyond this test, so without this step the
    // baseline would stay in use for whatever runs next.
    nam::useCalibratedKernels();
    const nam::KernelChoice calibrated = nam::calibrateKernels();
    for (int f = 0; f < nam::kernelFamilyCount; ++f)
        EXPECT_EQ (nam::activeKernels().choice.isa[f], calibrated.isa[f]);
}
} // namespace

namespace
{
// scripts/emulated-checks runs the tests on CPUs that QEMU models and names
// the widest set each has; elsewhere nothing says what the CPU should have.
TEST (KernelCalibration, SeesTheSetTheEmulatedCpuHas)
{
    const char* expected = std::getenv ("VANDREL_EXPECT_ISA");
    // An empty value counts as unset, so a script can pass the variable through without turning
    // the check on.
    if (expected == nullptr || *expected == '\0')
        GTEST_SKIP() << "VANDREL_EXPECT_ISA (baseline, avx2 or avx512) is unset: only the emulated checks know the CPU";
    const auto named = isa::fromName (expected);
    // Has to be an ASSERT: an unknown name gives an empty optional, and reading it on the next
    // line would be undefined behaviour.
    ASSERT_TRUE (named.has_value()) << "VANDREL_EXPECT_ISA=" << expected;
    const nam::Isa widest = *named;

    EXPECT_EQ (isa::bestIsa(), widest);
    std::vector<nam::Isa> upToWidest;
    // Goes from narrowest to widest because the comparison below is sensitive to order. For
    // VANDREL_EXPECT_ISA=avx2 the list is baseline, avx2.
    for (nam::Isa isa : { nam::Isa::baseline, nam::Isa::avx2, nam::Isa::avx512 })
        if (static_cast<int> (isa) <= static_cast<int> (widest))
            upToWidest.push_back (isa);
    EXPECT_EQ (isa::availableSets(), upToWidest);
    // Timing a wider set would have stopped the program here.
    for (nam::Isa isa : nam::calibrateKernels().isa)
        EXPECT_LE (static_cast<int> (isa), static_cast<int> (widest));
}
} // namespace
