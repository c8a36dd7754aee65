/*
 * Turns an impulse-response file into a convolver ready to play: read() gets the samples, build()
 * makes a convolver of them at the playback rate, and prepare() adapts an existing one to new
 * settings. Both build() and prepare() end in sizeBuffers(), so the first block played finds its
 * buffers in place. Failures leave the steps as exceptions, which describe() turns into words.
 */
#include "processor/loading/ImpulseResponseLoader.h"

#include "processor/loading/AssetMessages.h"
#include "processor/loading/DescriptorInputStream.h"

#include <fcntl.h>

#include <vector>

namespace
{
AssetMessages::SoundProblem soundProblemOf (ImpulseResponseReader::Problem problem)
{
    using P = ImpulseResponseReader::Problem;
    using S = AssetMessages::SoundProblem;
    switch (problem)
    {
        case P::notAudioFile: return S::notAudioFile;
        case P::unsupportedFormat: return S::unsupportedFormat;
        case P::unsupportedRate: return S::unsupportedRate;
        case P::notFinite: return S::notFinite;
        case P::outOfRange: return S::outOfRange;
        // `none` shares the message for a damaged file, so that a read without a result has words
        // to show whatever the reader reported.
        case P::damaged:
        case P::none: break;
    }
    return S::damaged;
}
} // namespace

ImpulseResponseLoader::Raw ImpulseResponseLoader::read (const juce::File& file, OrbekPlatform::FileStamp& stamp)
{
    // The reader takes only the frames the convolver can use, so a long
    // recording costs no more than a short one: no size cap is needed.
    OrbekPlatform::FileProblem problem;
    const int fd = OrbekPlatform::openRegularFile (file.getFullPathName().toRawUTF8(), O_RDONLY, 0, problem, &stamp);
    if (fd < 0)
        throw AssetMessages::Failure (AssetMessages::fileProblem (problem, file, 0));
    // From here the stream owns the descriptor and closes it on every way out, the throw below
    // included.
    DescriptorInputStream in (fd);

    auto readProblem = ImpulseResponseReader::Problem::none;
    auto raw = ImpulseResponseReader::read (in, &readProblem);
    if (! raw.has_value())
        throw AssetMessages::Failure (AssetMessages::soundProblem (soundProblemOf (readProblem), file));
    return std::move (*raw);
}

std::unique_ptr<IRConvolver> ImpulseResponseLoader::build (Raw raw, const juce::File&, const PlaybackSettings& settings,
                                                           const LoadCancel&)
{
    auto ir = std::make_unique<IRConvolver> (std::move (raw.samples), raw.sampleRate, settings.sampleRate);
    sizeBuffers (*ir, settings);
    return ir;
}

void ImpulseResponseLoader::prepare (std::unique_ptr<IRConvolver>& ir, const PlaybackSettings& settings)
{
    // At an unchanged rate the convolver is kept, and only its buffers are sized for the new block
    // and channels.
    if (ir->getSampleRate() == settings.sampleRate)
    {
        sizeBuffers (*ir, settings);
        return;
    }
    // The new convolver is finished, buffers included, before it replaces the old one: a throw on
    // the way leaves `ir` pointing at the old one, still playable at its own rate.
    auto rebuilt = std::make_unique<IRConvolver> (*ir, settings.sampleRate);
    sizeBuffers (*rebuilt, settings);
    ir = std::move (rebuilt);
}

juce::String ImpulseResponseLoader::describe (std::exception_ptr failure, const juce::File& file) noexcept
{
    return AssetMessages::describeUnnamed (failure, file);
}

void ImpulseResponseLoader::sizeBuffers (IRConvolver& ir, const PlaybackSettings& settings)
{
    // The convolver sizes its history and outputs on its first block: one
    // silent block of the largest size does it here, not on the audio thread.
    const auto frames = static_cast<std::size_t> (std::max (settings.blockSize, 1));
    const std::vector<float> silence (frames, 0.0f);
    const float* inputs[] = { silence.data() };
    // A channel count of 0 is raised to 1, as the block size is above: settings of 0 and 0 still
    // run one frame through one channel.
    ir.process (inputs, std::max (settings.numChannels, 1), static_cast<int> (frames));
    ir.clearHistory();
}
