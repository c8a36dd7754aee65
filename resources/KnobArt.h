#pragma once

#include <juce_graphics/juce_graphics.h>

namespace VandrelArt
{
/** The knob film strip: 128 frames of 128 x 128 stacked vertically, frame 0 at
    the slider's minimum. Only the pointer moves from frame to frame; the cap,
    its shadow and its lighting (from the top left) are the same in every frame. */
juce::Image drawKnobStrip();

/** The pointer's angle in a frame, clockwise from twelve o'clock, over JUCE's
    default rotary arc (1.2 pi to 2.8 pi), which the knobs keep. */
float knobPointerAngle (int frame);

constexpr int knobFrames = 128;
constexpr int knobSize = 128;
/** Radius of the cap; tick marks printed on the panel start outside it. */
constexpr float knobCapRadius = 42.0f;

} // namespace VandrelArt
