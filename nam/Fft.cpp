/*
 * Computes complex Fourier transforms in place, using tables made once in the constructor. The
 * size must be a power of two. transform leaves its result unscaled in both directions, and
 * inverse adds the division that makes a round trip return the input. The tables are only read
 * afterwards, so one object can serve several buffers.
 */
#include "nam/Fft.h"

#include <cmath>
#include <utility>

namespace nam
{
Fft::Fft (int size) : n (size), reversed (static_cast<std::size_t> (size)), twiddles (static_cast<std::size_t> (size / 2))
{
    int bits = 0;
    while ((1 << bits) < n)
        ++bits;
    for (int i = 0; i < n; ++i)
    {
        int r = 0;
        // Mirrors the index bits: for size 8, 3 (011) becomes 6 (110).
        for (int b = 0; b < bits; ++b)
            r |= ((i >> b) & 1) << (bits - 1 - b);
        reversed[static_cast<std::size_t> (i)] = r;
    }
    const double pi = 3.14159265358979323846;
    for (int k = 0; k < n / 2; ++k)
        twiddles[static_cast<std::size_t> (k)] = std::complex<float> (static_cast<float> (std::cos (2.0 * pi * k / n)),
                                                                      static_cast<float> (-std::sin (2.0 * pi * k / n)));
}

void Fft::transform (std::complex<float>* data, bool inverse) const
{
    for (int i = 0; i < n; ++i)
    {
        const int r = reversed[static_cast<std::size_t> (i)];
        // Swaps each pair once; without the test the second visit would undo the first.
        if (r > i)
            std::swap (data[i], data[r]);
    }
    for (int len = 2; len <= n; len <<= 1)
    {
        const int half = len / 2;
        // One table serves every stage: for n = 8 and len = 4 the step is 2, so k = 1 uses entry
        // 2.
        const int step = n / len;
        for (int start = 0; start < n; start += len)
            for (int k = 0; k < half; ++k)
            {
                std::complex<float> w = twiddles[static_cast<std::size_t> (k * step)];
                if (inverse)
                    w = std::conj (w);
                const std::complex<float> a = data[start + k];
                const std::complex<float> b = data[start + k + half] * w;
                data[start + k] = a + b;
                data[start + k + half] = a - b;
            }
    }
}

void Fft::inverse (std::complex<float>* data) const
{
    transform (data, true);
    // Four ones transform to 4, 0, 0, 0 and come back as fours; the factor 1/4 restores the ones.
    const float scale = 1.0f / static_cast<float> (n);
    for (int i = 0; i < n; ++i)
        data[i] *= scale;
}
} // namespace nam
