#pragma once

#include "platform/RegularFileReader.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <exception>

/** Every text a guitarist reads about a model or impulse response that
    can't play, in one place. Each names the file as "\"Name.ext\"". Any thread. */
namespace AssetMessages
{
/** A failure whose words are already chosen; what a loader step throws. */
class Failure : public std::exception
{
public:
    explicit Failure (juce::String text) : text (std::move (text)) {}
    const char* what() const noexcept override { return "asset load failure"; }
    const juce::String text;
};

juce::String quotedName (const juce::File& file);

juce::String missing (const juce::File& file);
/** Why the reader refused a file (maxBytes names the cap in MB). */
juce::String fileProblem (OrbekPlatform::FileProblem problem, const juce::File& file, std::uint64_t maxBytes);
juce::String notEnoughMemory (const juce::File& file);
juce::String couldNotBeLoaded (const juce::File& file);
juce::String tookTooLong (const juce::File& file);

juce::String notAModel (const juce::File& file);
juce::String unsupportedArchitecture (const juce::File& file);
juce::String tooDemanding (const juce::File& file);
juce::String wrongChannelCount (const juce::File& file, int inputs, int outputs);

enum class SoundProblem
{
    notAudioFile,
    unsupportedFormat,
    unsupportedRate,
    notFinite,
    outOfRange,
    damaged
};
juce::String soundProblem (SoundProblem problem, const juce::File& file);

/** What a failure that no step named in words means: memory, or anything else. */
juce::String describeUnnamed (std::exception_ptr failure, const juce::File& file) noexcept;
} // namespace AssetMessages
