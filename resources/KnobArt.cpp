/*
 * Renders a knob as a vertical strip with one frame for each pointer position. Shadow, skirt and
 * face are painted once, from the back to the front, on a base canvas; each frame then starts as a
 * copy of that base and gets only its pointer. The lighting therefore stays fixed at the top left
 * while the pointer turns. Angles are measured clockwise from the top, as JUCE does for arcs, so a
 * direction is (sin, -cos).
 */
#include "KnobArt.h"

#include "ArtCanvas.h"

#include <cmath>

namespace VandrelArt
{
namespace
{
constexpr int oversampling = 4;
constexpr float centre = knobSize * 0.5f;
constexpr float faceRadius = 33.0f;
// Close to unit length, so its dot product with a unit normal stays within about -1 to 1. Negative
// y is up.
const juce::Point<float> lightDirection { -0.62f, -0.78f }; // towards the light, top left

// Level 0 to 1 becomes a grey with blue one step higher: 0.17 gives 43, 43, 44. The clamps keep
// levels out of range, and the extra step at 255, from wrapping round in eight bits.
juce::Colour mixGrey (float level)
{
    const auto v = (juce::uint8) juce::jlimit (0, 255, (int) std::lround (level * 255.0f));
    return juce::Colour (v, v, (juce::uint8) juce::jlimit (0, 255, v + 1), (juce::uint8) 255);
}

void drawShadow (juce::Graphics& g)
{
    // Soft, offset down and to the right, away from the light.
    const juce::Point<float> c (centre + 3.0f, centre + 5.0f);
    juce::ColourGradient shadow (juce::Colours::black.withAlpha (0.75f), c,
                                 juce::Colours::black.withAlpha (0.0f), c.translated (knobCapRadius + 14.0f, 0.0f), true);
    // Stops are fractions of the gradient's radius: the shadow stays dark to 0.62 and then fades
    // quickly, so most of the fall-off lies near its outer edge.
    shadow.addColour (0.62, juce::Colours::black.withAlpha (0.62f));
    shadow.addColour (0.80, juce::Colours::black.withAlpha (0.25f));
    g.setGradientFill (shadow);
    g.fillEllipse (c.x - 60.0f, c.y - 60.0f, 120.0f, 120.0f);
}

void drawSkirt (juce::Graphics& g)
{
    const float r = knobCapRadius;
    g.setColour (mixGrey (0.055f));
    g.fillEllipse (centre - r, centre - r, 2 * r, 2 * r);

    // Knurled edge: fine ridges, each lit by how much its side faces the light.
    constexpr int ridges = 60;
    for (int i = 0; i < ridges; ++i)
    {
        const float a0 = juce::MathConstants<float>::twoPi * (float) i / ridges;
        // Each ridge fills half of its 6-degree share; the other 3 degrees show the dark disc
        // beneath as the groove.
        const float a1 = a0 + juce::MathConstants<float>::twoPi * 0.5f / ridges;
        const float mid = (a0 + a1) * 0.5f;
        const juce::Point<float> normal (std::sin (mid), -std::cos (mid));
        const float facing = normal.x * lightDirection.x + normal.y * lightDirection.y;
        juce::Path ridge;
        // The last argument is the inner radius as a fraction of the outer one; the ridges stop at
        // 35.5, exactly where the bevel begins.
        ridge.addPieSegment (centre - r, centre - r, 2 * r, 2 * r, a0, a1, (faceRadius + 2.5f) / r);
        // Facing the light gives a grey of about 0.19, facing away about 0.01.
        g.setColour (mixGrey (0.10f + 0.09f * facing));
        g.fillPath (ridge);
    }

    // Rim catching the light on the upper left, falling off into the shade.
    juce::ColourGradient rim (juce::Colours::white.withAlpha (0.30f), centre - r * 0.7f, centre - r * 0.7f,
                              juce::Colours::white.withAlpha (0.0f), centre + r * 0.2f, centre + r * 0.2f, false);
    g.setGradientFill (rim);
    // Insetting by half the line width keeps the whole rim inside the cap's edge.
    g.drawEllipse (centre - r + 0.5f, centre - r + 0.5f, 2 * r - 1.0f, 2 * r - 1.0f, 1.0f);
}

void drawFace (juce::Graphics& g)
{
    // Bevel between skirt and face: bright towards the light, dark away from it.
    const float b = faceRadius + 2.5f;
    juce::ColourGradient bevel (mixGrey (0.36f), centre - b * 0.7f, centre - b * 0.7f,
                                mixGrey (0.02f), centre + b * 0.7f, centre + b * 0.7f, false);
    g.setGradientFill (bevel);
    // Painted as a full disc of radius 35.5; the face of radius 33 then covers all but a ring 2.5
    // pixels wide.
    g.fillEllipse (centre - b, centre - b, 2 * b, 2 * b);

    // The slightly domed top, a little lighter towards the light.
    const float r = faceRadius;
    juce::ColourGradient face (mixGrey (0.17f), centre - r * 0.6f, centre - r * 0.6f,
                               mixGrey (0.045f), centre + r * 0.8f, centre + r * 0.8f, false);
    g.setGradientFill (face);
    g.fillEllipse (centre - r, centre - r, 2 * r, 2 * r);

    // Soft sheen of the bakelite where the light falls.
    const juce::Point<float> spot (centre - r * 0.38f, centre - r * 0.45f);
    juce::ColourGradient sheen (juce::Colours::white.withAlpha (0.16f), spot,
                                juce::Colours::white.withAlpha (0.0f), spot.translated (r * 0.75f, 0.0f), true);
    g.setGradientFill (sheen);
    g.fillEllipse (centre - r, centre - r, 2 * r, 2 * r);

    // The gloss: a crescent reflection along the lit edge of the face.
    juce::Path crescent;
    crescent.addCentredArc (centre, centre, r - 2.0f, r - 2.0f, 0.0f,
                            -juce::MathConstants<float>::pi * 0.62f, -juce::MathConstants<float>::pi * 0.02f, true);
    // The inner arc runs backwards from where the outer one ended, so the two enclose a single
    // sliver. Its centre is shifted down and to the right, which makes the sliver thickest at the
    // upper left, about 4.4 pixels.
    crescent.addCentredArc (centre + 2.2f, centre + 2.6f, r - 3.0f, r - 3.0f, 0.0f,
                            -juce::MathConstants<float>::pi * 0.02f, -juce::MathConstants<float>::pi * 0.62f, false);
    crescent.closeSubPath();
    juce::ColourGradient gloss (juce::Colours::white.withAlpha (0.0f), centre - r, centre + r * 0.1f,
                                juce::Colours::white.withAlpha (0.0f), centre + r * 0.1f, centre - r, false);
    // Both ends of the gradient are transparent and the peak is halfway, on the upper left
    // diagonal, so the crescent fades out towards its two tips.
    gloss.addColour (0.5, juce::Colours::white.withAlpha (0.30f));
    g.setGradientFill (gloss);
    g.fillPath (crescent);
}

void drawPointer (juce::Graphics& g, float angle)
{
    const juce::Point<float> dir (std::sin (angle), -std::cos (angle));
    const auto at = [dir] (float radius) { return juce::Point<float> (centre + dir.x * radius, centre + dir.y * radius); };
    const juce::Line<float> line (at (12.0f), at (knobCapRadius - 2.5f));

    juce::Path groove;
    groove.addLineSegment (line, 5.5f);
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    // Stroke and fill together make the groove 6.7 pixels wide; the 3.2-pixel pointer drawn over
    // it leaves a dark margin along both sides.
    g.strokePath (groove, juce::PathStrokeType (1.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.fillPath (groove);

    juce::Path pointer;
    pointer.startNewSubPath (line.getStart());
    pointer.lineTo (line.getEnd());
    g.setColour (juce::Colour (0xfff1e4c3));
    g.strokePath (pointer, juce::PathStrokeType (3.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
} // namespace

// Frame 0 points to 216 degrees, lower left, and the last frame to 504, which is 144 or lower
// right: a sweep of 288 degrees over the top. Dividing by knobFrames - 1 puts the last frame
// exactly on the end stop.
float knobPointerAngle (int frame)
{
    constexpr float start = juce::MathConstants<float>::pi * 1.2f;
    constexpr float end = juce::MathConstants<float>::pi * 2.8f;
    return start + (end - start) * (float) frame / (float) (knobFrames - 1);
}

juce::Image drawKnobStrip()
{
    ArtCanvas base (knobSize, knobSize, oversampling);
    drawShadow (base.graphics());
    drawSkirt (base.graphics());
    drawFace (base.graphics());

    juce::Image strip (juce::Image::ARGB, knobSize, knobSize * knobFrames, true, juce::SoftwareImageType());
    ArtCanvas frame (knobSize, knobSize, oversampling);
    for (int i = 0; i < knobFrames; ++i)
    {
        // Copying the base also removes the pointer of the previous frame, so one canvas serves
        // the whole loop.
        frame.copyFrom (base);
        drawPointer (frame.graphics(), knobPointerAngle (i));
        paste (strip, frame.downsampled(), 0, i * knobSize);
    }
    return strip;
}

} // namespace VandrelArt
