/*
 * Draws a two-frame picture whose upper frame is the base and whose lower frame fades in with the
 * level.
 */
#include "ui/SimpleLed.h"

namespace OrbekUI
{
void SimpleLed::setImage (const juce::Image& image)
{
    ledImage = image;
    frameWidth = image.getWidth();
    // A 20 x 40 image gives two 20 x 20 frames.
    frameHeight = image.getHeight() / 2;
}

void SimpleLed::setLevel (float newLevel)
{
    // jlimit lets NaN through, which would then reach the opacity.
    level = newLevel > 0.0f ? juce::jmin (newLevel, 1.0f) : 0.0f;
    repaint();
}

void SimpleLed::paint (juce::Graphics& g)
{
    g.drawImage (ledImage, 0, 0, getWidth(), getHeight(), 0, 0, frameWidth, frameHeight, false);
    if (level > 0.0f)
    {
        // Set after the base frame is drawn, so that one stays fully opaque.
        g.setOpacity (level);
        g.drawImage (ledImage, 0, 0, getWidth(), getHeight(), 0, frameHeight, frameWidth, frameHeight, false);
    }
}
} // namespace OrbekUI
