#pragma once

#include <cstdint>

/** One preferred channel configuration of the standalone program: how many
    input and output channels the processor should get. */
struct PluginInOuts
{
    std::int16_t numIns = 0;
    std::int16_t numOuts = 0;
};
