#pragma once

#include "platform/DocumentOpener.h"

#include <juce_events/juce_events.h>

#include <functional>

namespace OrbekUI
{
/**
    Opens a document with the desktop's programs and calls back when none of
    them could: a launch that reports nothing within a few seconds has found
    a viewer that is still showing it, and counts as opened.

    Message thread only; destroying it stops the watch (the viewer stays).
*/
class DocumentLaunch : private juce::Timer
{
public:
    ~DocumentLaunch() override;

    /** Starts opening `file`; `onNothingOpened` runs if no program took it. */
    void open (const juce::File& file, std::function<void()> onNothingOpened);

    /** Whether a launch is still waiting for its answer. */
    bool isWatching() const noexcept { return isTimerRunning(); }

private:
    void timerCallback() override;
    void finish (bool opened);

    OrbekPlatform::DocumentOpener opener;
    std::function<void()> whenNothingOpened;
    double startedMs = 0.0;
};
} // namespace OrbekUI
