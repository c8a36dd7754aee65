// Composes the generated images the way the product shows them, for a person
// to look at: the panel with its knobs and switches at full and at 2/3 size,
// knob frames, and the icons tinted as the theme tints them at 100 % and 150 %.
// Usage: ArtPreview <art folder> <output folder>
#include "design/BrandColours.h"
#include "design/PanelLayout.h"
#include "design/ThemeDefaults.h"
#include "design/ToolBarIcons.h"

#include <juce_graphics/juce_graphics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace
{
// A file that can't be read is reported and gives a null image. Drawing a null image does nothing,
// so the run goes on and that piece of art is simply absent from the picture. The conversion to
// ARGB gives the JPEG background the same pixel format as the PNG art.
juce::Image load (const juce::File& folder, const char* name)
{
    auto image = juce::ImageFileFormat::loadFrom (folder.getChildFile (name));
    if (! image.isValid())
        std::cerr << "cannot read " << name << "\n";
    return image.convertedToFormat (juce::Image::ARGB);
}

void save (const juce::File& folder, const char* name, const juce::Image& image)
{
    juce::PNGImageFormat png;
    juce::FileOutputStream out (folder.getChildFile (name));
    // The stream opens an existing file at its end. Without the rewind and the truncation, a
    // second run would append its PNG after the old one, and a viewer would keep showing the old
    // picture.
    out.setPosition (0);
    out.truncate();
    png.writeImageToStream (image, out);
}

juce::Image scaled (const juce::Image& image, float factor)
{
    // The size is rounded to whole pixels, while the drawing uses the exact factor. The 520 x 220
    // detail at factor 2 becomes 1040 x 440.
    juce::Image result (juce::Image::ARGB, juce::roundToInt (image.getWidth() * factor),
                        juce::roundToInt (image.getHeight() * factor), true);
    juce::Graphics g (result);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImageTransformed (image, juce::AffineTransform::scale (factor));
    return result;
}

// Layers the panel from back to front: fill colour, background, knobs, switches, then the
// outlines. Positions come from PanelLayout, so a change there shows up here without an edit.
juce::Image panel (const juce::File& art)
{
    const auto background = load (art, "background.jpg");
    const auto knob = load (art, "knob128.png");
    const auto toggle = load (art, "switch.png");
    juce::Image result (juce::Image::ARGB, PanelLayout::width, PanelLayout::height, true);
    juce::Graphics g (result);
    g.fillAll (juce::Colour (BrandColours::panelFill));
    g.drawImageAt (background, 0, 0);
    const int knobX[] = { PanelLayout::inputX, PanelLayout::thresholdX, PanelLayout::bassX,
                          PanelLayout::middleX, PanelLayout::trebleX, PanelLayout::outputX };
    // One frame for each knob in the order of knobX, from the first frame (0) to the last (127),
    // so the knobs show different positions.
    const int knobFrame[] = { 0, 30, 64, 90, 127, 76 };
    // The strip holds 128-pixel frames stacked downwards, so frame 30 starts at y = 3840.
    // Subtracting 64, half a frame, centres the knob on its layout point.
    for (int i = 0; i < 6; ++i)
        g.drawImage (knob, knobX[i] - 64, PanelLayout::controlY - 64, 128, 128, 0, knobFrame[i] * 128, 128, 128);
    const int switchX[] = { PanelLayout::noiseGateX, PanelLayout::eqX, PanelLayout::cabinetX };
    // The switch image is two 64-pixel cells, one above the other. The middle switch takes the
    // upper cell and the outer two the lower, so both appear on the panel.
    for (int i = 0; i < 3; ++i)
        g.drawImage (toggle, switchX[i] - 32, PanelLayout::controlY - 32, 64, 64, 0, i == 1 ? 0 : 64, 64, 64);
    // Where the file selectors and icon buttons go, outlined.
    g.setColour (juce::Colours::red.withAlpha (0.5f));
    // These rectangles are fixed numbers, not taken from PanelLayout, so they have to be changed
    // by hand when the layout moves.
    g.drawRect (400, 318, 734, 64);
    g.drawRect (400, 408, 734, 64);
    g.drawRect (310, 318, 82, 64);
    g.drawRect (310, 408, 82, 64);
    g.drawRect (69, 409, 62, 62);
    g.drawRect (139, 409, 62, 62);
    return result;
}

// Paints the colour through the icon's alpha channel; the icon's own colours are ignored. The
// shadow is the same shape in black, one pixel right and down whatever the icon's size, and has to
// be drawn first to lie underneath. The context keeps the resampling quality and colour set here
// for later drawing.
void drawTinted (juce::Graphics& g, const juce::Image& icon, juce::Rectangle<float> dest, juce::Colour colour, bool shadow)
{
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    if (shadow)
    {
        g.setColour (juce::Colours::black.withAlpha (0.6f));
        g.drawImage (icon, dest.translated (1.0f, 1.0f), juce::RectanglePlacement::stretchToFit, true);
    }
    g.setColour (colour);
    g.drawImage (icon, dest, juce::RectanglePlacement::stretchToFit, true);
}

// Lays the icons out on one sheet, each at several sizes. The tool bar icons fill the top three
// rows, and the rest starts at y = 150.
juce::Image icons (const juce::File& art)
{
    const auto strip = load (art, "toolbar.png");
    const auto amps = load (art, "ampicons.png");
    const auto settings = load (art, "settings_icon.png");
    const auto logo = load (art, "logo192.png");
    const auto small = load (art, "appiconsmall.png");
    juce::Image result (juce::Image::ARGB, 900, 420, true);
    juce::Graphics g (result);
    g.fillAll (juce::Colour (BrandColours::background));
    const juce::Colour iconTint (ThemeDefaults::iconColour);
    for (int i = 0; i < ToolBarIcons::count; ++i)
    {
        // The strip stacks 30-pixel cells downwards, so icon i starts at y = 30 * i.
        const auto cell = strip.getClippedImage ({ 0, i * 30, 30, 30 });
        // The tool bar draws a 30-pixel icon into 20 pixels at 100 % and 30 at 150 %.
        drawTinted (g, cell, { 10.0f + 40.0f * (float) i, 10.0f, 20.0f, 20.0f }, iconTint, true);
        drawTinted (g, cell, { 10.0f + 40.0f * (float) i, 40.0f, 30.0f, 30.0f }, iconTint, true);
        // Untinted, to show the cell's own pixels. At 1.8 times the size a cell is 54 pixels wide,
        // which leaves a 2-pixel gap at the 56-pixel step.
        g.drawImage (cell, { 10.0f + 56.0f * (float) i, 80.0f, 30.0f * 1.8f, 30.0f * 1.8f },
                     juce::RectanglePlacement::stretchToFit, false);
    }
    const juce::Colour grey (ThemeDefaults::secondaryTextColour);
    // Icon widgets at 2/3 of the panel's pixels (the panel's extra transform) and at 1:1.
    drawTinted (g, amps, { 10.0f, 150.0f, 68.0f * 2 / 3, 100.0f * 2 / 3 }, grey, false);
    drawTinted (g, amps, { 70.0f, 150.0f, 68.0f, 100.0f }, grey, false);
    drawTinted (g, settings, { 150.0f, 150.0f, 32.0f, 32.0f }, grey, false);
    drawTinted (g, settings, { 190.0f, 150.0f, 48.0f, 48.0f }, juce::Colour (BrandColours::amber), false);
    // White is the tint here, so the logo too is drawn from its alpha alone.
    drawTinted (g, logo, { 250.0f, 150.0f, 96.0f, 25.0f }, juce::Colours::white, false);
    drawTinted (g, logo, { 250.0f, 190.0f, 192.0f, 50.0f }, juce::Colours::white, false);

    // The vector icon is read straight from its file, not through load(), so a missing or
    // unreadable one is left out without a message.
    const auto svg = juce::Drawable::createFromImageFile (art.getChildFile ("appiconlarge.svg"));
    if (svg != nullptr)
    {
        svg->drawWithin (g, { 460.0f, 150.0f, 128.0f, 128.0f }, juce::RectanglePlacement::centred, 1.0f);
        svg->drawWithin (g, { 600.0f, 150.0f, 24.0f, 24.0f }, juce::RectanglePlacement::centred, 1.0f);
    }
    // The bitmap icon once at its own size and once enlarged to 96 pixels, beside the vector
    // version for comparison.
    g.drawImageAt (small, 640, 150);
    g.drawImage (small, { 690.0f, 150.0f, 96.0f, 96.0f }, juce::RectanglePlacement::stretchToFit, false);
    return result;
}

/** What the widgets show at 100 %, each pixel blown up so single pixels can be judged. */
juce::Image iconsZoomed (const juce::File& art)
{
    const auto strip = load (art, "toolbar.png");
    const auto amps = load (art, "ampicons.png");
    const auto settings = load (art, "settings_icon.png");
    const auto logo = load (art, "logo192.png");
    const auto appIcon = load (art, "appiconsmall.png");
    // Everything is first drawn at real size on this sheet, then enlarged as a whole, so the
    // blow-up shows the pixels that the resampling at real size produced.
    juce::Image small (juce::Image::ARGB, 490, 130, true);
    {
        // This context lives only inside the block, so drawing into the sheet has ended before the
        // sheet is used as a source below.
        juce::Graphics g (small);
        g.fillAll (juce::Colour (BrandColours::background));
        const juce::Colour iconTint (ThemeDefaults::iconColour);
        for (int i = 0; i < ToolBarIcons::count; ++i)
            drawTinted (g, strip.getClippedImage ({ 0, i * 30, 30, 30 }), { 1.0f + 22.0f * (float) i, 1.0f, 20.0f, 20.0f },
                        iconTint, true);
        const juce::Colour grey (ThemeDefaults::secondaryTextColour);
        // Two thirds of 100 pixels from y = 24 ends just under 91, which keeps clear of the second
        // row of tool bar icons at 96.
        drawTinted (g, amps, { 2.0f, 24.0f, 68.0f * 2 / 3, 100.0f * 2 / 3 }, grey, false);
        drawTinted (g, settings, { 60.0f, 24.0f, 32.0f, 32.0f }, grey, false);
        // The About window shows the logo at half size, the title bar the icon at 24.
        drawTinted (g, logo, { 100.0f, 24.0f, 96.0f, 25.0f }, juce::Colours::white, false);
        g.drawImageAt (appIcon, 210, 24);
        g.drawImage (appIcon, { 250.0f, 24.0f, 24.0f, 24.0f }, juce::RectanglePlacement::stretchToFit, false);
        // The strip at its own size, as the tool bar shows it at 150 %.
        for (int i = 0; i < ToolBarIcons::count; ++i)
            drawTinted (g, strip.getClippedImage ({ 0, i * 30, 30, 30 }), { 1.0f + 32.0f * (float) i, 96.0f, 30.0f, 30.0f },
                        iconTint, true);
    }
    juce::Image big (juce::Image::ARGB, small.getWidth() * 3, small.getHeight() * 3, true);
    juce::Graphics g (big);
    // Low quality picks the nearest pixel instead of blending, so each pixel becomes a plain 3 x 3
    // block and the 490 x 130 sheet becomes 1470 x 390. Higher quality would blur the very pixels
    // to be judged.
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.drawImageTransformed (small, juce::AffineTransform::scale (3.0f));
    return big;
}

juce::Image knobFrames (const juce::File& art)
{
    const auto knob = load (art, "knob128.png");
    const auto toggle = load (art, "switch.png");
    juce::Image result (juce::Image::ARGB, 1100, 400, true);
    juce::Graphics g (result);
    g.fillAll (juce::Colour (BrandColours::faceplate));
    // Neighbouring frames at both ends (0 and 1, 126 and 127) show how small a single step is; the
    // others sample the range between.
    const int frames[] = { 0, 1, 32, 64, 96, 126, 127 };
    for (int i = 0; i < 7; ++i)
        g.drawImage (knob, 10 + 140 * i, 10, 128, 128, 0, frames[i] * 128, 128, 128);
    // Frame 40 at twice its size, for a look at the detail.
    g.drawImage (knob, 10, 150, 256, 256, 0, 40 * 128, 128, 128);
    g.drawImage (toggle, 300, 150, 128, 128, 0, 0, 64, 64);
    g.drawImage (toggle, 440, 150, 128, 128, 0, 64, 64, 64);
    // Both switch cells in one piece at their own size, after each has been shown doubled.
    g.drawImage (toggle, 600, 150, 64, 128, 0, 0, 64, 128);
    return result;
}
} // namespace

int main (int argc, char** argv)
{
    // Exactly two arguments are required; otherwise nothing is written and the exit code is 2.
    if (argc != 3)
    {
        std::cerr << "usage: ArtPreview <art folder> <output folder>\n";
        return 2;
    }
    // Relative paths are resolved against the working directory, while an absolute argument is
    // used as it is.
    const juce::File art (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    const juce::File out (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]));
    // Has to come before the first save, because opening an output stream doesn't create missing
    // folders.
    out.createDirectory();
    // The panel is composed once, and the reduced and enlarged views are made from that same
    // image, so they differ from it only by cropping and scaling.
    const auto full = panel (art);
    save (out, "panel.png", full);
    save (out, "panel_two_thirds.png", scaled (full, 2.0f / 3.0f));
    save (out, "panel_detail.png", scaled (full.getClippedImage ({ 40, 20, 520, 220 }), 2.0f));
    save (out, "panel_corner.png", scaled (full.getClippedImage ({ 0, 240, 330, 260 }), 2.0f));
    save (out, "icons.png", icons (art));
    save (out, "knobs.png", knobFrames (art));
    save (out, "icons_zoomed.png", iconsZoomed (art));
    return 0;
}
