/*
 * Polls the device manager's input level on a timer and draws it as a row of segments. Each poll
 * compares the new reading with the stored level and repaints only on a visible change; painting
 * then works from the stored level alone, through litSegmentsFor().
 */
#include "ui/devices/CustomSimpleDeviceManagerInputLevelMeter.h"

#include "ui/UiTheme.h"

#include <cmath>

namespace OrbekUI
{
namespace
{
constexpr int pollHz = 20;
constexpr float repaintThreshold = 0.005f;
constexpr juce::uint32 peakSegmentColour = 0xffff0000;
} // namespace

// Keeps the counted pointer for the component's lifetime, since the manager's meter relies on its
// reference count to know that someone is reading it.
CustomSimpleDeviceManagerInputLevelMeter::CustomSimpleDeviceManagerInputLevelMeter (juce::AudioDeviceManager& deviceManager)
    : inputLevelGetter (deviceManager.getInputLevelGetter())
{
    startTimerHz (pollHz);
}

CustomSimpleDeviceManagerInputLevelMeter::~CustomSimpleDeviceManagerInputLevelMeter()
{
    stopTimer();
}

int CustomSimpleDeviceManagerInputLevelMeter::litSegmentsFor (float value) noexcept
{
    // A cube root spreads the quiet end of the range over more segments.
    const float scaled = value > 0.0f ? std::exp (std::log (value) / 3.0f) : 0.0f;
    // For example, 0.001 has the cube root 0.1, giving 0.7 and so one segment, where a linear
    // scale would light none; 1.0 lights all seven. Zero and negative values skip the logarithm
    // and light none.
    return juce::roundToInt (static_cast<float> (numSegments) * scaled);
}

void CustomSimpleDeviceManagerInputLevelMeter::timerCallback()
{
    if (! isShowing())
    {
        // Starts from zero when shown again, so a stale level isn't kept while hidden.
        level = 0.0f;
        return;
    }

    const auto current = static_cast<float> (inputLevelGetter->getCurrentLevel());
    // Compares with the last level accepted, not the last poll, so slow drift still adds up: from
    // 0.100, a reading of 0.103 is ignored but 0.106 repaints.
    if (std::abs (current - level) > repaintThreshold)
    {
        level = current;
        repaint();
    }
}

void CustomSimpleDeviceManagerInputLevelMeter::paint (juce::Graphics& g)
{
    const auto& theme = UiTheme::get();
    const int lit = litSegmentsFor (level);
    // A 2-pixel margin on each side is left out: a width of 144 gives 20 pixels per segment, of
    // which 94% is filled.
    const float segment = static_cast<float> (getWidth() - 4) / static_cast<float> (numSegments);
    const float height = static_cast<float> (getHeight() - 4);

    for (int i = 0; i < numSegments; ++i)
    {
        juce::Colour colour = theme.textColour;
        // The last segment needs all seven lit, which rounding grants from a level of about 0.8.
        if (lit > i)
            colour = i == numSegments - 1 ? juce::Colour (peakSegmentColour) : theme.textColour;
        else
            colour = theme.textColour.withAlpha (0.2f);

        g.setColour (colour);
        g.fillRoundedRectangle (2.0f + static_cast<float> (i) * segment + 0.03f * segment, 2.0f,
                                0.94f * segment, height, 0.3f * segment);
    }
}
} // namespace OrbekUI
