// Products with eight output rows in 16-lane registers. An 8-row product in
// 8-lane registers runs at half the width the CPU has; here lane 2r + h of a
// frame's sum holds row r over the input columns of parity h, so one
// multiply-add takes two input columns: the weights of columns j and j + 1
// interleaved, times the pair x[j], x[j + 1] broadcast as one 64-bit value.
// Adding each lane pair at the end gives the rows, two frames per register.
//
// Included by KernelsAvx512.cpp after KernelsImpl.h, inside its anonymous
// namespace; needs Zmm, Ymm32 and the generic kernels there.

/** Columns j and j + 1 of an 8-row weight matrix, interleaved lane by lane. */
inline __m512 pairedWeights (const float* column)
{
    const __m512i interleave = _mm512_setr_epi32 (0, 8, 1, 9, 2, 10, 3, 11, 4, 12, 5, 13, 6, 14, 7, 15);
    return _mm512_permutexvar_ps (interleave, _mm512_loadu_ps (column));
}

/** Column j alone (the last of an odd count), the odd lanes zero. */
inline __m512 singleWeights (const float* column)
{
    const __m512i interleave = _mm512_setr_epi32 (0, 8, 1, 9, 2, 10, 3, 11, 4, 12, 5, 13, 6, 14, 7, 15);
    return _mm512_permutexvar_ps (interleave, _mm512_zextps256_ps512 (_mm256_loadu_ps (column)));
}

inline __m512 pairBroadcast (const float* x)
{
    double pair;
    std::memcpy (&pair, x, sizeof pair);
    return _mm512_castpd_ps (_mm512_set1_pd (pair));
}

