#pragma once

#include "ui/ToggleSwitchButton.h"

namespace OrbekUI
{
/**
    Holds one film-strip switch at its top-left corner and stays square to the
    switch's width, so a row of switches lines up with the knobs beside them.
    Message thread only.
*/
class ToggleSwitchButtonContainer : public juce::Component
{
public:
    ToggleSwitchButtonContainer();
    ~ToggleSwitchButtonContainer() override;

    ToggleSwitchButton& getButton() noexcept { return button; }

    /** Gives the switch its strip, then sizes this container to the switch's
        width on both sides. */
    void setSwitchImage (const juce::Image& image, std::uint8_t numFrames, std::uint8_t pressedFrame,
                         std::uint8_t onFrame);

    void paint (juce::Graphics&) override {}

private:
    ToggleSwitchButton button;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToggleSwitchButtonContainer)
};
} // namespace OrbekUI
