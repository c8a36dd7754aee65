/*
 * Polls a load meter and paints the average as a filled bar with a percentage. Each update
 * compares new readings with the shown ones and stores and repaints them after a noticeable
 * change, so painting works from the stored values and never reads the meter.
 */
#include "ui/CpuMeterBar.h"

#include "processor/ProcessLoadMeter.h"

#include <cmath>

namespace OrbekUI
{
CpuMeterBar::CpuMeterBar (ProcessLoadMeter* meter)
    : loadMeter (meter)
{
    setInterceptsMouseClicks (false, false);
}

bool CpuMeterBar::update()
{
    const float load = loadMeter != nullptr ? loadMeter->getAverageLoad() : 0.0f;
    const float peak = loadMeter != nullptr ? loadMeter->getPeakLoad() : 0.0f;
    // The comparison is with the values last shown, not last read, so a slow drift still adds up:
    // steps of 0.001 from 0.300 repaint once the sum passes 0.002.
    if (std::abs (load - shownLoad) <= repaintThreshold && std::abs (peak - shownPeak) <= repaintThreshold)
        return false;

    setShownValues (load, peak);
    return true;
}

void CpuMeterBar::setShownValues (float load, float peak)
{
    shownLoad = load;
    shownPeak = peak;
    repaint();
}

juce::Colour CpuMeterBar::getFillColour (float load)
{
    if (load < 0.6f)
        return juce::Colour (0xff3f8f4a);
    if (load < 0.85f)
        return juce::Colour (0xffd08a1e);
    return juce::Colour (0xffc93b35);
}

juce::String CpuMeterBar::getLoadText (float load)
{
    return juce::String (juce::roundToInt (load * 100.0f)) + "%";
}

void CpuMeterBar::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    const float w = juce::jmax (bounds.getWidth() - 1.0f, 0.0f);
    const float h = juce::jmax (bounds.getHeight() - 1.0f, 0.0f);
    const float x = bounds.getX() + 0.5f;
    const float y = bounds.getY() + 0.5f;

    g.setColour (juce::Colour (0xff1c1c1c));
    g.fillRoundedRectangle (x, y, w, h, 2.0f);

    // Only the bar's width is clamped. A load of 1.2 fills the bar exactly, while the text still
    // reads 120%.
    const float fraction = juce::jlimit (0.0f, 1.0f, shownLoad);
    if (fraction > 0.0f)
    {
        g.setColour (getFillColour (shownLoad));
        g.fillRoundedRectangle (x, y, fraction * w, h, 2.0f);
    }

    g.setColour (juce::Colours::white.withAlpha (0.9f));
    g.setFont (juce::Font (8.0f));
    g.drawText (getLoadText (shownLoad), getLocalBounds(), juce::Justification::centred, false);
}
} // namespace OrbekUI
