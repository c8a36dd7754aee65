#pragma once

#include <complex>
#include <vector>

namespace nam
{
/** In-place radix-2 complex FFT of one fixed power-of-two size, with its
    tables made up front so transforms never allocate. */
class Fft
{
public:
    explicit Fft (int size);

    int size() const { return n; }
    /** Forward (e^-i) transform. Audio thread. */
    void forward (std::complex<float>* data) const { transform (data, false); }
    /** Inverse transform, scaled by 1/size. Audio thread. */
    void inverse (std::complex<float>* data) const;

private:
    void transform (std::complex<float>* data, bool inverse) const;

    int n;
    std::vector<int> reversed;
    std::vector<std::complex<float>> twiddles;
};
} // namespace nam
