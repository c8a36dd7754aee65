/*
 * Builds a windowed sinc table once and hands callers a reference to that same array.
 */
#include "dsp/WindowedSincTable.h"

#include <cmath>

namespace OrbekDSP
{
namespace
{
std::array<float, windowedSincTableSize> makeTable()
{
    constexpr double pi = 3.14159265358979323846;
    constexpr double lastEntry = windowedSincTableSize - 1;
    std::array<float, windowedSincTableSize> table {};

    for (int i = 0; i < windowedSincTableSize; ++i)
    {
        const double t = static_cast<double> (i) / windowedSincResolution;
        // Entry 0 is the limit value, avoiding 0 / 0. Entry 50 has t = 0.5 and a sinc of about
        // 0.637.
        const double sinc = i == 0 ? 1.0 : std::sin (pi * t) / (pi * t);
        const double window = 0.5 + 0.5 * std::cos (pi * i / lastEntry);
        table[(size_t) i] = static_cast<float> (sinc * window);
    }

    return table;
}
} // namespace

const std::array<float, windowedSincTableSize>& windowedSincTable()
{
    static const auto table = makeTable();
    return table;
}
} // namespace OrbekDSP
