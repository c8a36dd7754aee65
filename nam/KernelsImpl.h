// The kernels, written once over a small vector type V and compiled once per
// instruction set. Each Kernels*.cpp defines its V types and includes this
// file inside its own anonymous namespace, so the copies never meet at link
// time (a copy built for AVX2 must never stand in for the baseline one).
//
// V provides: R (register), M (compare mask), W (floats per register),
// Regs (vector registers available), load, store, set1, zero, add, sub, mul,
// div, min, max, fma (a * b + c), abs, lt, gt, select (mask, ifTrue, ifFalse),
// round (to nearest), pow2 (2^n of an integral n), sign (the sign bits),
// orBits.

template <class V>
struct VecMath
{
    using R = typename V::R;

    /** e^x, about 1 ulp; Taylor to degree 7 on |r| <= ln2/2 after range reduction. */
    static inline R exp (R x)
    {
        x = V::min (V::max (x, V::set1 (-87.0f)), V::set1 (88.0f));
        const R n = V::round (V::mul (x, V::set1 (1.44269504088896341f)));
        R r = V::fma (n, V::set1 (-0.693359375f), x);
        r = V::fma (n, V::set1 (2.12194440054690583e-4f), r);
        R p = V::set1 (1.0f / 5040.0f);
        p = V::fma (p, r, V::set1 (1.0f / 720.0f));
        p = V::fma (p, r, V::set1 (1.0f / 120.0f));
        p = V::fma (p, r, V::set1 (1.0f / 24.0f));
        p = V::fma (p, r, V::set1 (1.0f / 6.0f));
        p = V::fma (p, r, V::set1 (0.5f));
        p = V::fma (p, r, V::set1 (1.0f));
        p = V::fma (p, r, V::set1 (1.0f));
        return V::mul (p, V::pow2 (n));
    }

    /** tanh within about 4e-7 relative: its odd series near zero, where the
        exponential form would cancel, and (1 - e) / (1 + e) with e = exp(-2|x|)
        elsewhere. */
    static inline R tanh (R x)
    {
        const R ax = V::abs (x);
        const R x2 = V::mul (x, x);
        R s = V::set1 (-1382.0f / 155925.0f);
        s = V::fma (s, x2, V::set1 (62.0f / 2835.0f));
        s = V::fma (s, x2, V::set1 (-17.0f / 315.0f));
        s = V::fma (s, x2, V::set1 (2.0f / 15.0f));
        s = V::fma (s, x2, V::set1 (-1.0f / 3.0f));
        const R small = V::fma (V::mul (s, x2), x, x);
        const R e = exp (V::mul (ax, V::set1 (-2.0f)));
        const R one = V::set1 (1.0f);
        const R large = V::orBits (V::div (V::sub (one, e), V::add (one, e)), V::sign (x));
        return V::select (V::lt (ax, V::set1 (0.4f)), small, large);
    }

    static inline R sigmoid (R x)
    {
        const R one = V::set1 (1.0f);
        return V::div (one, V::add (one, exp (V::sub (V::zero(), x))));
    }

    static inline R fastTanh (R x)
    {
        const R ax = V::abs (x);
        const R x2 = V::mul (x, x);
        const R num = V::mul (x, V::add (V::fma (V::set1 (2.45550750702956f), ax, V::set1 (2.45550750702956f)),
                                         V::mul (V::fma (V::set1 (0.821226666969744f), ax, V::set1 (0.893229853513558f)), x2)));
        const R inner = V::abs (V::fma (V::mul (V::set1 (0.814642734961073f), x), ax, x));
        const R den = V::fma (V::add (V::set1 (2.44506634652299f), x2), inner, V::set1 (2.44506634652299f));
        return V::div (num, den);
    }
};

// ---- matrix products ----------------------------------------------------

template <class V>
constexpr int framesPerGroup (int rowVectors)
{
    // Accumulators for F frames x R row vectors, plus R weights and one
    // broadcast, within the register file; F divides the usual block sizes.
    if (rowVectors == 1)
        return 8;
    if (rowVectors <= 3)
        return V::Regs >= 32 ? 8 : 4;
    return V::Regs >= 32 ? 4 : 2;
}

