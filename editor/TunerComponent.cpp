/*
 * Animates and paints the tuner from a timer. A tick refreshes `result` from the detector on
 * alternate passes, advances `strobeAngle` by the time elapsed and asks for a repaint. Painting
 * only reads those two values, so it can run at other moments without disturbing the animation.
 * Colours, texts and geometry come from the `TunerReading` functions, which keep no state.
 */
#include "editor/TunerComponent.h"

#include "editor/TunerReading.h"
#include "ui/UiTheme.h"

namespace
{
constexpr int frameRateHz = 60;
constexpr juce::uint32 lightGrey = 0xffd3d3d3;
constexpr juce::uint32 grey = 0xff808080;
constexpr juce::uint32 barColour = 0xff303030;
// Both are in radians. Twelve outer steps of 30 degrees, or 24 inner steps of 15, make one full
// turn.
constexpr float outerSegment = 0.5235988f; // 30 degrees
constexpr float innerSegment = 0.2617994f; // 15 degrees
} // namespace

TunerComponent::TunerComponent (TunerDSP& detector)
    : dsp (detector)
{
    muteButton.setTooltip ("Mute the audio output while the tuner is open");
    muteButton.setColour (juce::ToggleButton::textColourId, juce::Colour (lightGrey));
    muteButton.setColour (juce::ToggleButton::tickColourId, juce::Colour (lightGrey));
    muteButton.setColour (juce::ToggleButton::tickDisabledColourId, juce::Colour (grey));
    muteButton.onClick = [this] {
        if (onMuteChanged)
            onMuteChanged (muteButton.getToggleState());
    };
    addAndMakeVisible (muteButton);
    setSize (420, 440);

    // Set before the timer starts, so the first tick measures from construction and not from a
    // zero counter.
    lastTickTime = juce::Time::getMillisecondCounterHiRes();
    startTimerHz (frameRateHz);
}

TunerComponent::~TunerComponent()
{
    stopTimer();
}

void TunerComponent::resized()
{
    muteButton.setBounds (12, 4, 90, 18);
}

void TunerComponent::timerCallback()
{
    // A hidden tuner does no analysis. `lastTickTime` is left alone too, so the first tick after
    // showing again sees the whole hidden span; `advanceStrobe` limits that to a tenth of a
    // second, and the ring does not leap.
    if (! isShowing())
        return;

    const double now = juce::Time::getMillisecondCounterHiRes();
    const double elapsed = now - lastTickTime;
    lastTickTime = now;

    // The detector runs at half the frame rate: enough for a steady reading.
    if (tickCount % 2 == 0)
    {
        dsp.analyse();
        result = dsp.getResult();
    }
    ++tickCount;

    // Runs on the ticks without an analysis as well, reusing the last result, so the ring moves at
    // the full frame rate between readings.
    strobeAngle = TunerReading::advanceStrobe (strobeAngle, result, elapsed);
    repaint();
}

