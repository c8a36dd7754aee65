/*
 * Paints small white silhouettes on transparent images: the tool-bar strip, the amplifier head
 * with its cabinet, and the settings folder with its gear. A drawing function fills shapes on an
 * ArtCanvas in the coordinates of the finished cell and cuts gaps and holes with canvas.erase. The
 * order of fills and erases therefore decides the picture, and the ink colour is set again before
 * painting goes on after an erase. The functions that return an image then downsample each canvas,
 * and where several cells share one image they paste them in below one another.
 */
#include "IconArt.h"

#include "ArtCanvas.h"

#include <cmath>
#include <functional>

namespace VandrelArt
{
namespace
{
// Passed to each ArtCanvas in this file. The coordinates below stay in finished pixels, so
// changing it needs no change to the shapes.
constexpr int oversampling = 4;
const juce::Colour ink = juce::Colours::white;

juce::PathStrokeType roundStroke (float width)
{
    return juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
}

juce::PathStrokeType squareStroke (float width)
{
    return juce::PathStrokeType (width, juce::PathStrokeType::mitered, juce::PathStrokeType::square);
}

// Builds a gear around c with its first tooth at twelve o'clock and the others following
// clockwise; outer, inner and hole are all radii. With 8 teeth a step is 45 degrees, so tooth 0
// leaves the root at -13.5 degrees, is flat between -7.65 and 7.65, and is back at the root at
// 13.5.
juce::Path gearPath (juce::Point<float> c, float outer, float inner, int teeth, float hole)
{
    juce::Path gear;
    const float step = juce::MathConstants<float>::twoPi / (float) teeth;
    for (int i = 0; i < teeth; ++i)
    {
        const float a = step * (float) i;
        // Each tooth: a flat top a little narrower than its root.
        const float pts[4][2] = { { a - step * 0.30f, inner }, { a - step * 0.17f, outer },
                                  { a + step * 0.17f, outer }, { a + step * 0.30f, inner } };
        for (int k = 0; k < 4; ++k)
        {
            // Sine for x and minus cosine for y put angle 0 at the top, because y grows downwards.
            const juce::Point<float> p (c.x + pts[k][1] * std::sin (pts[k][0]), c.y - pts[k][1] * std::cos (pts[k][0]));
            // Only the very first corner opens the outline. The other teeth continue it, so the
            // gear is one closed shape.
            if (i == 0 && k == 0)
                gear.startNewSubPath (p);
            else
                gear.lineTo (p);
        }
        // The far end of the gap after this tooth, joined by a straight line. For 8 teeth, tooth 0
        // gives 31.5 degrees, which is where tooth 1 begins (45 - 13.5); after the last tooth it
        // meets the starting point.
        const float a2 = a + step * 0.70f;
        gear.lineTo (c.x + inner * std::sin (a2), c.y - inner * std::cos (a2));
    }
    gear.closeSubPath();
    gear.addEllipse (c.x - hole, c.y - hole, hole * 2, hole * 2);
    // Even-odd filling turns the ellipse inside the outline into a hole, whichever way the two run
    // round.
    gear.setUsingNonZeroWinding (false);
    return gear;
}

// --- tool-bar icons, each in a 30 x 30 cell ---------------------------------

void iconPrevious (ArtCanvas& canvas)
{
    auto& g = canvas.graphics();
    juce::Path p;
    p.addTriangle (20.0f, 6.0f, 20.0f, 24.0f, 8.0f, 15.0f);
    g.setColour (ink);
    g.fillPath (p);
    // The stroke rounds the corners and adds 1 pixel all round, so the triangle covers x 7 to 21
    // instead of 8 to 20.
    g.strokePath (p, roundStroke (2.0f));
}

void iconNext (ArtCanvas& canvas)
{
    auto& g = canvas.graphics();
    juce::Path p;
    // The mirror image of the previous icon about x = 15: its 20 and 8 become 10 and 22.
    p.addTriangle (10.0f, 6.0f, 10.0f, 24.0f, 22.0f, 15.0f);
    g.setColour (ink);
    g.fillPath (p);
    g.strokePath (p, roundStroke (2.0f));
}

juce::Path floppy()
{
    juce::Path body;
    body.startNewSubPath (5.0f, 5.0f);
    body.lineTo (21.0f, 5.0f);
    body.lineTo (25.0f, 9.0f);
    body.lineTo (25.0f, 25.0f);
    body.lineTo (5.0f, 25.0f);
    body.closeSubPath();
    return body;
}

void drawFloppy (ArtCanvas& canvas)
{
    auto& g = canvas.graphics();
    g.setColour (ink);
    g.fillPath (floppy());
    juce::Path shutter, label;
    // Both cut-outs reach the edge of the body, the shutter at y = 5 and the label at y = 25, so
    // they are open notches and not closed windows.
    shutter.addRectangle (10.0f, 5.0f, 9.0f, 6.0f);
    label.addRectangle (9.0f, 15.0f, 12.0f, 10.0f);
    canvas.erase (shutter);
    canvas.erase (label);
    g.setColour (ink);
    // The shutter's slide and the two text lines lie inside the cut-outs, so they can only be
    // painted after the erases.
    g.fillRect (16.0f, 6.0f, 2.0f, 4.0f);
    g.fillRect (11.0f, 18.0f, 8.0f, 1.5f);
    g.fillRect (11.0f, 21.0f, 8.0f, 1.5f);
}

void iconSave (ArtCanvas& canvas)
{
    drawFloppy (canvas);
}

void iconSaveAs (ArtCanvas& canvas)
{
    auto& g = canvas.graphics();
    drawFloppy (canvas);
    // A pencil across the lower right corner, with a gap around it.
    juce::Path pencil;
    pencil.startNewSubPath (27.5f, 14.0f);
    pencil.lineTo (16.5f, 25.0f);
    juce::Path outline, body;
    // Both strokes follow the same line: 8 wide is erased, then 4 wide is filled, which leaves a
    // gap of 2 pixels on each side of the pencil. The erase has to come first or it would remove
    // the pencil too.
    roundStroke (8.0f).createStrokedPath (outline, pencil);
    canvas.erase (outline);
    roundStroke (4.0f).createStrokedPath (body, pencil);
    g.setColour (ink);
    g.fillPath (body);
}

void iconDelete (ArtCanvas& canvas)
{
    auto& g = canvas.graphics();
    g.setColour (ink);
    // Lid with its handle.
    g.fillRoundedRectangle (6.0f, 7.0f, 18.0f, 3.0f, 1.0f);
    g.fillRect (12.0f, 4.0f, 6.0f, 3.0f);
    // The can, tapering a little, with three slots.
    juce::Path can;
    can.addQuadrilateral (8.0f, 11.5f, 22.0f, 11.5f, 21.0f, 26.0f, 9.0f, 26.0f);
    g.fillPath (can);
    // The slots are 2.75 apart and 1.5 wide. The middle one spans 14.25 to 15.75, centred on the
    // can's axis at x = 15.
    for (float x : { 11.5f, 14.25f, 17.0f })
    {
        juce::Path slot;
        slot.addRoundedRectangle (x, 14.0f, 1.5f, 9.5f, 0.75f);
        canvas.erase (slot);
    }
}

void iconLetter (ArtCanvas& canvas, const ArtFonts& fonts, const juce::String& letter)
{
    auto& g = canvas.graphics();
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (fonts.bold (30.0f), letter, 0.0f, 0.0f);
    juce::Path path;
    glyphs.createPath (path);
    // Scale the glyph to a fixed cap height, centred in the cell.
    const auto box = path.getBounds();
    // The font size above does not affect the result: an outline 24 high is scaled by 0.75 to 18.
    // The letter must have a visible outline, since a blank has no height to divide by.
    const float scale = 18.0f / box.getHeight();
    // The glyph's centre is moved to the origin first, because the scaling works about the origin;
    // only then does it go to the middle of the cell.
    path.applyTransform (juce::AffineTransform::translation (-box.getCentreX(), -box.getCentreY())
                             .scaled (scale)
                             .translated (15.0f, 15.0f));
    g.setColour (ink);
    g.fillPath (path);
}

void drawArrow (ArtCanvas& canvas, bool right)
{
    auto& g = canvas.graphics();
    juce::Path p;
    p.startNewSubPath (5.0f, 15.0f);
    p.lineTo (21.0f, 15.0f);
    juce::Path head;
    head.addTriangle (19.0f, 8.0f, 19.0f, 22.0f, 27.0f, 15.0f);
    g.setColour (ink);
    // The arrow is laid out pointing right. For the left one x becomes 30 - x, so the tip moves
    // from 27 to 3 and stays inside the cell.
    const auto flip = right ? juce::AffineTransform() : juce::AffineTransform::scale (-1.0f, 1.0f).translated (30.0f, 0.0f);
    juce::Path shaft;
    // The square cap lengthens the shaft by half its width: it starts at x = 3, and at the other
    // end it runs to 23, under the head that begins at 19.
    squareStroke (4.0f).createStrokedPath (shaft, p);
    shaft.applyTransform (flip);
    head.applyTransform (flip);
    g.fillPath (shaft);
    g.fillPath (head);
    g.strokePath (head, roundStroke (1.5f));
}

void iconMenu (ArtCanvas& canvas)
{
    auto& g = canvas.graphics();
    g.setColour (ink);
    // Whole-pixel bars, so they stay sharp at the strip's own size.
    for (float y : { 7.0f, 13.0f, 19.0f })
        g.fillRoundedRectangle (5.0f, y, 20.0f, 3.0f, 1.0f);
}
} // namespace

juce::Image drawToolBarStrip (const ArtFonts& fonts)
{
    // Built by index, so each icon lands in the cell the tool bar shows it from.
    std::function<void (ArtCanvas&)> icons[toolBarIconCount];
    icons[ToolBarIcons::previous] = iconPrevious;
    icons[ToolBarIcons::next] = iconNext;
    icons[ToolBarIcons::save] = iconSave;
    icons[ToolBarIcons::saveAs] = iconSaveAs;
    icons[ToolBarIcons::remove] = iconDelete;
    // The lambdas hold fonts by reference, which is enough because they are called before this
    // function returns.
    icons[ToolBarIcons::slotA] = [&fonts] (ArtCanvas& c) { iconLetter (c, fonts, "A"); };
    icons[ToolBarIcons::slotB] = [&fonts] (ArtCanvas& c) { iconLetter (c, fonts, "B"); };
    icons[ToolBarIcons::copyAToB] = [] (ArtCanvas& c) { drawArrow (c, true); };
    icons[ToolBarIcons::copyBToA] = [] (ArtCanvas& c) { drawArrow (c, false); };
    icons[ToolBarIcons::menu] = iconMenu;

    // The image starts out cleared, and the software type keeps its pixels in JUCE's own memory
    // and not in a platform image.
    juce::Image strip (juce::Image::ARGB, toolBarIconSize, toolBarIconSize * toolBarIconCount, true,
                       juce::SoftwareImageType());
    for (int i = 0; i < toolBarIconCount; ++i)
    {
        // An index without a drawing function keeps its place as a transparent cell, so the icons
        // after it do not move up.
        if (icons[i] == nullptr)
            continue;
        ArtCanvas cell (toolBarIconSize, toolBarIconSize, oversampling);
        icons[i] (cell);
        paste (strip, cell.downsampled(), 0, i * toolBarIconSize);
    }
    return strip;
}

// --- amplifier head and cabinet ----------------------------------------------

namespace
{
void drawAmpHead (ArtCanvas& canvas)
{
    auto& g = canvas.graphics();
    g.setColour (ink);
    // Carrying handle on top.
    juce::Path handle;
    // The handle reaches down to y = 12 and the box begins at 11, so the two join without a seam.
    handle.addRoundedRectangle (22.0f, 3.0f, 24.0f, 9.0f, 3.5f);
    g.fillPath (handle);
    juce::Path handleHole;
    handleHole.addRoundedRectangle (26.0f, 6.0f, 16.0f, 3.0f, 1.5f);
    canvas.erase (handleHole);

    // The box, drawn as a thick frame.
    g.setColour (ink);
    g.fillRoundedRectangle (4.0f, 11.0f, 60.0f, 35.0f, 4.0f);
    juce::Path inside;
    // Inset by 4 on every side, which leaves a frame 4 pixels thick.
    inside.addRoundedRectangle (8.0f, 15.0f, 52.0f, 27.0f, 2.0f);
    canvas.erase (inside);

    // Grille above: three bold slats; control strip below with five knobs.
    g.setColour (ink);
    for (float y : { 18.0f, 23.0f })
        g.fillRect (11.0f, y, 46.0f, 2.5f);
    g.fillRect (8.0f, 28.5f, 52.0f, 2.0f);
    for (int i = 0; i < 5; ++i)
        g.fillEllipse (13.0f + 9.5f * (float) i, 33.0f, 5.5f, 5.5f);
}

void drawCabinet (ArtCanvas& canvas)
{
    auto& g = canvas.graphics();
    g.setColour (ink);
    g.fillRoundedRectangle (6.0f, 3.0f, 56.0f, 44.0f, 4.0f);
    juce::Path front;
    // As on the head, an inset of 4 leaves the frame.
    front.addRoundedRectangle (10.0f, 7.0f, 48.0f, 36.0f, 2.0f);
    canvas.erase (front);
    // Two speakers, each a cone with its dust cap.
    for (float cx : { 22.0f, 46.0f })
    {
        const float cy = 25.0f;
        g.setColour (ink);
        // The stroke is centred on radius 9.5, so a cone reaches out to 11. The two span x 11 to
        // 33 and 35 to 57, 1 pixel from the frame and 2 from each other.
        g.drawEllipse (cx - 9.5f, cy - 9.5f, 19.0f, 19.0f, 3.0f);
        g.fillEllipse (cx - 3.5f, cy - 3.5f, 7.0f, 7.0f);
    }
}
} // namespace

juce::Image drawAmpIcons()
{
    constexpr int w = 68, h = 50;
    juce::Image icons (juce::Image::ARGB, w, h * 2, true, juce::SoftwareImageType());
    // Separate canvases, so an erase in one picture cannot touch the other.
    ArtCanvas head (w, h, oversampling), cabinet (w, h, oversampling);
    drawAmpHead (head);
    drawCabinet (cabinet);
    paste (icons, head.downsampled(), 0, 0);
    paste (icons, cabinet.downsampled(), 0, h);
    return icons;
}

juce::Image drawSettingsIcon()
{
    ArtCanvas canvas (48, 48, oversampling);
    auto& g = canvas.graphics();
    // Folder: tab on the upper left, body below.
    juce::Path folder;
    folder.startNewSubPath (5.0f, 11.0f);
    folder.lineTo (17.0f, 11.0f);
    folder.lineTo (21.0f, 15.0f);
    folder.lineTo (41.0f, 15.0f);
    folder.lineTo (41.0f, 38.0f);
    folder.lineTo (5.0f, 38.0f);
    folder.closeSubPath();
    g.setColour (ink);
    g.fillPath (folder);
    juce::Path tabLine;
    tabLine.addRectangle (7.0f, 18.0f, 32.0f, 2.0f);
    canvas.erase (tabLine);

    // Gear over the lower right corner, with a clear ring around it.
    const juce::Point<float> c (34.0f, 34.0f);
    juce::Path clearance;
    // Radius 13.5 against the gear's 11 leaves a ring of 2.5 pixels. The erase must come before
    // the gear is filled.
    clearance.addEllipse (c.x - 13.5f, c.y - 13.5f, 27.0f, 27.0f);
    canvas.erase (clearance);
    g.setColour (ink);
    g.fillPath (gearPath (c, 11.0f, 8.0f, 8, 3.5f));
    return canvas.downsampled();
}

} // namespace VandrelArt
