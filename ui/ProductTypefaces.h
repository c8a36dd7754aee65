#pragma once

#include <juce_graphics/juce_graphics.h>

namespace OrbekUI
{
/**
    The product's typeface family, embedded in the program so that every
    machine draws the same letters. The design names "Calibri"; the faces are
    its metric-compatible free twin Carlito, Regular and Bold. Bold text needs
    the Bold face: JUCE draws a regular face's outlines as they are, whatever
    the font's style says.

    Should the embedded data not load, the system's own "Carlito" is used, and
    failing that whatever the system offers for that name.

    Any thread; the faces are made once per process.
*/
struct ProductTypefaces
{
    /** The family name the toolkit's fonts ask for. */
    static constexpr const char* designName = "Calibri";
    /** The family that stands in for it. */
    static constexpr const char* familyName = "Carlito";

    static juce::Typeface::Ptr getRegular();
    static juce::Typeface::Ptr getBold();

    /** Bold for a bold font, Regular for every other style. */
    static juce::Typeface::Ptr forFont (const juce::Font& font);

    /** True for the default sans-serif placeholder, the design name and the
        stand-in family: the fonts this family draws. */
    static bool drawsFamily (const juce::String& typefaceName);
};
} // namespace OrbekUI