template <class V, int R, int F, int CIN>
inline void accumulateTerm (typename V::R (&acc)[F][R], const float* w, const float* x, int cin, int xStride, int coutPad)
{
    const int n = CIN > 0 ? CIN : cin;
#pragma GCC unroll 16
    for (int j = 0; j < n; ++j)
    {
        typename V::R wv[R];
#pragma GCC unroll 4
        for (int r = 0; r < R; ++r)
            wv[r] = V::load (w + j * coutPad + r * V::W);
#pragma GCC unroll 8
        for (int f = 0; f < F; ++f)
        {
            const typename V::R b = V::set1 (x[f * xStride + j]);
#pragma GCC unroll 4
            for (int r = 0; r < R; ++r)
                acc[f][r] = V::fma (wv[r], b, acc[f][r]);
        }
    }
}

template <class V, int R, int F>
inline void convGroup (const ConvJob& job, int row0, int t)
{
    typename V::R acc[F][R];
#pragma GCC unroll 8
    for (int f = 0; f < F; ++f)
#pragma GCC unroll 4
        for (int r = 0; r < R; ++r)
        {
            acc[f][r] = job.bias != nullptr ? V::load (job.bias + row0 + r * V::W) : V::zero();
            if (job.addend != nullptr)
                acc[f][r] = V::add (acc[f][r], V::load (job.addend + (t + f) * job.addStride + row0 + r * V::W));
        }
    for (int i = 0; i < job.numTerms; ++i)
    {
        const ConvTerm& term = job.terms[i];
        const float* w = term.w + row0;
        const float* x = term.x + t * term.xStride;
#if defined(NAM_COMPACT_KERNELS)
        accumulateTerm<V, R, F, 0> (acc, w, x, term.cin, term.xStride, job.coutPad);
#else
        switch (term.cin)
        {
            case 1: accumulateTerm<V, R, F, 1> (acc, w, x, 1, term.xStride, job.coutPad); break;
            case 3: accumulateTerm<V, R, F, 3> (acc, w, x, 3, term.xStride, job.coutPad); break;
            case 8: accumulateTerm<V, R, F, 8> (acc, w, x, 8, term.xStride, job.coutPad); break;
            case 16: accumulateTerm<V, R, F, 16> (acc, w, x, 16, term.xStride, job.coutPad); break;
            default: accumulateTerm<V, R, F, 0> (acc, w, x, term.cin, term.xStride, job.coutPad); break;
        }
#endif
    }
#pragma GCC unroll 8
    for (int f = 0; f < F; ++f)
#pragma GCC unroll 4
        for (int r = 0; r < R; ++r)
            V::store (job.y + (t + f) * job.yStride + row0 + r * V::W, acc[f][r]);
}

template <class V, int R>
void convRows (const ConvJob& job, int row0)
{
    constexpr int F = framesPerGroup<V> (R);
    int t = 0;
    for (; t + F <= job.frames; t += F)
        convGroup<V, R, F> (job, row0, t);
    for (; t < job.frames; ++t)
        convGroup<V, R, 1> (job, row0, t);
}

template <class V>
void convAll (const ConvJob& job)
{
    const int vectors = job.coutPad / V::W;
    for (int v = 0; v < vectors;)
    {
        const int n = vectors - v < 4 ? vectors - v : 4;
        switch (n)
        {
            case 1: convRows<V, 1> (job, v * V::W); break;
            case 2: convRows<V, 2> (job, v * V::W); break;
            case 3: convRows<V, 3> (job, v * V::W); break;
            default: convRows<V, 4> (job, v * V::W); break;
        }
        v += n;
    }
}

// ---- activations ----------------------------------------------------------

template <class V, class Fn>
inline void applyEach (const ActivationJob& a, Fn fn)
{
    for (int t = 0; t < a.frames; ++t)
    {
        const float* in = a.in + t * a.inStride;
        float* out = a.out + t * a.outStride;
        for (int i = 0; i < a.width; i += V::W)
            V::store (out + i, fn (V::load (in + i), i));
    }
}

