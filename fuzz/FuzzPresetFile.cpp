// Any bytes as a .preset file in the presets folder: the library skips it or
// lists it; a listed preset loads into a processor, whose loads of the files
// it names finish and which plays through them; it saves, and the file saved
// is listed again.

#include "fuzz/FuzzSupport.h"
#include "fuzz/PlayThrough.h"
#include "processor/settings/DataFolders.h"
#include "processor/state/PresetsLibrary.h"
#include "tests/processor/BareProcessor.h"

#include <cstdint>

namespace
{
/** The product's parameters and nothing else. */
class ParameterHost : public vandrel::test::BareProcessor
{
public:
    // Declares the parameters before the tree is built, since the tree takes the whole layout in
    // its constructor. The tone and level controls share a range of -20 to 20 with 0 as default;
    // the threshold runs from -100 to 0 and starts at -80, and the switches start on.
    ParameterHost()
    {
        juce::AudioProcessorValueTreeState::ParameterLayout layout;
        for (const char* id : { "input", "output", "bass", "middle", "treble" })
            layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 1 }, id,
                                                                     juce::NormalisableRange<float> (-20.0f, 20.0f, 0.1f), 0.0f));
        layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "threshold", 1 }, "threshold",
                                                                 juce::NormalisableRange<float> (-100.0f, 0.0f, 0.1f), -80.0f));
        for (const char* id : { "noiseGateActive", "eqActive", "irActive" })
            layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { id, 1 }, id, true));
        tree = std::make_unique<juce::AudioProcessorValueTreeState> (*this, nullptr, "STATE", std::move (layout));
    }

    // The tree refers to this processor and its parameters; as a member of the derived class it is
    // destroyed before the base that owns them.
    std::unique_ptr<juce::AudioProcessorValueTreeState> tree;
};

std::size_t listedPresets()
{
    auto host = std::make_unique<ParameterHost>();
    auto library = std::make_unique<PresetsLibrary>();
    library->init (host->tree.get(), nullptr);
    const auto count = library->getUserPresetList().size();
    host.reset(); // the tree goes first, as in the product
    return count;
}

/** Selects the preset read from `file` in a processor, as a user would. */
void playPreset (const juce::File& file)
{
    auto processor = vandrel::fuzz::preparedProcessor();
    auto& library = processor->getPresetsLibrary();
    for (const auto& entry : library.getUserPresetList())
        if (entry.file == file)
        {
            library.selectPreset (entry.id, true);
            vandrel::fuzz::waitForLoads (*processor);
            vandrel::fuzz::playBlocks (*processor);
            return;
        }
    vandrel::fuzz::fail ("a preset the library lists is not listed in a processor's");
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    vandrel::fuzz::startJuce();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const auto folder = OrbekSystem::getPresetsFolder();
    folder.deleteRecursively();
    const auto folderAgain = OrbekSystem::getPresetsFolder();
    const auto file = folderAgain.getChildFile ("fuzz.preset");
    if (! file.replaceWithData (data, size))
        return 0;

    bool listed = false;
    {
        auto host = std::make_unique<ParameterHost>();
        auto library = std::make_unique<PresetsLibrary>();
        library->init (host->tree.get(), nullptr);
        listed = ! library->getUserPresetList().empty();
        if (listed)
        {
            playPreset (file);
            const int id = library->getUserPresetList().front().id;
            library->selectPreset (id, true);
            if (! library->saveUserPreset (host->tree->copyState(), library->getCurrentPreset().extras))
                vandrel::fuzz::fail ("a listed preset could not be saved");
        }
        host.reset();
    }

    if (listed && listedPresets() != 1)
        vandrel::fuzz::fail ("a preset file the library wrote is not listed again");
    return 0;
}
