/*
 * Picks the frame of a vertical film strip to draw for a knob or a switch, and how high one frame
 * is.
 */
#include "ui/FilmStrip.h"

#include <algorithm>
#include <cmath>

namespace OrbekUI
{
int knobFrameForProportion (double proportion, int numFrames) noexcept
{
    const int lastFrame = std::max (numFrames - 1, 0);
    // Written as a negated test so that NaN lands here too instead of reaching the integer cast.
    if (! (proportion > 0.0))
        return 0;
    if (proportion >= 1.0)
        return lastFrame;
    // Rounds up: with 128 frames, 0.001 gives ceil (0.127) = 1.
    return std::min (static_cast<int> (std::ceil (proportion * static_cast<double> (lastFrame))), lastFrame);
}

int filmStripFrameHeight (int imageHeight, int numFrames) noexcept
{
    return imageHeight / std::max (numFrames, 1);
}

int switchFrameFor (bool down, bool on, std::uint8_t pressedFrame, std::uint8_t onFrame) noexcept
{
    if (down)
        return pressedFrame;
    return on ? onFrame : 0;
}
} // namespace OrbekUI
