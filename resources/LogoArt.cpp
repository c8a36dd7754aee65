/*
 * Builds the maker's emblem as a single path and paints it in white beside two lines of text, on a
 * canvas that is handed back downsampled.
 */
#include "LogoArt.h"

#include "ArtCanvas.h"

#include <cmath>

namespace VandrelArt
{
juce::Path makerEmblem (float x, float y, float size)
{
    // Laid out in a 40 x 40 box, then scaled.
    juce::Path ring;
    ring.addEllipse (6.0f, 6.0f, 28.0f, 28.0f);
    juce::Path emblem;
    juce::PathStrokeType (5.0f).createStrokedPath (emblem, ring);

    juce::Path orbit;
    orbit.addEllipse (1.0f, 14.0f, 38.0f, 12.0f);
    juce::Path orbitStroke;
    juce::PathStrokeType (2.4f).createStrokedPath (orbitStroke, orbit);
    // The pivot (20, 20) is the middle of both ellipses; the negative angle lifts the orbit's
    // right end.
    orbitStroke.applyTransform (juce::AffineTransform::rotation (-0.45f, 20.0f, 20.0f));
    emblem.addPath (orbitStroke);

    emblem.addEllipse (29.5f, 5.5f, 7.0f, 7.0f); // the satellite
    // Even-odd filling would punch holes where the ring and orbit bands cross.
    emblem.setUsingNonZeroWinding (true);
    // Scaling comes first, so x and y stay unscaled: size 20 halves the layout, then moves it.
    emblem.applyTransform (juce::AffineTransform::scale (size / 40.0f).translated (x, y));
    return emblem;
}

juce::Image drawMakerLogo (const ArtFonts& fonts)
{
    ArtCanvas canvas (192, 50, 4);
    auto& g = canvas.graphics();
    g.setColour (juce::Colours::white);
    g.fillPath (makerEmblem (3.0f, 5.0f, 40.0f));

    g.fillPath (textPath (fonts.boldForCapHeight (19.0f, 0.02f), "Orbek", 51.0f, 26.0f));
    g.fillPath (textPath (fonts.regularForCapHeight (12.0f, 0.04f), "engineering", 52.0f, 42.0f));
    return canvas.downsampled();
}

} // namespace VandrelArt
