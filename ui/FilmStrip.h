#pragma once

#include <cstdint>

namespace OrbekUI
{
/** Frames in the knob's film strip, frame 0 at the minimum. */
constexpr int knobFrameCount = 128;

/** The knob frame for a proportion of the slider's length: the minimum alone
    shows frame 0, anything above it at least frame 1, the maximum the last
    frame. Out-of-range or non-finite proportions give the nearest end. */
int knobFrameForProportion (double proportion, int numFrames = knobFrameCount) noexcept;

/** Height of one frame of a vertical strip; a frame count of 0 counts as 1. */
int filmStripFrameHeight (int imageHeight, int numFrames) noexcept;

/** The frame a switch shows: the pressed frame while held down, else the on
    frame when on and frame 0 when off. */
int switchFrameFor (bool down, bool on, std::uint8_t pressedFrame, std::uint8_t onFrame) noexcept;
} // namespace OrbekUI
