#pragma once

#include "ui/ToggleButton.h"

#include <cstdint>

namespace OrbekUI
{
/**
    A toggle drawn from a vertical film strip of equally tall frames: frame 0
    when off, the on frame when on, the pressed frame while held down, each
    stretched over the whole button. Message thread only.
*/
class ToggleSwitchButton : public ToggleButton
{
public:
    ToggleSwitchButton();
    ~ToggleSwitchButton() override;

    /** Takes the strip and its frame numbers and sizes the button to one frame.
        A frame count of 0 is taken as 1 (the whole image is one frame). */
    void setSwitchImage (const juce::Image& image, std::uint8_t numFrames, std::uint8_t pressedFrame,
                         std::uint8_t onFrame);

    int getFrameWidth() const noexcept { return frameWidth; }
    int getFrameHeight() const noexcept { return frameHeight; }
    std::uint8_t getNumFrames() const noexcept { return numFrames; }

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    juce::Image switchImage;
    std::uint8_t numFrames = 1;
    std::uint8_t pressedFrame = 0;
    std::uint8_t onFrame = 0;
    int frameWidth = 0;
    int frameHeight = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToggleSwitchButton)
};
} // namespace OrbekUI
