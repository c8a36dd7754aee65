#pragma once

#include <cstddef>
#include <random>
#include <vector>

namespace vandrel::test
{
/** Uniform white noise in -1..1, the same for the same seed on every run. */
inline std::vector<float> noise (std::size_t count, unsigned seed)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> dist (-1.0f, 1.0f);
    std::vector<float> v (count);
    for (auto& x : v)
        x = dist (rng);
    return v;
}
} // namespace vandrel::test
