// The images and fonts the build draws and embeds: each decodes at the size
// its widget lays out by, and the film strips follow the frame conventions the
// knob and switch drawing rely on.
#include <BinaryData.h>

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>

namespace
{
juce::Image decode (const char* data, int size)
{
    return juce::ImageFileFormat::loadFrom (data, (size_t) size).convertedToFormat (juce::Image::ARGB);
}

struct Resource
{
    const char* name;
    const char* data;
    int size;
    int width, height;
};

const Resource images[] = {
    { "knob128_png", BinaryData::knob128_png, BinaryData::knob128_pngSize, 128, 16384 },
    { "switch_png", BinaryData::switch_png, BinaryData::switch_pngSize, 64, 128 },
    { "toolbar_png", BinaryData::toolbar_png, BinaryData::toolbar_pngSize, 30, 450 },
    { "logo192_png", BinaryData::logo192_png, BinaryData::logo192_pngSize, 192, 50 },
    { "ampicons_png", BinaryData::ampicons_png, BinaryData::ampicons_pngSize, 68, 100 },
    { "settings_icon_png", BinaryData::settings_icon_png, BinaryData::settings_icon_pngSize, 48, 48 },
    { "background_jpg", BinaryData::background_jpg, BinaryData::background_jpgSize, 1200, 504 },
    { "appiconsmall_png", BinaryData::appiconsmall_png, BinaryData::appiconsmall_pngSize, 32, 32 },
};

/** Share of the area's pixels that are at least half opaque. */
double coverage (const juce::Image& image, juce::Rectangle<int> area)
{
    int covered = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            covered += image.getPixelAt (x, y).getAlpha() >= 128 ? 1 : 0;
    return covered / (double) (area.getWidth() * area.getHeight());
}

bool samePixels (const juce::Image& image, juce::Rectangle<int> a, juce::Rectangle<int> b)
{
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (image.getPixelAt (a.getX() + x, a.getY() + y) != image.getPixelAt (b.getX() + x, b.getY() + y))
                return false;
    return true;
}

/** Centroid of the pixels bright enough to be the pointer or the chrome, in the frame's coordinates. */
juce::Point<double> brightCentroid (const juce::Image& image, juce::Rectangle<int> frame, float minBrightness)
{
    double sx = 0, sy = 0;
    int n = 0;
    for (int y = 0; y < frame.getHeight(); ++y)
        for (int x = 0; x < frame.getWidth(); ++x)
        {
            const auto c = image.getPixelAt (frame.getX() + x, frame.getY() + y);
            if (c.getAlpha() > 200 && c.getBrightness() >= minBrightness)
            {
                sx += x + 0.5;
                sy += y + 0.5;
                ++n;
            }
        }
    return n == 0 ? juce::Point<double> (-1.0, -1.0) : juce::Point<double> (sx / n, sy / n);
}

constexpr double pi = juce::MathConstants<double>::pi;

/** The angle a knob frame shows over the slider's default rotary arc (1.2 pi to 2.8 pi). */
double expectedKnobAngle (int frame)
{
    return pi * 1.2 + pi * 1.6 * frame / 127.0;
}
} // namespace

TEST (EmbeddedArt, EveryImageDecodesAtItsLayoutSize)
{
    for (const auto& r : images)
    {
        SCOPED_TRACE (r.name);
        const auto image = decode (r.data, r.size);
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), r.width);
        EXPECT_EQ (image.getHeight(), r.height);
        // Found by name too, as the product looks some of them up.
        int size = 0;
        EXPECT_EQ (BinaryData::getNamedResource (r.name, size), r.data);
    }
}

