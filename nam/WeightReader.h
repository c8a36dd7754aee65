#pragma once

#include <cstddef>
#include <vector>

namespace nam
{
/** Hands out a model's flat weight array front to back. The architectures
    count what they need before building, so running past the end here is a
    programming error, reported as such. */
class WeightReader
{
public:
    explicit WeightReader (const std::vector<float>& weights) : weights (weights) {}

    const float* take (std::size_t count);
    float next() { return *take (1); }
    std::size_t used() const { return position; }
    std::size_t remaining() const { return weights.size() - position; }

private:
    const std::vector<float>& weights;
    std::size_t position = 0;
};
} // namespace nam
