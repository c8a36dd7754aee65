/*
 * Computes window and notification rectangles from plain numbers, holding no state. A stored
 * position goes through keptWithin(), while a centred one is returned unclamped.
 */
#include "standalone/StandaloneLayout.h"

namespace StandaloneLayout
{
namespace
{
constexpr float notificationHeight = 30.0f;
}

juce::Rectangle<int> windowBounds (int storedX, int storedY, juce::Point<int> size,
                                   juce::Rectangle<int> storedDisplayArea, juce::Rectangle<int> mainDisplayArea)
{
    const int width = size.x;
    const int height = size.y;

    if (storedX != unsetCoordinate && storedY != unsetCoordinate)
        return keptWithin ({ storedX, storedY, width, height }, storedDisplayArea);

    const auto& area = mainDisplayArea;
    // On a 1920 by 1080 area at the origin, an 800 by 600 window lands at 560, 240.
    return { area.getX() + area.getWidth() / 2 - width / 2, area.getY() + area.getHeight() / 2 - height / 2,
             width, height };
}

juce::Rectangle<int> keptWithin (juce::Rectangle<int> window, juce::Rectangle<int> area)
{
    // The inner jmax keeps the upper limit from falling below the lower one when the window is
    // wider than the area.
    const int x = juce::jlimit (area.getX(), juce::jmax (area.getX(), area.getRight() - window.getWidth()), window.getX());
    const int y = juce::jlimit (area.getY(), juce::jmax (area.getY(), area.getBottom() - window.getHeight()), window.getY());
    return window.withPosition (x, y);
}

juce::Rectangle<int> notificationBounds (juce::Rectangle<int> content, float editorScale, int toolBarHeight)
{
    // Scale 1.5 and a tool bar of 40 give top 60 and height 45; content shorter than that leaves
    // height 0.
    const int top = juce::jmin (content.getHeight(), static_cast<int> (static_cast<float> (toolBarHeight) * editorScale));
    const int height = juce::jmin (content.getHeight() - top, static_cast<int> (editorScale * notificationHeight));
    return { content.getX(), content.getY() + top, content.getWidth(), height };
}
} // namespace StandaloneLayout