TEST (EmbeddedArt, KnobPointerFollowsTheRotaryArc)
{
    const auto strip = decode (BinaryData::knob128_png, BinaryData::knob128_pngSize);
    ASSERT_EQ (strip.getHeight(), 128 * 128);

    for (int frame : { 0, 1, 32, 64, 100, 126, 127 })
    {
        SCOPED_TRACE (frame);
        const auto c = brightCentroid (strip, { 0, frame * 128, 128, 128 }, 0.8f);
        ASSERT_GE (c.x, 0.0) << "no pointer found";
        // Clockwise from twelve o'clock, as the slider measures it.
        double angle = std::atan2 (c.x - 64.0, 64.0 - c.y);
        const double expected = expectedKnobAngle (frame);
        while (angle < expected - pi)
            angle += 2 * pi;
        while (angle > expected + pi)
            angle -= 2 * pi;
        EXPECT_NEAR (angle, expected, 2.5 * pi / 180.0);
    }
}

TEST (EmbeddedArt, KnobFramesDifferOnlyWhereThePointerTurns)
{
    const auto strip = decode (BinaryData::knob128_png, BinaryData::knob128_pngSize);
    const juce::Rectangle<int> first (0, 0, 128, 128);
    // The cap, its shadow and its light stay put: frames differ only inside
    // the circle the pointer sweeps, and every frame differs from the last.
    for (int frame = 1; frame < 128; ++frame)
    {
        SCOPED_TRACE (frame);
        const juce::Rectangle<int> current (0, frame * 128, 128, 128);
        EXPECT_FALSE (samePixels (strip, current, current.translated (0, -128)));
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x)
            {
                if (strip.getPixelAt (x, y) == strip.getPixelAt (x, frame * 128 + y))
                    continue;
                const double r = std::hypot (x + 0.5 - 64.0, y + 0.5 - 64.0);
                ASSERT_LT (r, 44.0) << "pixel " << x << ", " << y << " changed";
            }
    }
    EXPECT_FALSE (samePixels (strip, first, first.translated (0, 127 * 128)));
}

TEST (EmbeddedArt, SwitchShowsLeverDownWhenOffAndUpWhenOn)
{
    const auto strip = decode (BinaryData::switch_png, BinaryData::switch_pngSize);
    const juce::Rectangle<int> off (0, 0, 64, 64), on (0, 64, 64, 64);
    EXPECT_FALSE (samePixels (strip, off, on));
    // The lever is the brightest chrome: its weight lies below the pivot when
    // off and above it when on.
    const auto offLever = brightCentroid (strip, off, 0.85f);
    const auto onLever = brightCentroid (strip, on, 0.85f);
    ASSERT_GE (offLever.y, 0.0);
    ASSERT_GE (onLever.y, 0.0);
    EXPECT_GT (offLever.y, 34.0);
    EXPECT_LT (onLever.y, 30.0);
    // Both frames leave the corners clear for the panel behind them.
    for (const auto& frame : { off, on })
        EXPECT_EQ (strip.getPixelAt (frame.getX(), frame.getY()).getAlpha(), 0);
}

TEST (EmbeddedArt, ToolBarIconsAtTheUsedIndicesAreDistinctSilhouettes)
{
    const auto strip = decode (BinaryData::toolbar_png, BinaryData::toolbar_pngSize);
    const int used[] = { 3, 4, 5, 6, 7, 10, 11, 12, 13, 14 };
    for (int index : used)
    {
        SCOPED_TRACE (index);
        const juce::Rectangle<int> cell (0, index * 30, 30, 30);
        const double share = coverage (strip, cell);
        EXPECT_GT (share, 0.08);
        EXPECT_LT (share, 0.75);
        for (int other : used)
            if (other != index)
            {
                EXPECT_FALSE (samePixels (strip, cell, { 0, other * 30, 30, 30 })) << "same as " << other;
            }
    }
}

TEST (EmbeddedArt, CopyArrowsPointOppositeWays)
{
    const auto strip = decode (BinaryData::toolbar_png, BinaryData::toolbar_pngSize);
    const auto inkCentre = [&strip] (int index)
    {
        double sx = 0, sa = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 30; ++x)
            {
                const double a = strip.getPixelAt (x, index * 30 + y).getFloatAlpha();
                sx += a * (x + 0.5);
                sa += a;
            }
        return sx / sa;
    };
    // 12 copies A to B (arrow to the right), 13 B to A (to the left): the head is the heavy end.
    EXPECT_GT (inkCentre (12), 15.5);
    EXPECT_LT (inkCentre (13), 14.5);
}

