#pragma once

#include "nam/dsp.h"

#include <cstdint>
#include <filesystem>
#include <memory>

namespace nam
{
/** Real models are a few megabytes of text; parsing one costs some twenty
    times its size in memory. Files beyond this are refused unread. */
constexpr std::uintmax_t maxModelFileBytes = std::uintmax_t { 64 } << 20;

/** Reads, validates and builds the model in a .nam file. Throws an exception
    derived from std::exception, saying what is wrong and where, for any file it
    cannot play: ModelError (or UnsupportedModelError, ModelFileTooLargeError)
    for the file, std::bad_alloc when memory runs out. Not real-time safe. */
std::unique_ptr<DSP> get_dsp (const std::filesystem::path& modelFile);
} // namespace nam