/** Rows of frames f and f + 1 from their lane-pair sums: [y_f | y_f+1]. */
inline __m512 pairSums (__m512 a, __m512 b)
{
    const __m512i even = _mm512_setr_epi32 (0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
    const __m512i odd = _mm512_setr_epi32 (1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31);
    return _mm512_add_ps (_mm512_permutex2var_ps (a, even, b), _mm512_permutex2var_ps (a, odd, b));
}

/** Eight floats at each of two frames `stride` apart, as one register. */
inline __m512 loadTwo (const float* p, int stride)
{
    if (stride == 8)
        return _mm512_loadu_ps (p);
    return _mm512_insertf32x8 (_mm512_castps256_ps512 (_mm256_loadu_ps (p)), _mm256_loadu_ps (p + stride), 1);
}

inline void storeTwo (float* p, int stride, __m512 v)
{
    if (stride == 8)
        return _mm512_storeu_ps (p, v);
    _mm256_storeu_ps (p, _mm512_castps512_ps256 (v));
    _mm256_storeu_ps (p + stride, _mm512_extractf32x8_ps (v, 1));
}

inline __m512 bothHalves (const float* rows)
{
    return _mm512_broadcast_f32x8 (_mm256_loadu_ps (rows));
}

template <int F, int CIN, int XS>
NAM_KERNEL_INLINE void pairedTerm (__m512 (&acc)[F], const float* w, const float* x, int cin, int xStride)
{
    const int n = CIN > 0 ? CIN : cin;
    const int xs = XS > 0 ? XS : xStride;
    NAM_UNROLL (8)
    for (int j = 0; j + 1 < n; j += 2)
    {
        const __m512 wv = pairedWeights (w + j * 8);
        NAM_UNROLL (16)
        for (int f = 0; f < F; ++f)
            acc[f] = _mm512_fmadd_ps (wv, pairBroadcast (x + f * xs + j), acc[f]);
    }
    if (n % 2 != 0)
    {
        const int j = n - 1;
        const __m512 wv = singleWeights (w + j * 8);
        NAM_UNROLL (16)
        for (int f = 0; f < F; ++f)
            acc[f] = _mm512_fmadd_ps (wv, _mm512_set1_ps (x[f * xs + j]), acc[f]);
    }
}

template <int F>
NAM_KERNEL_INLINE void pairedTerms (__m512 (&acc)[F], const ConvTerm* terms, int numTerms, int t)
{
    for (int i = 0; i < numTerms; ++i)
    {
        const ConvTerm& term = terms[i];
        const float* x = term.x + t * term.xStride;
        const int cin = term.cin, xs = term.xStride;
#if defined(NAM_COMPACT_KERNELS)
        pairedTerm<F, 0, 0> (acc, term.w, x, cin, xs);
#else
        if (xs == 8 && cin == 1)
            pairedTerm<F, 1, 8> (acc, term.w, x, 1, 8);
        else if (xs == 8 && cin == 8)
            pairedTerm<F, 8, 8> (acc, term.w, x, 8, 8);
        else if (xs == 16 && cin == 16)
            pairedTerm<F, 16, 16> (acc, term.w, x, 16, 16);
        else if (xs == 8 && cin == 3)
            pairedTerm<F, 3, 8> (acc, term.w, x, 3, 8);
        else
            pairedTerm<F, 0, 0> (acc, term.w, x, cin, xs);
#endif
    }
}

/** F (even) frames of an 8-row product. */
template <int F>
NAM_KERNEL_INLINE void pairedConvGroup (const ConvJob& job, int t)
{
    __m512 acc[F];
    NAM_UNROLL (16)
    for (int f = 0; f < F; ++f)
        acc[f] = _mm512_setzero_ps();
    pairedTerms<F> (acc, job.terms, job.numTerms, t);
    const __m512 bias = job.bias != nullptr ? bothHalves (job.bias) : _mm512_setzero_ps();
    NAM_UNROLL (8)
    for (int f = 0; f < F; f += 2)
    {
        __m512 y = _mm512_add_ps (pairSums (acc[f], acc[f + 1]), bias);
        if (job.addend != nullptr)
            y = _mm512_add_ps (y, loadTwo (job.addend + (t + f) * job.addStride, job.addStride));
        storeTwo (job.y + (t + f) * job.yStride, job.yStride, y);
    }
}

void pairedConv (const ConvJob& job)
{
    inFrameGroups<16> (job.frames, [&job] (auto f, int t) {
        constexpr int F = decltype (f)::value;
        if constexpr (F == 1)
            convGroup<Ymm32, 1, 1, 8> (job, 0, t);
        else
            pairedConvGroup<F> (job, t);
    });
}

/** F (even) frames of a fused layer of eight padded channels. */
template <int F, LayerActivation K>
NAM_KERNEL_INLINE void pairedLayerGroup (const LayerJob& job, int t)
{
    constexpr int pad = 8;
    __m512 z[F];
    NAM_UNROLL (16)
    for (int f = 0; f < F; ++f)
        z[f] = _mm512_setzero_ps();
    pairedTerms<F> (z, job.terms, job.numTerms, t);

    alignas (64) float a[F * pad];
    const __m512 bias = bothHalves (job.bias);
    const __m512 slope = _mm512_set1_ps (job.slope);
    float* acc = job.acc + t * pad;
    NAM_UNROLL (8)
    for (int f = 0; f < F; f += 2)
    {
        const __m512 v = layerActivation<Zmm, K> (_mm512_add_ps (pairSums (z[f], z[f + 1]), bias), slope);
        _mm512_store_ps (a + f * pad, v);
        _mm512_storeu_ps (acc + f * pad, _mm512_add_ps (_mm512_loadu_ps (acc + f * pad), v));
    }

    __m512 o[F];
    NAM_UNROLL (16)
    for (int f = 0; f < F; ++f)
        o[f] = _mm512_setzero_ps();
#if defined(NAM_COMPACT_KERNELS)
    pairedTerm<F, 0, pad> (o, job.w1, a, job.bottleneck, pad);
#else
    switch (job.bottleneck)
    {
        case 8: pairedTerm<F, 8, pad> (o, job.w1, a, 8, pad); break;
        case 3: pairedTerm<F, 3, pad> (o, job.w1, a, 3, pad); break;
        default: pairedTerm<F, 0, pad> (o, job.w1, a, job.bottleneck, pad); break;
    }
#endif
    const __m512 b1 = bothHalves (job.b1);
    const float* residual = job.residual + t * pad;
    float* out = job.out + t * pad;
    NAM_UNROLL (8)
    for (int f = 0; f < F; f += 2)
        _mm512_storeu_ps (out + f * pad, _mm512_add_ps (_mm512_add_ps (pairSums (o[f], o[f + 1]), b1), _mm512_loadu_ps (residual + f * pad)));
}

template <LayerActivation K>
void pairedLayerRows (const LayerJob& job)
{
    inFrameGroups<16> (job.frames, [&job] (auto f, int t) {
        constexpr int F = decltype (f)::value;
        if constexpr (F == 1)
            layerGroup<Ymm32, 1, 1, K> (job, t);
        else
            pairedLayerGroup<F, K> (job, t);
    });
}

bool pairedLayer (const LayerJob& job)
{
    switch (job.kind)
    {
        case ActivationKind::tanh: pairedLayerRows<LayerActivation::tanh> (job); return true;
        case ActivationKind::relu: pairedLayerRows<LayerActivation::relu> (job); return true;
        case ActivationKind::leakyRelu:
            if (job.slope >= 0.0f && job.slope <= 1.0f)
                pairedLayerRows<LayerActivation::leakyUnit> (job);
            else
                pairedLayerRows<LayerActivation::leaky> (job);
            return true;
        default: return false;
    }
}
