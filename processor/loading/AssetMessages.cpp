/*
 * Turns loading failures into sentences for the user, naming the file without its path.
 * fileProblem and soundProblem choose the words by enum value, describeUnnamed by the type of a
 * stored exception. Cases without words of their own end in a general text.
 */
#include "processor/loading/AssetMessages.h"

#include <new>

namespace AssetMessages
{
juce::String quotedName (const juce::File& file)
{
    return "\"" + file.getFileName() + "\"";
}

juce::String missing (const juce::File& file)
{
    return quotedName (file) + " could not be found.";
}

juce::String fileProblem (OrbekPlatform::FileProblem problem, const juce::File& file, std::uint64_t maxBytes)
{
    using P = OrbekPlatform::FileProblem;
    switch (problem)
    {
        case P::missing: return missing (file);
        case P::notRegular: return quotedName (file) + " is not a regular file.";
        case P::tooLarge:
            // The shift divides by 1048576 and drops the remainder, so a limit of 209715200 bytes
            // reads as 200 MB.
            return quotedName (file) + " is larger than " + juce::String (static_cast<juce::int64> (maxBytes >> 20))
                   + " MB, too large to load.";
        case P::unreadable: return quotedName (file) + " could not be read (no permission).";
        // Listed instead of a default, so compilers that check enum switches can warn when a new
        // value has no case.
        case P::none: break;
    }
    return couldNotBeLoaded (file);
}

juce::String notEnoughMemory (const juce::File& file)
{
    return "There is not enough memory to load " + quotedName (file) + ".";
}

juce::String couldNotBeLoaded (const juce::File& file)
{
    return quotedName (file) + " could not be loaded.";
}

juce::String tookTooLong (const juce::File& file)
{
    return quotedName (file) + " took too long to load; its drive may not be answering.";
}

juce::String notAModel (const juce::File& file)
{
    // The macro is joined to its neighbours at compile time, so it must expand to a string
    // literal.
    return quotedName (file) + " is not a model file " VANDREL_PRODUCT_NAME " can read.";
}

juce::String unsupportedArchitecture (const juce::File& file)
{
    return quotedName (file) + " uses a model architecture " VANDREL_PRODUCT_NAME " does not play.";
}

juce::String tooDemanding (const juce::File& file)
{
    return quotedName (file) + " looks too far back in time to be prepared in real time; " VANDREL_PRODUCT_NAME " cannot play it.";
}

juce::String wrongChannelCount (const juce::File& file, int inputs, int outputs)
{
    return quotedName (file) + " has " + juce::String (inputs) + " input and " + juce::String (outputs)
           + " output channels; " VANDREL_PRODUCT_NAME " plays models of one of each.";
}

juce::String soundProblem (SoundProblem problem, const juce::File& file)
{
    const auto name = quotedName (file);
    switch (problem)
    {
        case SoundProblem::notAudioFile: return name + " is not a WAV or AIFF file.";
        case SoundProblem::unsupportedFormat:
            return name + " is in a sound format " VANDREL_PRODUCT_NAME " does not read (use 8 to 32-bit integer or 32-bit float PCM).";
        case SoundProblem::unsupportedRate: return name + " has a sample rate outside 8 to 768 kHz.";
        case SoundProblem::notFinite: return name + " is damaged: some of its samples are not numbers.";
        case SoundProblem::outOfRange: return name + " has samples far beyond full scale; it is not a cabinet response.";
        // Shares the text after the switch.
        case SoundProblem::damaged: break;
    }
    return name + " is damaged and could not be read.";
}

juce::String describeUnnamed (std::exception_ptr failure, const juce::File& file) noexcept
{
    // Building a text allocates memory, and an exception thrown inside an inner handler is not
    // caught by the handlers beside it. The outer try catches it, since leaving a noexcept
    // function by exception would end the program.
    try
    {
        try
        {
            // Rethrowing a null exception_ptr is undefined, so a null failure goes on to the
            // general text.
            if (failure)
                std::rethrow_exception (failure);
        }
        catch (const Failure& f)
        {
            // A Failure brings its own finished text, so the file name is not added.
            return f.text;
        }
        catch (const std::bad_alloc&)
        {
            return notEnoughMemory (file);
        }
        catch (...)
        {
        }
        // Reached for a null failure and for exceptions of other types.
        return couldNotBeLoaded (file);
    }
    catch (...)
    {
        return {}; // no memory left for the words either
    }
}
} // namespace AssetMessages
