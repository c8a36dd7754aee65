// The kernels, written once over a small vector type V and compiled once per
// instruction set. Each Kernels*.cpp defines its V types and includes this
// file inside its own anonymous namespace, so the copies never meet at link
// time (a copy built for AVX2 must never stand in for the baseline one).
//
// V provides: R (register), M (compare mask), W (floats per register),
// Regs (vector registers available), load, store, set1, zero, add, sub, mul,
// div, min, max, fma (a * b + c), abs, lt, gt, select (mask, ifTrue, ifFalse),
// round (to nearest), pow2 (2^n of an integral n), sign (the sign bits),
// orBits, reciprocal (1/x to about 1e-7 relative).

// Under the sanitizers (NAM_COMPACT_KERNELS) nothing is unrolled or forced
// inline: the instrumented copies would take minutes to compile, and the
// plain loops read and write exactly the same memory.
#if ! defined(NAM_KERNEL_INLINE)
#if defined(NAM_COMPACT_KERNELS)
#define NAM_KERNEL_INLINE inline
#define NAM_UNROLL(n)
#else
#define NAM_KERNEL_INLINE [[gnu::always_inline]] inline
#define NAM_PRAGMA(text) _Pragma (#text)
#define NAM_UNROLL(n) NAM_PRAGMA (GCC unroll n)
#endif
#endif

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

    /** tanh within about 1e-7 relative: x P(x^2) / Q(x^2), a rational fit
        (least squares, reweighted to the minimax error) of tanh(x) / x over
        [0, 9]; beyond 9, tanh is 1 to float precision. */
    static inline R tanh (R x)
    {
        const R xc = V::min (V::max (x, V::set1 (-9.0f)), V::set1 (9.0f));
        const R u = V::mul (xc, xc);
        R p = V::set1 (1.8261434772338946e-11f);
        p = V::fma (p, u, V::set1 (-1.2782877545455064e-08f));
        p = V::fma (p, u, V::set1 (9.2682360796827e-06f));
        p = V::fma (p, u, V::set1 (0.002920851088828047f));
        p = V::fma (p, u, V::set1 (0.12919311368453257f));
        p = V::fma (p, u, V::set1 (0.9999999412205591f));
        R q = V::set1 (0.00022811254497295802f);
        q = V::fma (q, u, V::set1 (0.023763533785505105f));
        q = V::fma (q, u, V::set1 (0.4625259527761603f));
        q = V::fma (q, u, V::set1 (1.0f));
        return V::mul (V::mul (xc, p), V::reciprocal (q));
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
    // broadcast, within the register file; with 32 registers F divides the
    // usual block sizes. Every frame loop below is unrolled fully (16 at most):
    // a partly unrolled one leaves the accumulators on the stack.
    if (rowVectors == 1)
        return V::Regs >= 32 ? 16 : 8;
    if (rowVectors == 2)
        return V::Regs >= 32 ? 8 : 6;
    if (rowVectors == 3)
        return V::Regs >= 32 ? 8 : 4;
    return V::Regs >= 32 ? 6 : 2;
}

/** acc[f] += w . x[f] for one term. CIN, XS (input stride) and CP (weight
    column stride) are compile-time where not 0: every address is then a base
    plus a constant, and the broadcasts fold into the multiply-adds instead of
    costing integer arithmetic that spills. */
template <class V, int R, int F, int CIN, int XS, int CP>
NAM_KERNEL_INLINE void accumulateTerm (typename V::R (&acc)[F][R], const float* w, const float* x, int cin, int xStride, int coutPad)
{
    const int n = CIN > 0 ? CIN : cin;
    const int xs = XS > 0 ? XS : xStride;
    const int cp = CP > 0 ? CP : coutPad;
NAM_UNROLL (16)
    for (int j = 0; j < n; ++j)
    {
        typename V::R wv[R];
NAM_UNROLL (4)
        for (int r = 0; r < R; ++r)
            wv[r] = V::load (w + j * cp + r * V::W);
NAM_UNROLL (16)
        for (int f = 0; f < F; ++f)
        {
            const typename V::R b = V::set1 (x[f * xs + j]);
NAM_UNROLL (4)
            for (int r = 0; r < R; ++r)
                acc[f][r] = V::fma (wv[r], b, acc[f][r]);
        }
    }
}

