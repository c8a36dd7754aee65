/*
 * Builds a neural amp model from a file and resets it for the playback settings, or explains the
 * failure in a message. load checks the file first, then parses it, then accepts only a model with
 * one input and one output, and finally calls prepare. Parsing reports trouble by exception, and
 * the handlers at the end of load turn each kind into its own text.
 */
#include "processor/ModelFileLoader.h"

#include "nam/ModelError.h"
#include "nam/get_dsp.h"
#include "processor/AssetFileCheck.h"

#include <filesystem>
#include <new>

ModelFileLoader::Outcome ModelFileLoader::load (const juce::File& file, const PlaybackSettings& settings)
{
    const auto name = AssetFileCheck::quotedName (file);

    // Before anything is read: a FIFO would never answer, and a huge file
    // would be parsed into some twenty times its size.
    if (const auto problem = AssetFileCheck::check (file, nam::maxModelFileBytes); problem != AssetFileCheck::Problem::none)
        return { nullptr, AssetFileCheck::describe (problem, file, nam::maxModelFileBytes) };

    // Handlers are tried in order, so ModelError has to stay below the three more specific model
    // errors: placed above them, it would catch any that derive from it and their messages would
    // be lost.
    try
    {
        auto model = nam::get_dsp (std::filesystem::path (file.getFullPathName().toStdString()));
        if (model == nullptr)
            return { nullptr, name + " is not a model file " VANDREL_PRODUCT_NAME " can read." };

        // The chain feeds the model one channel and reads one back.
        if (model->NumInputChannels() != 1 || model->NumOutputChannels() != 1)
            return { nullptr, name + " has " + juce::String (model->NumInputChannels()) + " input and "
                                  + juce::String (model->NumOutputChannels()) + " output channels; " VANDREL_PRODUCT_NAME " plays models of one of each." };

        // An exception from the reset is caught inside prepare and comes back as null, so it gives
        // the message below and doesn't reach the handlers.
        model = prepare (std::move (model), settings);
        if (model == nullptr)
            return { nullptr, name + " could not be prepared to play." };
        return { std::move (model), {} };
    }
    catch (const std::bad_alloc&)
    {
        return { nullptr, "There is not enough memory to load " + name + "." };
    }
    catch (const nam::ModelFileTooLargeError&)
    {
        return { nullptr, AssetFileCheck::describe (AssetFileCheck::Problem::tooLarge, file, nam::maxModelFileBytes) };
    }
    catch (const nam::UnsupportedModelError&)
    {
        return { nullptr, name + " uses a model architecture " VANDREL_PRODUCT_NAME " does not play." };
    }
    catch (const nam::ModelTooDemandingError&)
    {
        return { nullptr, name + " looks too far back in time to be prepared in real time; " VANDREL_PRODUCT_NAME " cannot play it." };
    }
    catch (const nam::ModelError&)
    {
        return { nullptr, name + " is not a model file " VANDREL_PRODUCT_NAME " can read." };
    }
    catch (...)
    {
        return { nullptr, name + " could not be loaded." };
    }
}

// Resets the model in place, even when the settings are unchanged, and hands the same object back.
// The model must not be null, and it is destroyed if the reset throws.
std::unique_ptr<nam::DSP> ModelFileLoader::prepare (std::unique_ptr<nam::DSP> model, const PlaybackSettings& settings)
{
    try
    {
        model->Reset (settings.sampleRate, settings.blockSize);
        return model;
    }
    catch (...)
    {
        return nullptr;
    }
}
