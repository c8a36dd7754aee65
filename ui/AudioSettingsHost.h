#pragma once

#include "ui/devices/CustomAudioSettingsComponent.h"
#include "ui/PopupWindow.h"

#include <functional>

namespace OrbekUI
{
/**
    What an editor may ask of a program that runs its own audio device: to
    open the "Audio Settings" popup, dressed as the editor likes. The
    standalone shell, which sits above the editor, implements it and is the
    current host while it lives; a plug-in has none, so its editor offers no
    audio settings. Message thread only.
*/
class AudioSettingsHost
{
public:
    using LaunchHook = std::function<void (PopupWindow::LaunchOptions&, CustomAudioSettingsComponent&)>;

    virtual ~AudioSettingsHost();

    /** Opens the popup, which deletes itself when closed. */
    virtual void showAudioSettingsDialog() = 0;
    /** Called with every popup's options and content just before it opens. */
    virtual void setAudioSettingsLaunchHook (LaunchHook hook) = 0;

    /** This process's host, or null (always null in a plug-in). */
    static AudioSettingsHost* current() noexcept;

protected:
    /** The implementing object registers itself once it is fully built. */
    void becomeCurrent() noexcept;
};
} // namespace OrbekUI
