/*
 * Turns a sound file into a convolver that is ready to play, or into a message for the user. load
 * checks, opens and reads the file, builds the convolver and passes it through prepare, and the
 * first step that fails ends the load with its own message. prepare also serves a convolver that
 * already exists, when the playback settings change, and leaves the buffers to sizeBuffers.
 */
#include "processor/ImpulseResponseLoader.h"

#include "processor/AssetFileCheck.h"
#include "processor/ImpulseResponseReader.h"

#include <new>
#include <vector>

namespace
{
juce::String describe (ImpulseResponseReader::Problem problem, const juce::File& file)
{
    using P = ImpulseResponseReader::Problem;
    const auto name = AssetFileCheck::quotedName (file);
    switch (problem)
    {
        case P::notAudioFile: return name + " is not a WAV or AIFF file.";
        case P::unsupportedFormat:
            return name + " is in a sound format " VANDREL_PRODUCT_NAME " does not read (use 8 to 32-bit integer or 32-bit float PCM).";
        case P::unsupportedRate: return name + " has a sample rate outside 8 to 768 kHz.";
        case P::notFinite: return name + " is damaged: some of its samples are not numbers.";
        case P::outOfRange: return name + " has samples far beyond full scale; it is not a cabinet response.";
        case P::damaged:
        case P::none: break;
    }
    // Also reached for none, so a read that fails without naming a reason still gives a message.
    return name + " is damaged and could not be read.";
}
} // namespace

ImpulseResponseLoader::Outcome ImpulseResponseLoader::load (const juce::File& file, const PlaybackSettings& settings)
{
    try
    {
        // Checked before opening: open() on a FIFO waits for a writer for good.
        if (const auto p = AssetFileCheck::check (file); p != AssetFileCheck::Problem::none)
            return { nullptr, AssetFileCheck::describe (p, file) };
        juce::FileInputStream in (file);
        if (! in.openedOk())
            return { nullptr, AssetFileCheck::describe (AssetFileCheck::Problem::unreadable, file) };

        auto problem = ImpulseResponseReader::Problem::none;
        auto raw = ImpulseResponseReader::read (in, &problem);
        if (! raw.has_value())
            return { nullptr, describe (problem, file) };

        auto ir = std::make_unique<IRConvolver> (std::move (raw->samples), raw->sampleRate, settings.sampleRate);
        ir = prepare (std::move (ir), settings);
        // Running out of memory inside prepare ends up here as null, not in the bad_alloc handler
        // below, which covers the steps before it.
        if (ir == nullptr)
            return { nullptr, AssetFileCheck::quotedName (file) + " could not be prepared to play." };
        return { std::move (ir), {} };
    }
    catch (const std::bad_alloc&)
    {
        return { nullptr, "There is not enough memory to load " + AssetFileCheck::quotedName (file) + "." };
    }
    catch (...)
    {
        return { nullptr, describe (ImpulseResponseReader::Problem::damaged, file) };
    }
}

// Takes ownership of a convolver that must not be null; on failure it is destroyed, and the caller
// has nothing to fall back on.
std::unique_ptr<IRConvolver> ImpulseResponseLoader::prepare (std::unique_ptr<IRConvolver> ir, const PlaybackSettings& settings)
{
    try
    {
        // A convolver at 44100 Hz with settings of 48000 Hz is rebuilt from the old one, which is
        // freed only once the new one exists.
        if (ir->getSampleRate() != settings.sampleRate)
            ir = std::make_unique<IRConvolver> (*ir, settings.sampleRate);
        return sizeBuffers (*ir, settings) ? std::move (ir) : nullptr;
    }
    catch (...)
    {
        return nullptr;
    }
}

bool ImpulseResponseLoader::sizeBuffers (IRConvolver& ir, const PlaybackSettings& settings) noexcept
{
    try
    {
        // The convolver sizes its history and outputs on its first block: one
        // silent block of the largest size does it here, not on the audio thread.
        const auto frames = static_cast<std::size_t> (std::max (settings.blockSize, 1));
        const std::vector<float> silence (frames, 0.0f);
        const float* inputs[] = { silence.data() };
        ir.process (inputs, std::max (settings.numChannels, 1), static_cast<int> (frames));
        // A convolver that has played before may come through here, and its old tail must not
        // sound in the next block.
        ir.clearHistory();
        return true;
    }
    catch (...)
    {
        return false;
    }
}