// Inlined whatever its size: called, it would take the accumulators through
// memory.
template <class V, int R, int F, int CP>
NAM_KERNEL_INLINE void accumulateTerms (typename V::R (&acc)[F][R], const ConvTerm* terms, int numTerms, int coutPad, int row0, int t)
{
    for (int i = 0; i < numTerms; ++i)
    {
        const ConvTerm& term = terms[i];
        const float* w = term.w + row0;
        const float* x = term.x + t * term.xStride;
        const int cin = term.cin, xs = term.xStride;
#if defined(NAM_COMPACT_KERNELS)
        accumulateTerm<V, R, F, 0, 0, 0> (acc, w, x, cin, xs, coutPad);
#else
        // The shapes the models use: a mixin or a mono input (1 in 8), the
        // channels of a layer in their own padding (3 or 8 in 8, 16 in 16).
        if (xs == 8 && cin == 1)
            accumulateTerm<V, R, F, 1, 8, CP> (acc, w, x, 1, 8, coutPad);
        else if (xs == 8 && cin == 8)
            accumulateTerm<V, R, F, 8, 8, CP> (acc, w, x, 8, 8, coutPad);
        else if (xs == 16 && cin == 16)
            accumulateTerm<V, R, F, 16, 16, CP> (acc, w, x, 16, 16, coutPad);
        else if (xs == 8 && cin == 3)
            accumulateTerm<V, R, F, 3, 8, CP> (acc, w, x, 3, 8, coutPad);
        else
            accumulateTerm<V, R, F, 0, 0, CP> (acc, w, x, cin, xs, coutPad);
#endif
    }
}

template <class V, int R, int F, int CP>
inline void convGroup (const ConvJob& job, int row0, int t)
{
    typename V::R acc[F][R];
NAM_UNROLL (16)
    for (int f = 0; f < F; ++f)
NAM_UNROLL (4)
        for (int r = 0; r < R; ++r)
        {
            acc[f][r] = job.bias != nullptr ? V::load (job.bias + row0 + r * V::W) : V::zero();
            if (job.addend != nullptr)
                acc[f][r] = V::add (acc[f][r], V::load (job.addend + (t + f) * job.addStride + row0 + r * V::W));
        }
    accumulateTerms<V, R, F, CP> (acc, job.terms, job.numTerms, job.coutPad, row0, t);
NAM_UNROLL (16)
    for (int f = 0; f < F; ++f)
NAM_UNROLL (4)
        for (int r = 0; r < R; ++r)
            V::store (job.y + (t + f) * job.yStride + row0 + r * V::W, acc[f][r]);
}

/** Calls group<F'> over the frames in runs of F, then the tail in runs of 8,
    4, 2 and 1, for the frame counts that are not a multiple of F. */
template <int F, class Group>
inline void inFrameGroups (int frames, Group group)
{
    int t = 0;
    for (; t + F <= frames; t += F)
        group (std::integral_constant<int, F> {}, t);
    if constexpr (F > 8)
        if (t + 8 <= frames)
        {
            group (std::integral_constant<int, 8> {}, t);
            t += 8;
        }
    if constexpr (F > 4)
        if (t + 4 <= frames)
        {
            group (std::integral_constant<int, 4> {}, t);
            t += 4;
        }
    if constexpr (F > 2)
        for (; t + 2 <= frames; t += 2)
            group (std::integral_constant<int, 2> {}, t);
    for (; t < frames; ++t)
        group (std::integral_constant<int, 1> {}, t);
}

template <class V, int R, int CP>
void convRows (const ConvJob& job, int row0)
{
    inFrameGroups<framesPerGroup<V> (R)> (job.frames, [&job, row0] (auto f, int t) { convGroup<V, R, decltype (f)::value, CP> (job, row0, t); });
}

template <class V>
void convAll (const ConvJob& job)
{
    const int vectors = job.coutPad / V::W;
    if (vectors == 1)
        return convRows<V, 1, V::W> (job, 0);
    if (vectors == 2)
        return convRows<V, 2, 2 * V::W> (job, 0);
    for (int v = 0; v < vectors;)
    {
        const int n = vectors - v < 4 ? vectors - v : 4;
        switch (n)
        {
            case 1: convRows<V, 1, 0> (job, v * V::W); break;
            case 2: convRows<V, 2, 0> (job, v * V::W); break;
            case 3: convRows<V, 3, 0> (job, v * V::W); break;
            default: convRows<V, 4, 0> (job, v * V::W); break;
        }
        v += n;
    }
}

