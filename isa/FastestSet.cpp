/*
 * Keeps each candidate's least time over all rounds and returns the one with the smallest.
 */
#include "isa/FastestSet.h"

#include <algorithm>

namespace isa
{
InstructionSet chooseFastest (const std::vector<InstructionSet>& candidates, const WorkloadTimer& timer, int rounds)
{
    if (candidates.empty())
        return InstructionSet::baseline;
    std::vector<double> fastest (candidates.size(), 0.0);
    for (int r = 0; r < rounds; ++r)
        for (std::size_t i = 0; i < candidates.size(); ++i)
        {
            const double t = timer (candidates[i]);
            // Round 0 overwrites the initial zero, which would otherwise win every min; with no
            // rounds the zeros tie and the first candidate is returned.
            fastest[i] = r == 0 ? t : std::min (fastest[i], t);
        }
    std::size_t best = 0;
    for (std::size_t i = 1; i < candidates.size(); ++i)
        if (fastest[i] < fastest[best])
            best = i;
    return candidates[best];
}
} // namespace isa
