#include "processor/ParameterCache.h"

namespace OrbekSystem
{
AbstractParameterCache::AbstractParameterCache (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId)
    : parameter (tree.getParameter (parameterId))
{
    // A cache bound to a missing ID is a programming error; fail loudly rather
    // than crash on the audio thread later.
    if (parameter == nullptr)
        throw std::logic_error ("no parameter with ID '" + parameterId.toStdString() + "'");
}
} // namespace OrbekSystem