// ---- fused layer -----------------------------------------------------------

/** The layer's activations; leakyUnit is LeakyReLU with a slope in [0, 1],
    where max (x, s x) gives exactly the same values without a compare and a
    mask. */
enum class LayerActivation
{
    tanh,
    relu,
    leakyUnit,
    leaky
};

template <class V, LayerActivation K>
inline typename V::R layerActivation (typename V::R x, typename V::R slope)
{
    if constexpr (K == LayerActivation::tanh)
        return VecMath<V>::tanh (x);
    else if constexpr (K == LayerActivation::relu)
        return V::max (x, V::zero());
    else if constexpr (K == LayerActivation::leakyUnit)
        return V::max (x, V::mul (x, slope));
    else
        return V::select (V::gt (x, V::zero()), x, V::mul (x, slope));
}

template <class V, int R, int F, LayerActivation K>
inline void layerGroup (const LayerJob& job, int t)
{
    using Reg = typename V::R;
    constexpr int pad = R * V::W;
    Reg z[F][R];
NAM_UNROLL (16)
    for (int f = 0; f < F; ++f)
NAM_UNROLL (4)
        for (int r = 0; r < R; ++r)
            z[f][r] = V::load (job.bias + r * V::W);
    accumulateTerms<V, R, F, pad> (z, job.terms, job.numTerms, pad, 0, t);

    alignas (64) float a[F * pad];
    const Reg slope = V::set1 (job.slope);
    float* acc = job.acc + t * pad;
NAM_UNROLL (16)
    for (int f = 0; f < F; ++f)
NAM_UNROLL (4)
        for (int r = 0; r < R; ++r)
        {
            const Reg v = layerActivation<V, K> (z[f][r], slope);
            V::store (a + f * pad + r * V::W, v);
            float* s = acc + f * pad + r * V::W;
            V::store (s, V::add (V::load (s), v));
        }

    Reg o[F][R];
    const float* residual = job.residual + t * pad;
NAM_UNROLL (16)
    for (int f = 0; f < F; ++f)
NAM_UNROLL (4)
        for (int r = 0; r < R; ++r)
            o[f][r] = V::add (V::load (job.b1 + r * V::W), V::load (residual + f * pad + r * V::W));
#if defined(NAM_COMPACT_KERNELS)
    accumulateTerm<V, R, F, 0, 0, 0> (o, job.w1, a, job.bottleneck, pad, pad);
#else
    // Only the widths that fit the padding: a wider one cannot occur, and its
    // constant reads past `a` would be compiled all the same.
    if constexpr (pad == 16)
    {
        if (job.bottleneck == 16)
            accumulateTerm<V, R, F, 16, pad, pad> (o, job.w1, a, 16, pad, pad);
        else
            accumulateTerm<V, R, F, 0, pad, pad> (o, job.w1, a, job.bottleneck, pad, pad);
    }
    else if (job.bottleneck == 8)
        accumulateTerm<V, R, F, 8, pad, pad> (o, job.w1, a, 8, pad, pad);
    else if (job.bottleneck == 3)
        accumulateTerm<V, R, F, 3, pad, pad> (o, job.w1, a, 3, pad, pad);
    else
        accumulateTerm<V, R, F, 0, pad, pad> (o, job.w1, a, job.bottleneck, pad, pad);
#endif
    float* out = job.out + t * pad;
NAM_UNROLL (16)
    for (int f = 0; f < F; ++f)
NAM_UNROLL (4)
        for (int r = 0; r < R; ++r)
            V::store (out + f * pad + r * V::W, o[f][r]);
}

template <class V, int R, LayerActivation K>
void layerRows (const LayerJob& job)
{
    inFrameGroups<framesPerGroup<V> (R)> (job.frames, [&job] (auto f, int t) { layerGroup<V, R, decltype (f)::value, K> (job, t); });
}

template <class V, int R>
bool layerKind (const LayerJob& job)
{
    switch (job.kind)
    {
        case ActivationKind::tanh: layerRows<V, R, LayerActivation::tanh> (job); return true;
        case ActivationKind::relu: layerRows<V, R, LayerActivation::relu> (job); return true;
        case ActivationKind::leakyRelu:
            if (job.slope >= 0.0f && job.slope <= 1.0f)
                layerRows<V, R, LayerActivation::leakyUnit> (job);
            else
                layerRows<V, R, LayerActivation::leaky> (job);
            return true;
        default: return false;
    }
}

