/*
 * Loads two typefaces from font files and hands out fonts and text outlines made from them. The
 * constructor measures the capital H of each face once, and the cap-height methods divide by that
 * stored ratio to find the font height to ask for. Text becomes a path before it is measured or
 * drawn, so sizes and centring follow the ink.
 */
#include "ArtFonts.h"

#include <stdexcept>

namespace VandrelArt
{
namespace
{
juce::Typeface::Ptr loadFace (const juce::File& file)
{
    juce::MemoryBlock data;
    if (! file.loadFileAsData (data) || data.getSize() == 0)
        throw std::runtime_error ("cannot read font " + file.getFullPathName().toStdString());
    auto face = juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
    if (face == nullptr)
        throw std::runtime_error ("not a usable font: " + file.getFullPathName().toStdString());
    return face;
}
float capRatio (const juce::Typeface::Ptr& face)
{
    const juce::Font font = juce::Font (face).withHeight (100.0f);
    return textPath (font, "H", 0.0f, 0.0f).getBounds().getHeight() / 100.0f;
}
} // namespace

// The faces must stay declared before the ratios in the class: members are initialised in
// declaration order, and capRatio needs a loaded face.
ArtFonts::ArtFonts (const juce::File& regularFile, const juce::File& boldFile)
    : regularFace (loadFace (regularFile)), boldFace (loadFace (boldFile)),
      regularCapRatio (capRatio (regularFace)), boldCapRatio (capRatio (boldFace))
{
}

juce::Font ArtFonts::regularForCapHeight (float capHeight, float tracking) const
{
    // With a ratio of 0.7, capitals 14 units high need a font height of 20.
    return regular (capHeight / regularCapRatio).withExtraKerningFactor (tracking);
}

juce::Font ArtFonts::boldForCapHeight (float capHeight, float tracking) const
{
    return bold (capHeight / boldCapRatio).withExtraKerningFactor (tracking);
}

juce::Path textPath (const juce::Font& font, const juce::String& text, float x, float baseline)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, x, baseline);
    juce::Path path;
    glyphs.createPath (path);
    return path;
}

void drawCentredText (juce::Graphics& g, const juce::Font& font, const juce::String& text, float x, float baseline)
{
    auto path = textPath (font, text, 0.0f, baseline);
    const auto box = path.getBounds();
    // Ink from 2 to 12 has its centre at 7, so for x = 50 the path moves by 43.
    path.applyTransform (juce::AffineTransform::translation (x - box.getCentreX(), 0.0f));
    g.fillPath (path);
}

juce::Font ArtFonts::regular (float height) const
{
    return juce::Font (regularFace).withHeight (height);
}

juce::Font ArtFonts::bold (float height) const
{
    return juce::Font (boldFace).withHeight (height);
}

} // namespace VandrelArt
