// The eight-lane float operations that AVX2 and AVX-512's 256-bit form share.
// Included inside the anonymous namespace of each kernel file, whose own flags
// allow the instructions; the files add what differs (masks, register count,
// reciprocal and rounding).
struct YmmLanes
{
    using R = __m256;
    static constexpr int W = 8;
    static constexpr bool hasLane = true;

    static R lane (R v, int j) { return _mm256_permutevar8x32_ps (v, _mm256_set1_epi32 (j)); }
    static R load (const float* p) { return _mm256_loadu_ps (p); }
    static void store (float* p, R v) { _mm256_storeu_ps (p, v); }
    static R set1 (float v) { return _mm256_set1_ps (v); }
    static R zero() { return _mm256_setzero_ps(); }
    static R add (R a, R b) { return _mm256_add_ps (a, b); }
    static R sub (R a, R b) { return _mm256_sub_ps (a, b); }
    static R mul (R a, R b) { return _mm256_mul_ps (a, b); }
    static R div (R a, R b) { return _mm256_div_ps (a, b); }
    static R min (R a, R b) { return _mm256_min_ps (a, b); }
    static R max (R a, R b) { return _mm256_max_ps (a, b); }
    static R fma (R a, R b, R c) { return _mm256_fmadd_ps (a, b, c); }
    static R abs (R a) { return _mm256_andnot_ps (_mm256_set1_ps (-0.0f), a); }
    static R sign (R a) { return _mm256_and_ps (_mm256_set1_ps (-0.0f), a); }
    static R orBits (R a, R b) { return _mm256_or_ps (a, b); }
    static R pow2 (R n)
    {
        return _mm256_castsi256_ps (_mm256_slli_epi32 (_mm256_add_epi32 (_mm256_cvtps_epi32 (n), _mm256_set1_epi32 (127)), 23));
    }
};
