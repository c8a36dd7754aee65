#pragma once

#include "nam/dsp.h"

#include <filesystem>
#include <memory>

namespace nam
{
/** Reads, validates and builds the model in a .nam file. Throws an exception
    derived from std::exception, saying what is wrong and where, for any file it
    cannot play. Not real-time safe. */
std::unique_ptr<DSP> get_dsp (const std::filesystem::path& modelFile);
} // namespace nam
