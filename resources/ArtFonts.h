#pragma once

#include <juce_graphics/juce_graphics.h>

namespace VandrelArt
{
/** The two faces the art is lettered in, loaded from the font files the build embeds too. */
class ArtFonts
{
public:
    /** Throws std::runtime_error when a file is missing or not a font. */
    ArtFonts (const juce::File& regularFile, const juce::File& boldFile);

    juce::Font regular (float height) const;
    juce::Font bold (float height) const;

    /** Fonts sized by the height of their capitals, which is what lettering is laid out by. */
    juce::Font regularForCapHeight (float capHeight, float tracking = 0.0f) const;
    juce::Font boldForCapHeight (float capHeight, float tracking = 0.0f) const;

private:
    juce::Typeface::Ptr regularFace, boldFace;
    float regularCapRatio, boldCapRatio;
};

/** Draws one line of text with its baseline at y, centred on x (from the ink, not the advance). */
void drawCentredText (juce::Graphics& g, const juce::Font& font, const juce::String& text, float x, float baseline);

/** The outline of a line of text whose left end is at x, baseline at y. */
juce::Path textPath (const juce::Font& font, const juce::String& text, float x, float baseline);

} // namespace VandrelArt
