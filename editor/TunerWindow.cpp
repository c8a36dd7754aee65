/*
 * Hosts the tuner display in a fixed-size popup and hands close requests to a callback, leaving
 * the window's lifetime to its owner.
 */
#include "editor/TunerWindow.h"

namespace
{
constexpr int displayInset = 8;
}

// The base class is initialised before the members, so it is given `closeCallback` before that is
// moved into `onClose`. Swapping the two uses would pass on a moved-from function.
TunerWindow::TunerWindow (TunerDSP& dsp, std::function<void()> closeCallback, float desktopScale)
    : OrbekUI::PopupWindow ("Tuner", closeCallback, true, true),
      tunerDisplay (dsp),
      onClose (std::move (closeCallback)),
      scale (desktopScale)
{
    setAlwaysOnTop (true);
    // The display lets clicks on itself reach the window, so it drags it.
    tunerDisplay.setInterceptsMouseClicks (false, true);
    addToContent (&tunerDisplay);
    centreWithSize (300, 400);
    setResizable (false);
}

TunerWindow::~TunerWindow() = default;

void TunerWindow::setMuteState (bool muted, std::function<void (bool)> onMuteChanged)
{
    tunerDisplay.getMuteButton().setToggleState (muted, juce::dontSendNotification);
    tunerDisplay.onMuteChanged = std::move (onMuteChanged);
}

void TunerWindow::userTriedToCloseWindow()
{
    if (onClose)
        onClose();
}

void TunerWindow::resized()
{
    // The base lays itself out first; the display is then fitted into the content bounds read
    // afterwards.
    OrbekUI::PopupWindow::resized();
    auto area = getContentBounds().reduced (displayInset);
    area.setSize (juce::jmax (0, area.getWidth()), juce::jmax (0, area.getHeight()));
    tunerDisplay.setBounds (area);
}
