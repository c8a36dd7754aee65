/*
 * Wraps one switch and takes its own size from it.
 */
#include "ui/ToggleSwitchButtonContainer.h"

namespace OrbekUI
{
ToggleSwitchButtonContainer::ToggleSwitchButtonContainer()
{
    addAndMakeVisible (button);
}

ToggleSwitchButtonContainer::~ToggleSwitchButtonContainer() = default;

void ToggleSwitchButtonContainer::setSwitchImage (const juce::Image& image, std::uint8_t numFrames,
                                                  std::uint8_t pressedFrame, std::uint8_t onFrame)
{
    button.setSwitchImage (image, numFrames, pressedFrame, onFrame);
    // Must follow the strip assignment, since the switch's width is read here and used for both
    // sides.
    setSize (button.getWidth(), button.getWidth());
}
} // namespace OrbekUI
