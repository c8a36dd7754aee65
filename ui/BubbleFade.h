#pragma once

namespace OrbekUI
{
/** The timings of a value bubble, in milliseconds. */
struct BubbleTiming
{
    /** How long a bubble stays after hover or release before it fades. */
    static constexpr int displayTimeMs = 2000;
    /** What is left of the display time once the mouse leaves the control. */
    static constexpr int exitDisplayTimeMs = 100;
    /** The fade-out that the handler gives every bubble. */
    static constexpr int fadeTimeMs = 250;
    /** A bubble's own fade time until its handler sets one. */
    static constexpr int bubbleDefaultFadeTimeMs = 200;
    /** After a removal, hovering shows nothing until this much time has passed. */
    static constexpr int reshowDelayMs = 50;
    /** The bubble's tick. */
    static constexpr int timerIntervalMs = 30;
};

/**
    The count-down and fade of one bubble, advanced one timer tick at a time.

    A bubble is steady (opaque, no count-down) until it is given a display
    time; when that runs out it fades from opaque to nothing over the fade
    time. A new display time given during a fade does not stop it (only
    keepVisible does), and when that count-down ends the fade goes on from
    where it is rather than jumping back to opaque.
*/
class BubbleFade
{
public:
    /** What a tick did, so the owner knows whether to repaint or go. */
    enum class Step
    {
        steady,      ///< opaque, no count-down running: nothing to draw anew
        countingDown, ///< still counting down, looks the same
        fadeStarts,  ///< the count-down ended: opaque, fading from the next tick
        fading,      ///< more transparent than before: repaint
        fadedOut     ///< the fade has finished: remove the bubble
    };

    void setDisplayTime (int ms) noexcept { remainingMs = ms; }
    void keepVisible() noexcept;
    void setFadeTime (int ms) noexcept { fadeTimeMs = ms; }

    Step tick (int intervalMs) noexcept;

    /** -1 while steady, else from 1 down toward 0. */
    float getAlpha() const noexcept { return alpha; }
    /** The opacity to paint with: 1 while steady. */
    float getOpacity() const noexcept { return alpha < 0.0f ? 1.0f : alpha; }
    int getRemainingMs() const noexcept { return remainingMs; }
    int getFadeTimeMs() const noexcept { return fadeTimeMs; }
    bool isFading() const noexcept { return alpha >= 0.0f; }

private:
    float alpha = -1.0f;
    int remainingMs = 0;
    int fadeTimeMs = BubbleTiming::bubbleDefaultFadeTimeMs;
};
} // namespace OrbekUI
