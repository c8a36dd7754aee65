// Any bytes as the plug-in state a host hands over: the processor takes them
// or ignores them, keeps playing, and the state it then writes reads back.

#include "fuzz/FuzzSupport.h"
#include "processor/OrbekNAMAudioProcessor.h"
#include "processor/OutsideDataReader.h"

#include <cstdint>

namespace
{
OrbekNAMAudioProcessor* processor = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    vandrel::fuzz::startJuce();
    processor = new OrbekNAMAudioProcessor();
    processor->setRateAndBufferSizeDetails (48000.0, 64);
    processor->prepareToPlay (48000.0, 64);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > static_cast<std::size_t> (std::numeric_limits<int>::max()))
        return 0;
    processor->setStateInformation (data, static_cast<int> (size));

    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    juce::MidiBuffer midi;
    processor->processBlock (buffer, midi);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 64; ++i)
            if (! std::isfinite (buffer.getSample (ch, i)))
                vandrel::fuzz::fail ("the output holds a sample that is not finite");

    juce::MemoryBlock written;
    processor->getStateInformation (written);
    if (! OrbekSystem::OutsideDataReader::parseJson (written.getData(), written.getSize()).isObject())
        vandrel::fuzz::fail ("the state written does not read back");
    return 0;
}
