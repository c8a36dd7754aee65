#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class ProcessLoadMeter;

namespace OrbekUI
{
/**
    The tool bar's small load meter: a bar filled by the processor's average
    load, coloured by how close it is to the limit, with the percentage on it.
    It repaints only when the average or the peak moved noticeably.

    Message thread only; the two load values it reads are written by the
    audio thread, each a lone atomic float.
*/
class CpuMeterBar : public juce::Component
{
public:
    /** Changes up to this much are not worth a repaint. */
    static constexpr float repaintThreshold = 0.002f;

    /** The meter may be null (then it always shows 0). */
    explicit CpuMeterBar (ProcessLoadMeter* meter);

    /** Reads the meter; repaints and returns true when either value moved by
        more than the threshold. */
    bool update();

    /** Sets the shown values directly. */
    void setShownValues (float load, float peak);

    float getShownLoad() const noexcept { return shownLoad; }
    float getShownPeak() const noexcept { return shownPeak; }

    /** Green below 0.6, amber below 0.85, red from there on. */
    static juce::Colour getFillColour (float load);

    /** The load as a whole percentage, "37%". */
    static juce::String getLoadText (float load);

    void paint (juce::Graphics& g) override;

private:
    ProcessLoadMeter* loadMeter;
    float shownLoad = 0.0f;
    float shownPeak = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CpuMeterBar)
};
} // namespace OrbekUI
