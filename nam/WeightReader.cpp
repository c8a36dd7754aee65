/*
 * Hands out consecutive runs of the weight array as pointers into the caller's vector, which must
 * outlive them.
 */
#include "nam/WeightReader.h"

#include <stdexcept>

namespace nam
{
const float* WeightReader::take (std::size_t count)
{
    // Subtracting avoids the overflow that position + count could hit; position never passes the
    // size.
    if (count > weights.size() - position)
        throw std::logic_error ("weights: read past the counted end");
    const float* p = weights.data() + position;
    position += count;
    return p;
}
} // namespace nam