void TunerComponent::paint (juce::Graphics& g)
{
    g.fillAll (OrbekUI::UiTheme::get().popupBackgroundColour);

    const auto layout = TunerReading::layoutFor (getLocalBounds());
    const auto colour = TunerReading::colourFor (result);

    g.setColour (juce::Colour (lightGrey));
    g.setFont (juce::Font (12.0f));
    g.drawText (TunerReading::readingText (result), layout.textRow, juce::Justification::centredBottom, true);

    const auto& area = layout.strobeArea;
    // The ring needs a square, so the shorter side is used and the square is centred in the area.
    // At 420 by 440 the strobe area is 396 by 336, giving a side of 336 with 30 pixels spare left
    // and right. The minimum of 1 keeps the size above zero in a tiny window.
    const int side = juce::jmax (1, juce::jmin (area.getWidth(), area.getHeight()));
    const juce::Rectangle<float> square (static_cast<float> (area.getX()) + static_cast<float> (area.getWidth() - side) / 2.0f,
                                         static_cast<float> (area.getY()) + static_cast<float> (area.getHeight() - side) / 2.0f,
                                         static_cast<float> (side), static_cast<float> (side));
    // Without a pitch the ring stays visible but faint, and its angle does not change.
    paintStrobe (g, square, result.hasPitch ? colour : colour.withAlpha (0.25f));

    const float s = static_cast<float> (side);
    g.setColour (colour);
    // The note scales with the ring: a side of 336 gives a height of about 74, inside the limits
    // of 16 and 80. Its box is the middle 40 percent of the square, which fits within the hollow
    // of the inner ring.
    g.setFont (juce::Font (juce::jlimit (16.0f, 80.0f, 0.22f * s), juce::Font::bold));
    g.drawText (TunerReading::noteText (result),
                juce::Rectangle<float> (square.getX() + 0.3f * s, square.getY() + 0.3f * s, 0.4f * s, 0.4f * s).toNearestInt(),
                juce::Justification::centred, true);

    paintCentsBar (g, layout.centsBar.toFloat(), colour);
}

// Builds two rings of evenly spaced blocks, where a block fills half its step and the gap the
// other half. Both start from `strobeAngle`, so they turn together. The outer band spans 0.86 to 1
// of the radius and the inner one 0.68 to 0.82, which leaves a thin gap between them.
void TunerComponent::paintStrobe (juce::Graphics& g, juce::Rectangle<float> square, juce::Colour colour) const
{
    const float r = square.getWidth() / 2.0f;
    const auto centre = square.getCentre();

    juce::Path outer;
    for (int i = 0; i < 12; ++i)
    {
        const float from = strobeAngle + static_cast<float> (i) * outerSegment;
        outer.addPieSegment (juce::Rectangle<float> (2.0f * r, 2.0f * r).withCentre (centre), from,
                             from + innerSegment, 0.86f);
    }

    const float innerRadius = 0.82f * r;
    juce::Path inner;
    for (int j = 0; j < 24; ++j)
    {
        const float from = strobeAngle + static_cast<float> (j) * innerSegment;
        // Hollow inside 0.68 of the outer radius, i.e. 0.68 / 0.82 of this ring's own.
        inner.addPieSegment (juce::Rectangle<float> (2.0f * innerRadius, 2.0f * innerRadius).withCentre (centre), from,
                             from + innerSegment / 2.0f, 0.68f / 0.82f);
    }

    g.setColour (colour);
    g.fillPath (outer);
    g.fillPath (inner);
}

void TunerComponent::paintCentsBar (juce::Graphics& g, juce::Rectangle<float> strip, juce::Colour colour) const
{
    g.setColour (juce::Colour (barColour));
    g.fillRoundedRectangle (strip, 3.0f);

    const float cx = strip.getX() + strip.getWidth() / 2.0f;
    // The 12 pixel margin has to equal `barMargin` in TunerReading.cpp, because `needleX` scales
    // by it; otherwise the needle would no longer agree with the marks.
    const float half = strip.getWidth() / 2.0f - 12.0f;
    const float top = strip.getY() + 4.0f;
    const float bottom = strip.getBottom() - 4.0f;

    g.setColour (juce::Colours::white.withAlpha (0.3f));
    // The faint marks stand at -50, -25, +25 and +50 cents; the brighter one drawn after them is
    // zero.
    for (const float x : { cx - half, cx - half / 2.0f, cx + half / 2.0f, cx + half })
        g.drawLine (x, top, x, bottom, 0.5f);
    g.setColour (juce::Colours::white.withAlpha (0.8f));
    g.drawLine (cx, top, cx, bottom, 1.0f);

    if (result.hasPitch)
    {
        g.setColour (colour);
        g.fillRoundedRectangle (TunerReading::needleX (strip.getX(), strip.getWidth(), result.cents), strip.getY() + 2.0f,
                                3.0f, strip.getHeight() - 4.0f, 2.0f);
    }
}
