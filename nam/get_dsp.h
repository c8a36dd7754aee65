#pragma once

#include "nam/LoadControl.h"
#include "nam/dsp.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>

namespace nam
{
/** Real models are a few megabytes of text; parsing one costs some twenty
    times its size in memory. Files beyond this are refused unread. */
constexpr std::uintmax_t maxModelFileBytes = std::uintmax_t { 64 } << 20;

/** Validates and builds the model whose .nam text is `data`. Throws an
    exception derived from std::exception, saying what is wrong and where, for
    any text it cannot play: ModelError (or UnsupportedModelError,
    ModelTooDemandingError, ModelFileTooLargeError) for the text,
    std::bad_alloc when memory runs out (before the parse when the parse
    could not finish), LoadCancelled when `control` says the load is no
    longer wanted. Not real-time safe. */
std::unique_ptr<DSP> get_dsp (const char* data, std::size_t size, const LoadControl& control);

/** Reads the .nam file and builds its model, as above. The file is opened
    without waiting and checked on the open descriptor: anything but a
    regular file is refused at once, a file over maxModelFileBytes unread. */
std::unique_ptr<DSP> get_dsp (const std::filesystem::path& modelFile);
} // namespace nam
