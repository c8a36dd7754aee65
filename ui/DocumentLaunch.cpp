#include "ui/DocumentLaunch.h"

namespace OrbekUI
{
namespace
{
constexpr int pollMs = 50;
// Openers that fail do so within milliseconds; one still running after this
// is showing the document.
constexpr double answerWithinMs = 10000.0;
} // namespace

DocumentLaunch::~DocumentLaunch()
{
    stopTimer();
}

void DocumentLaunch::open (const juce::File& file, std::function<void()> onNothingOpened)
{
    whenNothingOpened = std::move (onNothingOpened);
    if (! opener.open (file.getFullPathName().toStdString()))
    {
        finish (false);
        return;
    }
    startedMs = juce::Time::getMillisecondCounterHiRes();
    startTimer (pollMs);
}

void DocumentLaunch::timerCallback()
{
    switch (opener.poll())
    {
        case OrbekPlatform::DocumentOpener::State::opened: finish (true); return;
        case OrbekPlatform::DocumentOpener::State::failed: finish (false); return;
        case OrbekPlatform::DocumentOpener::State::idle:
        case OrbekPlatform::DocumentOpener::State::opening: break;
    }
    if (juce::Time::getMillisecondCounterHiRes() - startedMs > answerWithinMs)
        finish (true);
}

void DocumentLaunch::finish (bool opened)
{
    stopTimer();
    opener.forget();
    // Taken first: the callback may start the next launch.
    auto callback = std::move (whenNothingOpened);
    whenNothingOpened = nullptr;
    if (! opened && callback)
        callback();
}
} // namespace OrbekUI
