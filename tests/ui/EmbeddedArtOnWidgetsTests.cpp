// The embedded film strips on the widgets that show them: the knob keeps the
// rotary arc its strip is drawn for, and each end of its range and each switch
// state paints exactly the frame the art made for it.
#include "tests/ui/WidgetTestSupport.h"
#include "ui/RotaryKnobSlider.h"
#include "ui/ToggleSwitchButtonContainer.h"

#include <BinaryData.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace
{
using vandrel::test::paintToImage;

juce::Image decode (const char* data, int size)
{
    return juce::ImageFileFormat::loadFrom (data, (size_t) size).convertedToFormat (juce::Image::ARGB);
}

/** Largest difference of any channel between the painted image and a frame of the strip. */
int maxDifference (const juce::Image& painted, const juce::Image& strip, int frameY)
{
    int worst = 0;
    for (int y = 0; y < painted.getHeight(); ++y)
        for (int x = 0; x < painted.getWidth(); ++x)
        {
            const auto a = painted.getPixelAt (x, y);
            const auto b = strip.getPixelAt (x, frameY + y);
            worst = std::max ({ worst, std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                                std::abs (a.getBlue() - b.getBlue()), std::abs (a.getAlpha() - b.getAlpha()) });
        }
    return worst;
}
} // namespace

TEST (EmbeddedArtOnWidgets, KnobKeepsTheArcItsStripIsDrawnFor)
{
    OrbekUI::RotaryKnobSlider knob;
    const auto arc = knob.getRotaryParameters();
    EXPECT_FLOAT_EQ (arc.startAngleRadians, juce::MathConstants<float>::pi * 1.2f);
    EXPECT_FLOAT_EQ (arc.endAngleRadians, juce::MathConstants<float>::pi * 2.8f);
}

TEST (EmbeddedArtOnWidgets, KnobPaintsTheFirstAndLastFramesAtItsEnds)
{
    const auto strip = decode (BinaryData::knob128_png, BinaryData::knob128_pngSize);
    OrbekUI::RotaryKnobSlider knob;
    knob.setRange (-20.0, 20.0);
    knob.setKnobImage (strip);
    ASSERT_EQ (knob.getWidth(), 128);
    ASSERT_EQ (knob.getHeight(), 128);

    const struct
    {
        double value;
        int frame;
    } cases[] = { { -20.0, 0 }, { 0.0, 64 }, { 20.0, 127 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value);
        knob.setValue (c.value, juce::dontSendNotification);
        EXPECT_LE (maxDifference (paintToImage (knob), strip, c.frame * 128), 1);
    }
}

TEST (EmbeddedArtOnWidgets, SwitchPaintsOffAboveAndOnBelow)
{
    const auto strip = decode (BinaryData::switch_png, BinaryData::switch_pngSize);
    OrbekUI::ToggleSwitchButtonContainer container;
    // As the main panel sets it: two frames, frame 0 while pressed, frame 1 when on.
    container.setSwitchImage (strip, 2, 0, 1);
    ASSERT_EQ (container.getWidth(), 64);
    ASSERT_EQ (container.getHeight(), 64);

    auto& button = container.getButton();
    button.setToggleState (false, juce::dontSendNotification);
    EXPECT_LE (maxDifference (paintToImage (container), strip, 0), 1);
    button.setToggleState (true, juce::dontSendNotification);
    EXPECT_LE (maxDifference (paintToImage (container), strip, 64), 1);
}