template <class V>
void activateAll (const ActivationJob& a)
{
    using R = typename V::R;
    using M = VecMath<V>;
    const R zero = V::zero();
    switch (a.kind)
    {
        case ActivationKind::identity:
            applyEach<V> (a, [] (R x, int) { return x; });
            break;
        case ActivationKind::tanh:
            applyEach<V> (a, [] (R x, int) { return M::tanh (x); });
            break;
        case ActivationKind::fastTanh:
            applyEach<V> (a, [] (R x, int) { return M::fastTanh (x); });
            break;
        case ActivationKind::hardTanh:
            applyEach<V> (a, [] (R x, int) { return V::min (V::max (x, V::set1 (-1.0f)), V::set1 (1.0f)); });
            break;
        case ActivationKind::relu:
            applyEach<V> (a, [zero] (R x, int) { return V::max (x, zero); });
            break;
        case ActivationKind::leakyRelu:
        {
            const R slope = V::set1 (a.p0);
            applyEach<V> (a, [zero, slope] (R x, int) { return V::select (V::gt (x, zero), x, V::mul (x, slope)); });
            break;
        }
        case ActivationKind::prelu:
        {
            const float* slopes = a.slopes;
            applyEach<V> (a, [zero, slopes] (R x, int i) { return V::select (V::gt (x, zero), x, V::mul (x, V::load (slopes + i))); });
            break;
        }
        case ActivationKind::sigmoid:
            applyEach<V> (a, [] (R x, int) { return M::sigmoid (x); });
            break;
        case ActivationKind::silu:
            applyEach<V> (a, [] (R x, int) { return V::mul (x, M::sigmoid (x)); });
            break;
        case ActivationKind::hardSwish:
            applyEach<V> (a, [zero] (R x, int) {
                const R clamped = V::min (V::max (V::add (x, V::set1 (3.0f)), zero), V::set1 (6.0f));
                return V::div (V::mul (x, clamped), V::set1 (6.0f));
            });
            break;
        case ActivationKind::leakyHardTanh:
        {
            const R lo = V::set1 (a.p0), hi = V::set1 (a.p1), loSlope = V::set1 (a.p2), hiSlope = V::set1 (a.p3);
            applyEach<V> (a, [=] (R x, int) {
                const R below = V::fma (V::sub (x, lo), loSlope, lo);
                const R above = V::fma (V::sub (x, hi), hiSlope, hi);
                return V::select (V::lt (x, lo), below, V::select (V::gt (x, hi), above, x));
            });
            break;
        }
        case ActivationKind::softSign:
            applyEach<V> (a, [] (R x, int) { return V::div (x, V::add (V::set1 (1.0f), V::abs (x))); });
            break;
    }
}

// ---- LSTM -----------------------------------------------------------------

template <class V>
void lstmAll (const LstmJob& job)
{
    using R = typename V::R;
    using M = VecMath<V>;
    float* x0 = job.scratch;
    const int inputs0 = job.layers[0].inputs;
    float* gates = job.scratch + ((inputs0 + V::W - 1) / V::W) * V::W;
    for (int t = 0; t < job.frames; ++t)
    {
        for (int c = 0; c < inputs0; ++c)
            x0[c] = job.input[c][t];
        const float* layerInput = x0;
        for (int l = 0; l < job.numLayers; ++l)
        {
            LstmLayer& layer = job.layers[l];
            const int rows = 4 * layer.hiddenPad;
            for (int v = 0; v < rows; v += V::W)
            {
                R acc = V::load (layer.bias + v);
                const float* w = layer.w + v;
                for (int j = 0; j < layer.inputs; ++j)
                    acc = V::fma (V::load (w + j * rows), V::set1 (layerInput[j]), acc);
                w += layer.inputs * rows;
                for (int j = 0; j < layer.hidden; ++j)
                    acc = V::fma (V::load (w + j * rows), V::set1 (layer.h[j]), acc);
                V::store (gates + v, acc);
            }
            const int hp = layer.hiddenPad;
            for (int v = 0; v < hp; v += V::W)
            {
                const R i = M::sigmoid (V::load (gates + v));
                const R f = M::sigmoid (V::load (gates + hp + v));
                const R g = M::tanh (V::load (gates + 2 * hp + v));
                const R o = M::sigmoid (V::load (gates + 3 * hp + v));
                const R c = V::fma (f, V::load (layer.c + v), V::mul (i, g));
                V::store (layer.c + v, c);
                V::store (layer.h + v, V::mul (o, M::tanh (c)));
            }
            layerInput = layer.h;
        }
        const int hidden = job.layers[job.numLayers - 1].hidden;
        for (int o = 0; o < job.outputs; ++o)
        {
            float sum = job.headBias[o];
            const float* w = job.headW + o * hidden;
            for (int j = 0; j < hidden; ++j)
                sum += w[j] * layerInput[j];
            job.output[o][t] = sum;
        }
    }
}
