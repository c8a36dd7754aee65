/*
 * Reads a model file's text under a size cap, has nam::get_dsp build a model from it, and resets
 * that model for the playback rate and block. A load can be stopped on the way: build() hands the
 * cancel request on as a callback and asks once more itself before the reset. An exception from
 * these steps is put into words by describe(), where its type picks the message.
 */
#include "processor/loading/ModelFileLoader.h"

#include "nam/MemoryTouch.h"
#include "nam/ModelError.h"
#include "nam/get_dsp.h"
#include "processor/loading/AssetMessages.h"
#include "processor/loading/AssetSlot.h"

ModelFileLoader::Raw ModelFileLoader::read (const juce::File& file, OrbekPlatform::FileStamp& stamp)
{
    // Refused unread beyond the cap: a huge file would be parsed into some
    // twenty times its size.
    std::string text;
    const auto problem = OrbekPlatform::readRegularFile (file.getFullPathName().toRawUTF8(),
                                                         static_cast<std::size_t> (nam::maxModelFileBytes), text, &stamp);
    if (problem != OrbekPlatform::FileProblem::none)
        throw AssetMessages::Failure (AssetMessages::fileProblem (problem, file, nam::maxModelFileBytes));
    return text;
}

std::unique_ptr<nam::DSP> ModelFileLoader::build (Raw text, const juce::File& file, const PlaybackSettings& settings,
                                                  const LoadCancel& cancel)
{
    nam::LoadControl control;
    // The lambda holds `cancel` by reference, so `control` must not be kept beyond the life of
    // that object.
    control.cancelled = [&cancel] { return cancel.requested(); };
    auto model = nam::get_dsp (text.data(), text.size(), control);
    text = {};
    if (model == nullptr)
        throw AssetMessages::Failure (AssetMessages::notAModel (file));

    // The chain feeds the model one channel and reads one back.
    if (model->NumInputChannels() != 1 || model->NumOutputChannels() != 1)
        throw AssetMessages::Failure (AssetMessages::wrongChannelCount (file, model->NumInputChannels(), model->NumOutputChannels()));

    // Catches a cancel that came after the last time get_dsp asked, before any time goes into the
    // reset.
    if (cancel.requested())
        throw nam::LoadCancelled();
    prepare (model, settings);
    return model;
}

// The settings' channel count plays no part here, because build() lets through only models with
// one input and one output.
void ModelFileLoader::prepare (std::unique_ptr<nam::DSP>& model, const PlaybackSettings& settings)
{
    model->Reset (settings.sampleRate, settings.blockSize);
}

bool ModelFileLoader::warm (nam::DSP& model, std::size_t& progress, int numFrames) noexcept
{
    return nam::warmForPlaying (model, progress, numFrames);
}

juce::String ModelFileLoader::describe (std::exception_ptr failure, const juce::File& file) noexcept
{
    // The outer try covers the making of the message, which can itself throw, for example when
    // memory runs out. This function is noexcept, so an exception that got out would end the
    // program; an empty string is returned instead.
    try
    {
        // Handlers are tried from the top, so nam::ModelError has to stay below any type derived
        // from it, or the more exact message would be lost.
        try
        {
            // Rethrowing a null exception_ptr is undefined, so a null one skips the handlers and
            // gets the general message below.
            if (failure)
                std::rethrow_exception (failure);
        }
        catch (const nam::ModelFileTooLargeError&)
        {
            return AssetMessages::fileProblem (OrbekPlatform::FileProblem::tooLarge, file, nam::maxModelFileBytes);
        }
        catch (const nam::UnsupportedModelError&)
        {
            return AssetMessages::unsupportedArchitecture (file);
        }
        catch (const nam::ModelTooDemandingError&)
        {
            return AssetMessages::tooDemanding (file);
        }
        catch (const nam::ModelError&)
        {
            return AssetMessages::notAModel (file);
        }
        catch (...)
        {
        }
        return AssetMessages::describeUnnamed (failure, file);
    }
    catch (...)
    {
        return {};
    }
}
