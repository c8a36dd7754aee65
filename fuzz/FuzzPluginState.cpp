// Any bytes as the plug-in state a host hands over: the processor takes them
// or ignores them, finishes the loads they start, plays through what loaded,
// and the state it then writes reads back. Each input gets a processor of its
// own, deleted after it, so nothing of one input is left for the next (or
// for the exit).

#include "fuzz/FuzzSupport.h"
#include "fuzz/PlayThrough.h"
#include "processor/state/OutsideDataReader.h"

#include <cstdint>
#include <limits>

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    vandrel::fuzz::startJuce();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > static_cast<std::size_t> (std::numeric_limits<int>::max()))
        return 0;
    auto processor = vandrel::fuzz::preparedProcessor();
    processor->setStateInformation (data, static_cast<int> (size));
    vandrel::fuzz::waitForLoads (*processor);
    vandrel::fuzz::playBlocks (*processor);

    juce::MemoryBlock written;
    processor->getStateInformation (written);
    if (! OrbekSystem::OutsideDataReader::parseJson (written.getData(), written.getSize()).isObject())
        vandrel::fuzz::fail ("the state written does not read back");
    return 0;
}
