#pragma once

#include "dsp/TunerDSP.h"

#include <juce_graphics/juce_graphics.h>

// How the tuner shows a detector reading, apart from the component that
// paints it.
namespace TunerReading
{
/** Green within 5 cents, amber within 15, red beyond; grey without a pitch. */
juce::Colour colourFor (const TunerDSP::PitchResult& result);

/** "440.0 Hz    +3 cents", or "Play a string" without a pitch. */
juce::String readingText (const TunerDSP::PitchResult& result);

/** "A4" for note 69 (middle C is C4), or "--" without a pitch. */
juce::String noteText (const TunerDSP::PitchResult& result);

/** The strobe's next angle: it turns 4 degrees per second per cent of
    deviation (at most 50 cents' worth), over at most a tenth of a second. */
float advanceStrobe (float angle, const TunerDSP::PitchResult& result, double elapsedMilliseconds);

/** The areas of the display, top to bottom. */
struct Layout
{
    juce::Rectangle<int> strobeArea, textRow, centsBar;
};
Layout layoutFor (juce::Rectangle<int> bounds);

/** The needle's x in a cents bar starting at `barX` of `barWidth`. */
float needleX (float barX, float barWidth, float cents);
} // namespace TunerReading
