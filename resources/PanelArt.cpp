/*
 * Paints the whole front panel as one picture, from back to front: the faceplate with its grain
 * and recessed lower plate, then piping, screws, divider, pilot lamp and printing. Control
 * positions come from PanelLayout, and the knob scales take their radius and pointer angles from
 * KnobArt, so the print follows the moving controls. The faceplate has to come first, because it
 * fills the entire canvas and its grain alters pixels already there. Edges and fittings are
 * measured from the visible height, not from the slightly taller image.
 */
#include "PanelArt.h"

#include "ArtCanvas.h"
#include "KnobArt.h"

#include "design/BrandColours.h"
#include "design/PanelLayout.h"

#include <cmath>
#include <utility>
#include <vector>

namespace VandrelArt
{
namespace
{
constexpr int oversampling = 2;

// What the panel prints over each control, left to right.
constexpr float controlY = (float) PanelLayout::controlY;
// One printed control. x is the centre its texts are aligned on, and isSwitch selects between the
// two label layouts in drawLabels.
struct Control
{
    int x;
    const char* name;
    bool isSwitch;
};
// drawLabels goes through this table, so a control gets its print by having a row here. The rows
// do not depend on one another's order.
constexpr Control controls[] = {
    { PanelLayout::inputX, "INPUT", false },
    { PanelLayout::noiseGateX, "NOISE GATE", true },
    { PanelLayout::thresholdX, "THRESHOLD", false },
    { PanelLayout::eqX, "EQ.", true },
    { PanelLayout::bassX, "BASS", false },
    { PanelLayout::middleX, "MIDDLE", false },
    { PanelLayout::trebleX, "TREBLE", false },
    { PanelLayout::cabinetX, "CAB", true },
    { PanelLayout::outputX, "OUTPUT", false },
};

// The lower section, where the file selectors sit.
constexpr float dividerY = (float) PanelLayout::dividerY;

const juce::Colour printColour (BrandColours::print);
const juce::Colour pipingColour (BrandColours::piping);

/** Deterministic brushed grain: horizontal streaks of random length and level. */
void addBrushedGrain (juce::Image& image, juce::uint32 seed)
{
    // The fixed seed makes the grain the same on every run. One random sequence serves all pixels,
    // so adding, removing or reordering a call, or changing the image size, changes all the grain
    // that follows.
    juce::Random random ((juce::int64) seed);
    juce::Image::BitmapData d (image, juce::Image::BitmapData::readWrite);
    const int w = image.getWidth(), h = image.getHeight();
    std::vector<float> row ((size_t) w);
    for (int y = 0; y < h; ++y)
    {
        // The row level adds up to 1.5 either way, the streak 2.5 and the single pixel 2, so no
        // channel moves by more than 6 levels out of 255.
        const float rowLevel = (random.nextFloat() - 0.5f) * 3.0f;
        float streak = 0.0f;
        int left = 0;
        for (int x = 0; x < w; ++x)
        {
            // left starts at 0, so every row opens with a new streak. The test reads the count
            // before lowering it, so a drawn value of 20 covers 21 pixels, and the longest streak
            // is 180.
            if (left-- <= 0)
            {
                streak = (random.nextFloat() - 0.5f) * 5.0f;
                left = 20 + random.nextInt (160);
            }
            row[(size_t) x] = rowLevel + streak + (random.nextFloat() - 0.5f) * 4.0f;
        }
        for (int x = 0; x < w; ++x)
        {
            auto* p = d.getPixelPointer (x, y);
            // The same offset goes to the three colour bytes, which keeps the grain neutral; a
            // fourth byte, if the format has one, is left alone. The limit comes before the cast
            // because 252 + 6 would otherwise wrap round to 2. The image needs at least three
            // bytes per pixel.
            for (int c = 0; c < 3; ++c)
                p[c] = (juce::uint8) juce::jlimit (0, 255, (int) std::lround (p[c] + row[(size_t) x]));
        }
    }
}

void drawFaceplate (ArtCanvas& canvas)
{
    auto& g = canvas.graphics();
    g.setColour (juce::Colour (BrandColours::faceplate));
    g.fillAll();
    // Needs the base colour underneath, since it only adds to what is there. Everything painted
    // later stays free of grain.
    addBrushedGrain (canvas.raw(), 0x5eed0fa7u);

    // A little light from above, falling off towards the bottom edge.
    juce::ColourGradient light (juce::Colours::white.withAlpha (0.05f), 0.0f, 0.0f,
                                juce::Colours::black.withAlpha (0.25f), 0.0f, (float) panelVisibleHeight, false);
    // The gradient ends at the visible height and holds its last colour beyond it, so the extra
    // rows at the bottom continue the picture without a step.
    g.setGradientFill (light);
    g.fillRect (0, 0, panelWidth, panelHeight);

    // Darker edges, as a plate's border falls away from the light.
    for (int i = 0; i < 6; ++i)
    {
        // The alpha falls from 0.16 on the outermost ring to 0.035 on the sixth. The slope leaves
        // room for one more ring at 0.01; an eighth would go below zero.
        g.setColour (juce::Colours::black.withAlpha (0.16f - 0.025f * (float) i));
        g.drawRect (juce::Rectangle<float> ((float) i, (float) i, panelWidth - 2.0f * (float) i,
                                            panelVisibleHeight - 2.0f * (float) i), 1.0f);
    }
    g.setColour (juce::Colours::white.withAlpha (0.07f));
    g.fillRect (6.0f, 0.0f, panelWidth - 12.0f, 1.0f);

    // The lower section is a recessed plate.
    // It holds the selectors, icons and buttons and leaves the corner screws outside.
    const juce::Rectangle<float> lower (44.0f, dividerY + 10.0f, panelWidth - 88.0f, panelVisibleHeight - dividerY - 28.0f);
    // The plate's bottom edge lies 18 above the visible bottom wherever the divider is, because
    // dividerY cancels out: (dividerY + 10) + (height - dividerY - 28).
    g.setColour (juce::Colours::black.withAlpha (0.32f));
    g.fillRoundedRectangle (lower, 6.0f);
    // A dark line shifted up and a faint light one shifted down make the plate look sunken under
    // light from above.
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.drawRoundedRectangle (lower.translated (0.0f, -0.5f), 6.0f, 1.0f);
    g.setColour (juce::Colours::white.withAlpha (0.06f));
    g.drawRoundedRectangle (lower.translated (0.0f, 1.0f), 6.0f, 1.0f);
}

void drawPiping (juce::Graphics& g)
{
    const juce::Rectangle<float> frame (10.0f, 10.0f, panelWidth - 20.0f, panelVisibleHeight - 20.0f);
    g.setColour (juce::Colours::black.withAlpha (0.7f));
    // Shadow first, 1 pixel lower, then the piping, then a thin highlight half a pixel higher. Any
    // other order would hide the highlight or darken the piping.
    g.drawRoundedRectangle (frame.translated (0.0f, 1.0f), 10.0f, 2.0f);
    g.setColour (pipingColour);
    g.drawRoundedRectangle (frame, 10.0f, 2.0f);
    g.setColour (juce::Colour (0xffe0b050).withAlpha (0.5f));
    g.drawRoundedRectangle (frame.translated (0.0f, -0.5f), 10.0f, 0.6f);
}

void drawScrew (juce::Graphics& g, float cx, float cy)
{
    const float r = 7.0f;
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.fillEllipse (cx - r + 0.8f, cy - r + 1.5f, 2 * r, 2 * r);
    juce::ColourGradient head (juce::Colour (0xffbdbdb8), cx - r * 0.6f, cy - r * 0.7f,
                               juce::Colour (0xff3a3a3a), cx + r * 0.6f, cy + r * 0.8f, false);
    g.setGradientFill (head);
    g.fillEllipse (cx - r, cy - r, 2 * r, 2 * r);
    juce::Path slot;
    // The slot is built around the origin so that the rotation turns it about its own middle; only
    // then is it moved to the screw.
    slot.addRectangle (-r * 0.8f, -0.9f, r * 1.6f, 1.8f);
    slot.applyTransform (juce::AffineTransform::rotation (0.6f).translated (cx, cy));
    g.setColour (juce::Colour (0xff1a1a1a));
    g.fillPath (slot);
}

/** The pilot lamp: an amber jewel in a chrome bezel, lit. */
void drawJewel (juce::Graphics& g, float cx, float cy)
{
    const float bezel = 15.0f, jewel = 10.5f;
    // Both ends have the same colour and differ only in alpha, so the glow fades without changing
    // hue. It is painted first, and the bezel then covers all but the part between radius 15 and
    // 34.
    juce::ColourGradient halo (juce::Colour (0x50ff9a30), cx, cy, juce::Colour (0x00ff9a30), cx + 34.0f, cy, true);
    g.setGradientFill (halo);
    g.fillEllipse (cx - 34.0f, cy - 34.0f, 68.0f, 68.0f);

    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.fillEllipse (cx - bezel + 1.0f, cy - bezel + 2.0f, 2 * bezel, 2 * bezel);
    juce::ColourGradient chrome (juce::Colour (0xffe4e4e0), cx - bezel * 0.7f, cy - bezel * 0.8f,
                                 juce::Colour (0xff2e2e30), cx + bezel * 0.7f, cy + bezel * 0.8f, false);
    chrome.addColour (0.5, juce::Colour (0xff8c8c8a));
    g.setGradientFill (chrome);
    g.fillEllipse (cx - bezel, cy - bezel, 2 * bezel, 2 * bezel);

    // Glass, brightest in the middle where the bulb shines through.
    juce::ColourGradient glass (juce::Colour (0xffffe0a0), cx - 1.5f, cy - 1.5f,
                                juce::Colour (0xff8a3c00), cx + jewel, cy + jewel, true);
    // The gradient's radius runs to a corner point, about 17 pixels from its centre, while the
    // glass is only 10.5 in radius. This stop therefore falls about 7.6 pixels out, and the dark
    // end colour is never fully reached.
    glass.addColour (0.45, juce::Colour (0xffff9a1e));
    g.setGradientFill (glass);
    g.fillEllipse (cx - jewel, cy - jewel, 2 * jewel, 2 * jewel);
    // A ring of facets catching the light round the edge.
    g.setColour (juce::Colour (0x30000000));
    g.drawEllipse (cx - jewel * 0.62f, cy - jewel * 0.62f, jewel * 1.24f, jewel * 1.24f, 1.0f);
    g.setColour (juce::Colours::white.withAlpha (0.7f));
    g.fillEllipse (cx - jewel * 0.55f, cy - jewel * 0.6f, 4.0f, 3.0f);
}

void drawKnobScale (juce::Graphics& g, const ArtFonts& fonts, float cx)
{
    // Eleven ticks, 0 to 10; only the ends and the middle are numbered, since
    // the neighbouring scales leave no room for numbers at the sides.
    const auto numerals = fonts.boldForCapHeight (12.0f);
    g.setColour (printColour);
    for (int step = 0; step <= 10; ++step)
    {
        // Multiplying before dividing keeps the last tick on the last frame: steps 0, 5 and 10
        // give frames 0, 63 and 127. Dividing 127 by 10 first would end the scale at frame 120.
        const float angle = knobPointerAngle (step * (knobFrames - 1) / 10);
        const juce::Point<float> dir (std::sin (angle), -std::cos (angle));
        const bool major = step % 5 == 0;
        // Ticks start at radius 47 and end at 56 if numbered, otherwise at 52.5.
        const float inner = knobCapRadius + 5.0f;
        const float outer = knobCapRadius + (major ? 14.0f : 10.5f);
        juce::Path tick;
        tick.startNewSubPath (cx + dir.x * inner, controlY + dir.y * inner);
        tick.lineTo (cx + dir.x * outer, controlY + dir.y * outer);
        g.strokePath (tick, juce::PathStrokeType (major ? 3.0f : 2.2f, juce::PathStrokeType::curved,
                                                  juce::PathStrokeType::rounded));
        if (major)
        {
            const float numeralRadius = knobCapRadius + 24.0f;
            const juce::Point<float> at (cx + dir.x * numeralRadius, controlY + dir.y * numeralRadius);
            // The 6 is half the numerals' cap height of 12, so the two values belong together.
            drawCentredText (g, numerals, juce::String (step), at.x, at.y + 6.0f);
        }
    }
}

void drawLabels (juce::Graphics& g, const ArtFonts& fonts)
{
    const auto names = fonts.boldForCapHeight (17.0f, 0.08f);
    const auto switchNames = fonts.boldForCapHeight (15.0f, 0.08f);
    const auto onMark = fonts.boldForCapHeight (13.0f, 0.1f);
    // Set once for all rows. drawKnobScale sets the same colour itself, so the names after a scale
    // are still printed in it.
    g.setColour (printColour);
    for (const auto& c : controls)
    {
        if (c.isSwitch)
        {
            drawCentredText (g, onMark, "ON", (float) c.x, controlY - 37.0f);
            drawCentredText (g, switchNames, c.name, (float) c.x, controlY + 88.0f);
        }
        else
        {
            // The name stands 80 above the centre, beyond the numeral at the top of the scale,
            // which is centred at radius 66.
            drawCentredText (g, names, c.name, (float) c.x, controlY - 80.0f);
            drawKnobScale (g, fonts, (float) c.x);
        }
    }
}

void drawBranding (juce::Graphics& g, const ArtFonts& fonts)
{
    const float cx = 166.0f;
    g.setColour (juce::Colour (BrandColours::amber));
    drawCentredText (g, fonts.boldForCapHeight (31.0f, 0.16f), "VANDREL", cx, 344.0f);
    g.setColour (printColour.withAlpha (0.75f));
    drawCentredText (g, fonts.boldForCapHeight (10.0f, 0.3f), "ORBEK ENGINEERING", cx, 368.0f);
}
} // namespace

juce::Image drawFrontPanel (const ArtFonts& fonts)
{
    ArtCanvas canvas (panelWidth, panelHeight, oversampling, true);
    drawFaceplate (canvas);
    auto& g = canvas.graphics();
    drawPiping (g);
    // Each screw is 28 in from two visible edges. With a radius of 7 it ends at 35, short of the
    // recessed plate that begins at 44.
    for (auto [x, y] : { std::pair { 28.0f, 28.0f }, { panelWidth - 28.0f, 28.0f },
                         { 28.0f, panelVisibleHeight - 28.0f }, { panelWidth - 28.0f, panelVisibleHeight - 28.0f } })
        drawScrew (g, x, y);

    // Gold divider between the controls and the file section.
    g.setColour (pipingColour.withAlpha (0.7f));
    // Starting half a pixel higher centres the 1-pixel line on dividerY.
    g.fillRect (40.0f, dividerY - 0.5f, panelWidth - 80.0f, 1.0f);

    drawJewel (g, 92.0f, controlY);
    drawLabels (g, fonts);
    drawBranding (g, fonts);
    return canvas.downsampled();
}

} // namespace VandrelArt
