#pragma once

#include "isa/InstructionSet.h"

#include <functional>
#include <vector>

namespace isa
{
/** Seconds one run of a workload took on one instruction set. */
using WorkloadTimer = std::function<double (InstructionSet)>;

/** The candidate whose fastest of `rounds` timings is the least: what a CPU
    runs is not always what is fastest on it (a CPU that splits wide operations
    in two, or slows its clock for them). Each round times every candidate in
    turn, so a busy spell of the machine falls on all of them alike, and the
    minimum discards the runs it slowed. A tie goes to the earlier candidate;
    no candidate gives the baseline. */
InstructionSet chooseFastest (const std::vector<InstructionSet>& candidates, const WorkloadTimer& timer, int rounds);
} // namespace isa
