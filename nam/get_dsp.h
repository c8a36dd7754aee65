#pragma once

#include "nam/dsp.h"

#include <cstdint>
#include <filesystem>
#include <functional>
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

/** What a caller can say to a load while it runs. */
struct LoadControl
{
    /** Asked between the steps; true ends the load with LoadCancelled. */
    std::function<bool()> cancelled;
};

/** A load stopped because its caller no longer wants it. */
class LoadCancelled : public std::exception
{
public:
    const char* what() const noexcept override { return "model load cancelled"; }
};

/** As get_dsp, from the file's text already in memory. */
std::unique_ptr<DSP> get_dsp (const char* data, std::size_t size, const LoadControl& control = {});
} // namespace nam
