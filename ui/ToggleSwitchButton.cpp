/*
 * Stores a film strip with its frame numbers and paints the frame that matches the button's state.
 * Clicks and the bubble are left to the ToggleButton base.
 */
#include "ui/ToggleSwitchButton.h"

#include "ui/FilmStrip.h"

#include <algorithm>

namespace OrbekUI
{
ToggleSwitchButton::ToggleSwitchButton() = default;

ToggleSwitchButton::~ToggleSwitchButton() = default;

void ToggleSwitchButton::setSwitchImage (const juce::Image& image, std::uint8_t frames, std::uint8_t pressed,
                                         std::uint8_t on)
{
    switchImage = image;
    // Kept at 1 or more so that the frame height below is never worked out for zero frames.
    // `pressed` and `on` are stored as given, so the caller keeps them below `frames`.
    numFrames = std::max<std::uint8_t> (frames, 1);
    pressedFrame = pressed;
    onFrame = on;
    frameWidth = image.getWidth();
    frameHeight = filmStripFrameHeight (image.getHeight(), numFrames);
    setSize (frameWidth, frameHeight);
    // setSize repaints only when the size changes, so a new strip with equal frames needs this.
    repaint();
}

void ToggleSwitchButton::mouseEnter (const juce::MouseEvent& e)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    ToggleButton::mouseEnter (e);
}

void ToggleSwitchButton::mouseExit (const juce::MouseEvent& e)
{
    setMouseCursor (juce::MouseCursor::NormalCursor);
    ToggleButton::mouseExit (e);
}

void ToggleSwitchButton::paintButton (juce::Graphics& g, bool, bool shouldDrawButtonAsDown)
{
    if (! switchImage.isValid())
        return;

    // The frame's top row in the strip: frame 2 at a height of 20 starts at row 40.
    const int row = switchFrameFor (shouldDrawButtonAsDown, getToggleState(), pressedFrame, onFrame) * frameHeight;
    g.drawImage (switchImage, 0, 0, getWidth(), getHeight(), 0, row, frameWidth, frameHeight, false);
}
} // namespace OrbekUI