template <class V>
bool layerAll (const LayerJob& job)
{
    // Pads are whole multiples of 8: the fused forms are 8 and 16 rows in
    // one or two registers.
    if constexpr (V::W <= 8 && 8 / V::W <= 2)
        if (job.pad == 8)
            return layerKind<V, 8 / V::W> (job);
    if constexpr (V::W <= 16 && 16 / V::W <= 2)
        if (job.pad == 16)
            return layerKind<V, 16 / V::W> (job);
    return false;
}

// ---- activations ----------------------------------------------------------

template <class V, class Fn>
inline void applyEach (const ActivationJob& a, Fn fn)
{
    for (int t = 0; t < a.frames; ++t)
    {
        const float* in = a.in + t * a.inStride;
        float* out = a.out + t * a.outStride;
        if (a.sum == nullptr)
            for (int i = 0; i < a.width; i += V::W)
                V::store (out + i, fn (V::load (in + i), i));
        else
        {
            float* sum = a.sum + t * a.sumStride;
            for (int i = 0; i < a.width; i += V::W)
            {
                const typename V::R y = fn (V::load (in + i), i);
                V::store (out + i, y);
                V::store (sum + i, V::add (V::load (sum + i), y));
            }
        }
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
            if (a.p0 >= 0.0f && a.p0 <= 1.0f)
                applyEach<V> (a, [slope] (R x, int) { return V::max (x, V::mul (x, slope)); });
            else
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

/** One layer of up to eight cells on one input: state and weights stay in
    registers for the whole block, and the recurrence never goes through
    memory. */
template <class V>
void lstmSmall (const LstmJob& job)
{
    using R = typename V::R;
    using M = VecMath<V>;
    LstmLayer& layer = job.layers[0];
    const int rows = 4 * V::W;
    R wx[4], b[4], wh[4][V::W];
    for (int q = 0; q < 4; ++q)
    {
        b[q] = V::load (layer.bias + q * V::W);
        wx[q] = V::load (layer.w + q * V::W);
        for (int j = 0; j < V::W; ++j)
            wh[q][j] = j < layer.hidden ? V::load (layer.w + (1 + j) * rows + q * V::W) : V::zero();
    }
    R h = V::load (layer.h), c = V::load (layer.c);
    const float* in = job.input[0];
    const float* head = job.headW;
    float* out = job.output[0];
    const float headBias = job.headBias[0];
    alignas (64) float hs[V::W];
    for (int t = 0; t < job.frames; ++t)
    {
        const R x = V::set1 (in[t]);
        R g[4];
        for (int q = 0; q < 4; ++q)
            g[q] = V::fma (wx[q], x, b[q]);
        for (int j = 0; j < layer.hidden; ++j)
        {
            const R hj = V::lane (h, j);
            for (int q = 0; q < 4; ++q)
                g[q] = V::fma (wh[q][j], hj, g[q]);
        }
        // sigmoid (x) = (1 + tanh (x / 2)) / 2: within 1e-7, and a much shorter
        // dependency chain than the exponential in a loop that is all chain.
        const R half = V::set1 (0.5f);
        const R i = V::fma (half, M::tanh (V::mul (half, g[0])), half);
        const R f = V::fma (half, M::tanh (V::mul (half, g[1])), half);
        const R gg = M::tanh (g[2]);
        const R o = V::fma (half, M::tanh (V::mul (half, g[3])), half);
        c = V::fma (f, c, V::mul (i, gg));
        h = V::mul (o, M::tanh (c));
        V::store (hs, h);
        float sum = headBias;
        for (int j = 0; j < layer.hidden; ++j)
            sum += head[j] * hs[j];
        out[t] = sum;
    }
    V::store (layer.h, h);
    V::store (layer.c, c);
}

template <class V>
void lstmAll (const LstmJob& job)
{
    if constexpr (V::hasLane)
        if (job.numLayers == 1 && job.layers[0].inputs == 1 && job.layers[0].hiddenPad == V::W && job.outputs == 1)
        {
            lstmSmall<V> (job);
            return;
        }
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
