#include "ui/AudioSettingsHost.h"

namespace OrbekUI
{
namespace
{
AudioSettingsHost* currentHost = nullptr;
} // namespace

AudioSettingsHost::~AudioSettingsHost()
{
    if (currentHost == this)
        currentHost = nullptr;
}

AudioSettingsHost* AudioSettingsHost::current() noexcept
{
    return currentHost;
}

void AudioSettingsHost::becomeCurrent() noexcept
{
    currentHost = this;
}
} // namespace OrbekUI
