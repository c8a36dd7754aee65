/*
 * Keeps one process-wide function pointer and asks it afresh on each current() call; without a
 * lookup the answer is null.
 */
#include "ui/AudioSettingsHost.h"

namespace OrbekUI
{
namespace
{
AudioSettingsHost::CurrentHostLookup currentHostLookup = nullptr;
} // namespace

AudioSettingsHost* AudioSettingsHost::current() noexcept
{
    return currentHostLookup != nullptr ? currentHostLookup() : nullptr;
}

void AudioSettingsHost::setCurrentHostLookup (CurrentHostLookup lookup) noexcept
{
    currentHostLookup = lookup;
}
} // namespace OrbekUI
