/*
 * Turns a detector result into the colour, texts, strobe angle and positions that the display
 * paints. The functions are pure: the caller passes in the previous strobe angle and stores the
 * new one. They check `hasPitch` before using the pitch fields, except `needleX`, which takes
 * plain cents and relies on its caller for that check.
 */
#include "editor/TunerReading.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

namespace TunerReading
{
namespace
{
constexpr float inTuneCents = 5.0f;
constexpr float closeCents = 15.0f;
// Four degrees in radians; at the limit of 50 cents the ring turns about 3.49 radians, or 200
// degrees, per second.
constexpr float radiansPerSecondPerCent = 0.06981317f;
constexpr float fullTurn = 6.2831855f;
constexpr double longestStepSeconds = 0.1;
constexpr int inset = 12;
constexpr int muteRowHeight = 18;
constexpr int barHeight = 32;
constexpr int gapHeight = 10;
constexpr int textHeight = 20;
constexpr float barMargin = 12.0f;
constexpr float needleHalfWidth = 3.0f;
} // namespace

juce::Colour colourFor (const TunerDSP::PitchResult& result)
{
    if (! result.hasPitch)
        return juce::Colour (0xff808080);
    // Sharp and flat count alike. The limits are exclusive, so exactly 5 cents is already amber
    // and exactly 15 is red.
    const float deviation = std::abs (result.cents);
    if (deviation < inTuneCents)
        return juce::Colour (0xff4caf50);
    if (deviation < closeCents)
        return juce::Colour (0xffffc107);
    return juce::Colour (0xfff44336);
}

juce::String readingText (const TunerDSP::PitchResult& result)
{
    if (! result.hasPitch)
        return "Play a string";
    // Rounding comes before the sign is chosen, so -0.4 cents reads "+0"; negative numbers bring
    // their own minus.
    const int cents = juce::roundToInt (result.cents);
    return juce::String (result.frequencyHz, 1) + " Hz    " + (cents >= 0 ? "+" : "") + juce::String (cents) + " cents";
}

juce::String noteText (const TunerDSP::PitchResult& result)
{
    if (! result.hasPitch || result.nearestNote < 0)
        return "--";
    return juce::MidiMessage::getMidiNoteName (result.nearestNote, true, true, 4);
}

float advanceStrobe (float angle, const TunerDSP::PitchResult& result, double elapsedMilliseconds)
{
    if (! result.hasPitch)
        return angle;
    // The clamp absorbs long pauses between ticks and turns a negative interval into no movement.
    const auto seconds = static_cast<float> (juce::jlimit (0.0, longestStepSeconds, elapsedMilliseconds / 1000.0));
    const float speed = juce::jlimit (-50.0f, 50.0f, result.cents) * radiansPerSecondPerCent;
    // `fmod` keeps the sign, so flat notes turn the ring backwards and the angle stays between
    // minus and plus one full turn.
    return std::fmod (angle + speed * seconds, fullTurn);
}

// Strips are cut from the edges inwards and the strobe takes what is left, so it is the first to
// shrink when height runs short. For 440 pixels: 416 inside the inset, 398 below the mute row,
// then 32, 10 and 20 come off the bottom, leaving 336.
Layout layoutFor (juce::Rectangle<int> bounds)
{
    auto area = bounds.reduced (inset);
    area.setSize (juce::jmax (0, area.getWidth()), juce::jmax (0, area.getHeight()));
    area.removeFromTop (juce::jmin (muteRowHeight, area.getHeight()));

    Layout layout;
    layout.centsBar = area.removeFromBottom (juce::jmin (barHeight, area.getHeight()));
    area.removeFromBottom (juce::jmin (gapHeight, area.getHeight()));
    layout.textRow = area.removeFromBottom (juce::jmin (textHeight, area.getHeight()));
    layout.strobeArea = area;
    return layout;
}

// Maps cents linearly onto the bar between its margins and holds larger deviations at the ends. In
// a bar 396 wide, `half` is 186, so one cent moves the needle 3.72 pixels.
float needleX (float barX, float barWidth, float cents)
{
    const float centre = barX + barWidth / 2.0f;
    const float half = barWidth / 2.0f - barMargin;
    return centre + half * juce::jlimit (-50.0f, 50.0f, cents) / 50.0f - needleHalfWidth;
}
} // namespace TunerReading
