/*
 * Draws the toggle switch as two frames, off and on, and stacks them in one strip. Each frame gets
 * its own canvas, with the bezel painted first and the lever over it. A single flag drives both
 * parts: it lights the glow in the bezel and decides whether the lever points up or down. All
 * shapes are placed relative to the shared centre, so both frames keep the same pivot.
 */
#include "SwitchArt.h"

#include "ArtCanvas.h"

#include "design/BrandColours.h"

#include <cmath>

namespace VandrelArt
{
namespace
{
constexpr int oversampling = 4;
// With 64-pixel frames this is 32, the pivot of the lever and the middle of the plate.
constexpr float centre = switchSize * 0.5f;

void drawBezel (juce::Graphics& g, bool on)
{
    // Soft shadow of the mounting plate.
    juce::ColourGradient shadow (juce::Colours::black.withAlpha (0.7f), centre + 1.5f, centre + 2.5f,
                                 juce::Colours::black.withAlpha (0.0f), centre + 1.5f + 27.0f, centre + 2.5f, true);
    // The shadow has faded out at radius 27 from its shifted centre, before the edge of the
    // ellipse filled here, so no rim shows.
    g.setGradientFill (shadow);
    g.fillEllipse (centre - 29.0f, centre - 29.0f, 60.0f, 60.0f);

    // Round chrome plate.
    const float plate = 23.0f;
    juce::ColourGradient metal (juce::Colour (0xffd8d8d4), centre - plate * 0.7f, centre - plate * 0.8f,
                                juce::Colour (0xff303032), centre + plate * 0.7f, centre + plate * 0.8f, false);
    metal.addColour (0.45, juce::Colour (0xff8a8a88));
    g.setGradientFill (metal);
    g.fillEllipse (centre - plate, centre - plate, 2 * plate, 2 * plate);
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.drawEllipse (centre - plate, centre - plate, 2 * plate, 2 * plate, 1.0f);

    // Recess of the plate; when on, a ring of amber light shines out of it.
    const float well = 16.5f;
    juce::ColourGradient recess (juce::Colour (0xff050505), centre, centre - well,
                                 juce::Colour (0xff2a2a2a), centre, centre + well, false);
    g.setGradientFill (recess);
    g.fillEllipse (centre - well, centre - well, 2 * well, 2 * well);
    if (on)
    {
        const juce::Colour amber (BrandColours::amber);
        // The last stop has no alpha, so the light dies away exactly at the edge of the recess.
        // The stop at 0.62 lies about 10.2 pixels out, just past the corners of the nut, which
        // covers the brighter middle and leaves a ring.
        juce::ColourGradient glow (juce::Colour (0xffffd27a), centre, centre,
                                   amber.withAlpha ((juce::uint8) 0x00), centre + well, centre, true);
        glow.addColour (0.62, juce::Colour (0xffffa030));
        glow.addColour (0.85, amber.withAlpha ((juce::uint8) 0xc0));
        g.setGradientFill (glow);
        g.fillEllipse (centre - well, centre - well, 2 * well, 2 * well);
    }

    // Hex nut holding the lever.
    juce::Path nut;
    const float nr = 10.0f;
    for (int i = 0; i < 6; ++i)
    {
        // The added 30 degrees puts corners straight above and below the centre, at 90 and 270
        // degrees, with flat sides to the left and right.
        const float a = juce::MathConstants<float>::pi / 3.0f * (float) i + juce::MathConstants<float>::pi / 6.0f;
        const juce::Point<float> p (centre + nr * std::cos (a), centre + nr * std::sin (a));
        if (i == 0)
            nut.startNewSubPath (p);
        else
            nut.lineTo (p);
    }
    nut.closeSubPath();
    juce::ColourGradient nutMetal (juce::Colour (0xfff0f0ec), centre - nr, centre - nr,
                                   juce::Colour (0xff4a4a4c), centre + nr, centre + nr, false);
    g.setGradientFill (nutMetal);
    g.fillPath (nut);
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.strokePath (nut, juce::PathStrokeType (0.8f));
}

void drawLever (juce::Graphics& g, bool up)
{
    // The bat: a tapered chrome shaft from the pivot to a rounded tip, seen
    // from the front at a steep angle, so it grows wider towards the viewer.
    const float dir = up ? -1.0f : 1.0f;
    // y grows downwards, so up is negative: the tip's centre is at 7.5 when up and at 56.5 when
    // down. With its radius of 6 it ends 1.5 pixels inside the frame either way.
    const float tipY = centre + dir * 24.5f;
    const float rootHalf = 3.2f, tipHalf = 6.0f;

    juce::Path shadow;
    // The shift of 3 right and 4 down is the same for both positions, since the light does not
    // move with the lever.
    shadow.addEllipse (centre - tipHalf + 3.0f, tipY - tipHalf + 4.0f, 2 * tipHalf, 2 * tipHalf);
    shadow.addQuadrilateral (centre - rootHalf + 3.0f, centre + 4.0f, centre + rootHalf + 3.0f, centre + 4.0f,
                             centre + tipHalf + 3.0f, tipY + 4.0f, centre - tipHalf + 3.0f, tipY + 4.0f);
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    g.fillPath (shadow);

    juce::Path bat;
    bat.addQuadrilateral (centre - rootHalf, centre, centre + rootHalf, centre,
                          centre + tipHalf, tipY, centre - tipHalf, tipY);
    bat.addEllipse (centre - tipHalf, tipY - tipHalf, 2 * tipHalf, 2 * tipHalf);

    // Chrome: a bright band left of the middle, dark edges.
    juce::ColourGradient chrome (juce::Colour (0xff3a3a3c), centre - tipHalf, 0.0f,
                                 juce::Colour (0xff2a2a2c), centre + tipHalf, 0.0f, false);
    // The gradient runs only from left to right, so both positions share it. This bright stop lies
    // 2.4 pixels left of the middle: 0.30 of the 12-pixel width is 3.6, counted from the left edge
    // at -6.
    chrome.addColour (0.30, juce::Colour (0xfffafaf6));
    chrome.addColour (0.55, juce::Colour (0xffa8a8a6));
    chrome.addColour (0.80, juce::Colour (0xff606062));
    g.setGradientFill (chrome);
    g.fillPath (bat);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.strokePath (bat, juce::PathStrokeType (0.6f));

    // The end of the bat faces the viewer and the light.
    juce::ColourGradient tip (juce::Colours::white, centre - 1.5f, tipY - 1.5f,
                              juce::Colour (0xff707070), centre + tipHalf, tipY + tipHalf, true);
    g.setGradientFill (tip);
    // Drawn 0.8 smaller all round, so a thin rim of the shaft's chrome stays visible round the
    // tip.
    g.fillEllipse (centre - tipHalf + 0.8f, tipY - tipHalf + 0.8f, 2 * tipHalf - 1.6f, 2 * tipHalf - 1.6f);
}

juce::Image drawFrame (bool on)
{
    // A new canvas for each frame, so the glow of the on state cannot show up in the off frame.
    ArtCanvas canvas (switchSize, switchSize, oversampling);
    drawBezel (canvas.graphics(), on);
    drawLever (canvas.graphics(), on);
    return canvas.downsampled();
}
} // namespace

juce::Image drawSwitchStrip()
{
    juce::Image strip (juce::Image::ARGB, switchSize, switchSize * 2, true, juce::SoftwareImageType());
    // Off fills rows 0 to 63 and on rows 64 to 127, so the frame's index equals the switch's
    // state.
    paste (strip, drawFrame (false), 0, 0);
    paste (strip, drawFrame (true), 0, switchSize);
    return strip;
}

} // namespace VandrelArt
