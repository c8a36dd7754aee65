/*
 * Creates the two embedded faces on first use and picks between them by a font's boldness. Each
 * getter keeps its face in a function-local static, whose initialisation C++ guarantees to run
 * once even when threads race.
 */
#include "ui/ProductTypefaces.h"

#include <BinaryData.h>

namespace OrbekUI
{
namespace
{
juce::Typeface::Ptr makeFace (const char* data, int size, int style)
{
    // A null face means the data could not be used, so the lookup by family name follows.
    if (auto face = juce::Typeface::createSystemTypefaceFor (data, static_cast<size_t> (size)))
        return face;
    return juce::Typeface::createSystemTypefaceFor (juce::Font (ProductTypefaces::familyName, 16.0f, style));
}
} // namespace

juce::Typeface::Ptr ProductTypefaces::getRegular()
{
    static const juce::Typeface::Ptr face
        = makeFace (BinaryData::CarlitoRegular_ttf, BinaryData::CarlitoRegular_ttfSize, juce::Font::plain);
    return face;
}

juce::Typeface::Ptr ProductTypefaces::getBold()
{
    static const juce::Typeface::Ptr face
        = makeFace (BinaryData::CarlitoBold_ttf, BinaryData::CarlitoBold_ttfSize, juce::Font::bold);
    return face;
}

juce::Typeface::Ptr ProductTypefaces::forFont (const juce::Font& font)
{
    return font.isBold() ? getBold() : getRegular();
}

bool ProductTypefaces::drawsFamily (const juce::String& typefaceName)
{
    // The placeholder name is matched exactly, the two real family names in any letter case.
    return typefaceName == juce::Font::getDefaultSansSerifFontName()
        || typefaceName.equalsIgnoreCase (designName)
        || typefaceName.equalsIgnoreCase (familyName);
}
} // namespace OrbekUI