TEST (EmbeddedArt, MasksHaveTheirShapesInBothHalves)
{
    const auto amps = decode (BinaryData::ampicons_png, BinaryData::ampicons_pngSize);
    EXPECT_GT (coverage (amps, { 0, 0, 68, 50 }), 0.15);
    EXPECT_GT (coverage (amps, { 0, 50, 68, 50 }), 0.15);
    const auto settings = decode (BinaryData::settings_icon_png, BinaryData::settings_icon_pngSize);
    EXPECT_GT (coverage (settings, settings.getBounds()), 0.2);
    const auto logo = decode (BinaryData::logo192_png, BinaryData::logo192_pngSize);
    EXPECT_GT (coverage (logo, { 0, 0, 48, 50 }), 0.15) << "emblem";
    EXPECT_GT (coverage (logo, { 48, 0, 144, 50 }), 0.08) << "word mark";
}

TEST (EmbeddedArt, ApplicationIconParsesAndDrawsAsTheProductDrawsIt)
{
    const auto xml = juce::parseXML (juce::String::fromUTF8 (BinaryData::appiconlarge_svg, BinaryData::appiconlarge_svgSize));
    ASSERT_NE (xml, nullptr);
    const auto drawable = juce::Drawable::createFromSVG (*xml);
    ASSERT_NE (drawable, nullptr);

    juce::Image icon (juce::Image::ARGB, 128, 128, true);
    {
        juce::Graphics g (icon);
        drawable->drawWithin (g, icon.getBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);
    }
    EXPECT_EQ (icon.getPixelAt (64, 64).getAlpha(), 255);
    EXPECT_EQ (icon.getPixelAt (0, 0).getAlpha(), 0) << "rounded tile";
    EXPECT_GT (coverage (icon, icon.getBounds()), 0.8);
}

TEST (EmbeddedArt, PanelCarriesItsPrintAtTheControlPositions)
{
    const auto panel = decode (BinaryData::background_jpg, BinaryData::background_jpgSize);
    const auto printIn = [&panel] (juce::Rectangle<int> area)
    {
        int bright = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                bright += panel.getPixelAt (x, y).getBrightness() > 0.7f ? 1 : 0;
        return bright;
    };
    // Names above the six knobs, ON above the three switches.
    for (int x : { 212, 410, 608, 740, 872, 1070 })
    {
        SCOPED_TRACE (x);
        EXPECT_GT (printIn ({ x - 25, 38, 50, 24 }), 40);
        // The knob itself lies on plain faceplate.
        EXPECT_EQ (printIn ({ x - 30, 106, 60, 60 }), 0);
    }
    for (int x : { 311, 509, 971 })
    {
        SCOPED_TRACE (x);
        EXPECT_GT (printIn ({ x - 14, 84, 28, 16 }), 20);
    }
}

TEST (EmbeddedArt, FontsAreCarlitoRegularAndBold)
{
    const struct
    {
        const char* data;
        int size;
        const char* style;
    } faces[] = { { BinaryData::CarlitoRegular_ttf, BinaryData::CarlitoRegular_ttfSize, "Regular" },
                  { BinaryData::CarlitoBold_ttf, BinaryData::CarlitoBold_ttfSize, "Bold" } };
    for (const auto& face : faces)
    {
        SCOPED_TRACE (face.style);
        const auto typeface = juce::Typeface::createSystemTypefaceFor (face.data, (size_t) face.size);
        ASSERT_NE (typeface, nullptr);
        EXPECT_EQ (typeface->getName(), "Carlito");
        EXPECT_EQ (typeface->getStyle(), face.style);
    }
}
