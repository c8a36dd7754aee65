#pragma once

#include "ui/devices/CustomAudioSettingsComponent.h"
#include "ui/PopupWindow.h"

#include <functional>

namespace OrbekUI
{
/**
    What an editor may ask of a program that runs its own audio device: to
    open the "Audio Settings" popup, dressed as the editor likes. The
    standalone shell, which sits above the editor, implements it and installs
    the lookup that names its one live host; a plug-in installs none, so its
    editor offers no audio settings. Message thread only.
*/
class AudioSettingsHost
{
public:
    using LaunchHook = std::function<void (PopupWindow::LaunchOptions&, CustomAudioSettingsComponent&)>;
    /** Names the process's live host, or null; the shell keeps the pointer itself. */
    using CurrentHostLookup = AudioSettingsHost* (*) () noexcept;

    virtual ~AudioSettingsHost() = default;

    /** Opens the popup, which deletes itself when closed. */
    virtual void showAudioSettingsDialog() = 0;
    /** Called with every popup's options and content just before it opens. */
    virtual void setAudioSettingsLaunchHook (LaunchHook hook) = 0;

    /** This process's host, or null (always null in a plug-in). */
    static AudioSettingsHost* current() noexcept;

    /** Installs the lookup current() asks. */
    static void setCurrentHostLookup (CurrentHostLookup lookup) noexcept;
};
} // namespace OrbekUI
