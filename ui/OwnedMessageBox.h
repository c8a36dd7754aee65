#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace OrbekUI
{
/**
    An asynchronous modal message box that belongs to its owner: the alert
    window comes from the look and feel of the associated component (else the
    desktop's default) through createAlertWindow and is drawn by it; closing the box, showing
    another or destroying this object takes it off the screen at once.

    The result goes to the callback only when the user answered (a button, Return
    or Escape); a box closed by its owner reports nothing. Results are the
    framework's: 0 for a one-button box; 1 and 0 for two buttons; 1, 2 and 0 for
    three. The box is gone when the callback runs, so the callback may show the
    next one.

    Message thread only.
*/
class OwnedMessageBox
{
public:
    OwnedMessageBox() = default;
    ~OwnedMessageBox();

    /** Closes any box open here and opens a new one. */
    void show (const juce::MessageBoxOptions& options, std::function<void (int)> onResult = {});

    /** Takes the open box off the screen without reporting a result. */
    void close();

    bool isOpen() const noexcept { return alert != nullptr; }

    /** The open alert window, or null. */
    juce::AlertWindow* getAlertWindow() const noexcept { return alert.get(); }

private:
    std::unique_ptr<juce::AlertWindow> alert;

    JUCE_DECLARE_NON_COPYABLE (OwnedMessageBox)
};
} // namespace OrbekUI
