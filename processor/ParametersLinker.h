#pragma once

#include "processor/ParameterCache.h"

#include <atomic>
#include <cstdint>
#include <list>
#include <unordered_map>

namespace OrbekSystem
{
/** Ties parameters together in numbered groups: moving one parameter of a
    group moves the others to the same normalised position, or to the
    mirrored one in inverted groups. It hooks into the caches' onChange, so it
    acts where the caches are polled (the audio thread). */
class ParametersLinker
{
public:
    /** Bits of the link mode; 0 turns linking off. */
    static constexpr std::uint8_t mirrorInverted = 1 << 0;
    static constexpr std::uint8_t linkWithoutMirroring = 1 << 2;

    struct LinkGroup
    {
        std::list<AbstractParameterCache*> caches;
        bool inverted = false;
    };

    /** Adds the cache to the group (created on first use) and takes over its
        onChange. The last push decides whether the group is inverted. The
        cache must outlive the linker's use of it. Not while processing. */
    void pushCache (std::uint32_t groupNumber, AbstractParameterCache* cache, bool inverted);

    /** Takes effect at the next change. */
    void setLinkMode (std::uint8_t newMode) noexcept { mode.store (newMode); }
    std::uint8_t getLinkMode() const noexcept { return mode.load(); }

    /** Propagates from the cache within the first group holding it; nothing
        when no group does. Thread of the caches' polling. */
    void propagateFrom (AbstractParameterCache* cache, std::uint8_t withMode);

private:
    static void propagateWithin (LinkGroup& group, AbstractParameterCache* source, std::uint8_t withMode);

    std::unordered_map<std::uint32_t, LinkGroup> groups;
    std::atomic<std::uint8_t> mode { 0 };
};
} // namespace OrbekSystem
