/*
 * Advances a bubble's count-down and then its fade, one tick per call, with a negative alpha
 * meaning opaque and steady.
 */
#include "ui/BubbleFade.h"

#include <algorithm>

namespace OrbekUI
{
void BubbleFade::keepVisible() noexcept
{
    alpha = -1.0f;
    remainingMs = 0;
}

BubbleFade::Step BubbleFade::tick (int intervalMs) noexcept
{
    if (remainingMs > 0)
    {
        const bool countDownEnds = remainingMs - intervalMs < 1;
        remainingMs = std::max (remainingMs - intervalMs, 0);
        if (countDownEnds && alpha < 0.0f)
        {
            alpha = 1.0f;
            return Step::fadeStarts;
        }
        if (alpha < 0.0f)
            return Step::countingDown;
    }

    if (alpha < 0.0f)
        return Step::steady;

    // At 30 ms ticks and a 250 ms fade each step takes 0.12, so the ninth returns fadedOut.
    alpha -= static_cast<float> (intervalMs) / static_cast<float> (fadeTimeMs);
    return alpha > 0.0f ? Step::fading : Step::fadedOut;
}
} // namespace OrbekUI
