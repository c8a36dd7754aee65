#include "processor/ParametersLinker.h"

#include <algorithm>

namespace OrbekSystem
{
void ParametersLinker::pushCache (std::uint32_t groupNumber, AbstractParameterCache* cache, bool inverted)
{
    jassert (cache != nullptr && cache->parameter != nullptr);

    // Map elements keep their addresses, so the callback may hold the group.
    auto& group = groups[groupNumber];
    group.caches.push_back (cache);
    group.inverted = inverted;

    cache->onChange = [this, &group, cache]
    {
        if (const auto current = mode.load(); current != 0)
            propagateWithin (group, cache, current);
    };
}

void ParametersLinker::propagateFrom (AbstractParameterCache* cache, std::uint8_t withMode)
{
    for (auto& [number, group] : groups)
    {
        if (std::find (group.caches.begin(), group.caches.end(), cache) != group.caches.end())
        {
            propagateWithin (group, cache, withMode);
            return;
        }
    }
}

void ParametersLinker::propagateWithin (LinkGroup& group, AbstractParameterCache* source, std::uint8_t withMode)
{
    if (group.caches.empty() || (withMode & (mirrorInverted | linkWithoutMirroring)) == 0)
        return;

    const float v = source->parameter->getValue();
    const float target = ((withMode & mirrorInverted) != 0 && group.inverted) ? 1.0f - v : v;

    for (auto* cache : group.caches)
    {
        if (cache == source)
            continue;

        const float before = cache->parameter->getValue();
        cache->parameter->setValueNotifyingHost (target);

        // Only a write the cache will see as a change may be skipped; a flag
        // left behind by a write that changed nothing would swallow the next
        // real move of that parameter.
        if (cache->parameter->getValue() != before)
            cache->skipNextCallback = true;
    }
}
} // namespace OrbekSystem
