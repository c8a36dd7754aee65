/*
 * Builds the application icon as SVG text and renders such text into a small bitmap. The shapes
 * are written back to front, since SVG paints later elements over earlier ones. The bitmap is
 * drawn from the text passed in, so both forms of the icon show the same shapes.
 */
#include "AppIconArt.h"

#include "ArtCanvas.h"

#include "design/BrandColours.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace VandrelArt
{
namespace
{
/** "#rrggbb" of an opaque colour. */
juce::String svgColour (juce::uint32 argb)
{
    // The mask drops the alpha byte, and the padding restores zeros that the hex conversion leaves
    // out: 0xff0c0c0c gives "c0c0c", then "#0c0c0c".
    return "#" + juce::String::toHexString ((int) (argb & 0xffffffu)).paddedLeft ('0', 6);
}
} // namespace

juce::String makeAppIconSvg()
{
    juce::String svg;
    svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"128\" height=\"128\" viewBox=\"0 0 128 128\">\n"
        // Tile.
        << "  <rect x=\"2\" y=\"2\" width=\"124\" height=\"124\" rx=\"24\" ry=\"24\" fill=\"#0c0c0c\"/>\n"
        << "  <rect x=\"6\" y=\"6\" width=\"116\" height=\"116\" rx=\"20\" ry=\"20\" fill=\"none\" stroke=\"" << svgColour (BrandColours::deepAmber) << "\" stroke-width=\"3\"/>\n"
        // Handle.
        << "  <rect x=\"44\" y=\"18\" width=\"40\" height=\"14\" rx=\"7\" ry=\"7\" fill=\"none\" stroke=\"#d8ccaf\" stroke-width=\"5\"/>\n"
        // Amplifier head: body, control strip, grille.
        << "  <rect x=\"16\" y=\"30\" width=\"96\" height=\"78\" rx=\"9\" ry=\"9\" fill=\"#262422\" stroke=\"" << svgColour (BrandColours::amber) << "\" stroke-width=\"4\"/>\n"
        << "  <rect x=\"24\" y=\"38\" width=\"80\" height=\"20\" rx=\"3\" ry=\"3\" fill=\"#0a0a0a\"/>\n";
    for (int i = 0; i < 4; ++i)
    {
        // Centres at 36, 55, 74 and 93; with radius 6 the circles span 30 to 99, inside the
        // strip's 24 to 104.
        const int cx = 36 + 19 * i;
        svg << "  <circle cx=\"" << cx << "\" cy=\"48\" r=\"6\" fill=\"#f1e4c3\"/>\n"
            << "  <rect x=\"" << (cx - 1) << "\" y=\"42\" width=\"2\" height=\"6\" fill=\"#0a0a0a\"/>\n";
    }
    svg << "  <rect x=\"24\" y=\"64\" width=\"80\" height=\"36\" rx=\"3\" ry=\"3\" fill=\"#3b2f22\"/>\n";
    // Slats start at 68, 74 + 1, and so on in steps of 7 up to 96, so the last ends at 98, above
    // the grille's lower edge at 100.
    for (int i = 0; i < 5; ++i)
        svg << "  <rect x=\"24\" y=\"" << (68 + 7 * i) << "\" width=\"80\" height=\"2\" fill=\"#1e1812\"/>\n";
    svg << "</svg>\n";
    return svg;
}

juce::Image drawSmallAppIcon (const juce::String& svg)
{
    const auto xml = juce::parseXML (svg);
    const auto drawable = xml != nullptr ? juce::Drawable::createFromSVG (*xml) : nullptr;
    if (drawable == nullptr)
        return {};
    constexpr int size = 32;
    // Drawn on a 128 x 128 surface, then averaged in 4 x 4 blocks. The target rectangle below
    // stays in final pixels because the canvas context is already scaled.
    ArtCanvas canvas (size, size, 4);
    drawable->drawWithin (canvas.graphics(), juce::Rectangle<float> (0.0f, 0.0f, (float) size, (float) size),
                          juce::RectanglePlacement::centred, 1.0f);
    return canvas.downsampled();
}

} // namespace VandrelArt
