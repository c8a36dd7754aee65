#pragma once

#include "editor/TunerComponent.h"
#include "ui/PopupWindow.h"

#include <functional>

/** The "Tuner" popup: the display over the processor's detector, always on
    top. It never deletes itself; closing only runs `onClose`, and the editor
    that owns it decides. Message thread only. */
class TunerWindow : public OrbekUI::PopupWindow
{
public:
    TunerWindow (TunerDSP& dsp, std::function<void()> onClose, float scale);
    ~TunerWindow() override;

    /** Shows the mute state without reporting it, then reports later clicks. */
    void setMuteState (bool muted, std::function<void (bool)> onMuteChanged);

    void userTriedToCloseWindow() override;
    float getDesktopScaleFactor() const override { return scale; }
    void resized() override;

    TunerComponent& getDisplay() noexcept { return tunerDisplay; }

private:
    TunerComponent tunerDisplay;
    std::function<void()> onClose;
    float scale;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TunerWindow)
};
