#pragma once

#include "ui/PopupBubbleHandler.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace vandrel::test
{
/** A mouse event as the framework would deliver it to `component`, at `position`
    (local), for a press that began at `downPosition`. */
inline juce::MouseEvent syntheticMouseEvent (juce::Component& component, juce::Point<float> position,
                                             juce::Point<float> downPosition, bool dragged = false,
                                             juce::ModifierKeys modifiers = juce::ModifierKeys::leftButtonModifier)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(),
             position,
             modifiers,
             juce::MouseInputSource::defaultPressure,
             juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation,
             juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY,
             &component,
             &component,
             now,
             downPosition,
             now,
             1,
             dragged };
}

inline juce::MouseEvent syntheticMouseEvent (juce::Component& component, juce::Point<float> position)
{
    return syntheticMouseEvent (component, position, position);
}

/** A hand-driven clock for the bubbles' reshow delay. */
struct ManualClock
{
    double nowMs = 1000.0;
    OrbekUI::PopupBubbleHandler::Clock function()
    {
        return [this] { return nowMs; };
    }
};

/** Paints a component into an ARGB image of its size at a scale. */
inline juce::Image paintToImage (juce::Component& component, float scale = 1.0f)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt (component.getWidth() * scale),
                       juce::roundToInt (component.getHeight() * scale), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    component.paintEntireComponent (g, true);
    return image;
}

/** A vertical strip of `frames` square frames of side `side`, frame i filled
    with colourForFrame (i), so a painted pixel tells which frame was drawn. */
inline juce::Colour colourForFrame (int frame)
{
    return juce::Colour (static_cast<juce::uint8> (frame), static_cast<juce::uint8> (255 - frame), 0x40);
}

inline juce::Image codedStrip (int side, int frames, int frameHeight = -1)
{
    if (frameHeight < 0)
        frameHeight = side;
    juce::Image strip (juce::Image::ARGB, side, frameHeight * frames, true);
    juce::Graphics g (strip);
    for (int i = 0; i < frames; ++i)
    {
        g.setColour (colourForFrame (i));
        g.fillRect (0, i * frameHeight, side, frameHeight);
    }
    return strip;
}
} // namespace vandrel::test
