/*
 * Draws one icon of a strip as a tinted silhouette over a shadow. The setters store the strip, the
 * index and the active flag and ask for a repaint; painting then combines these with the hover and
 * press flags passed in and with the shared theme, read afresh each time.
 */
#include "ui/ToolBarButton.h"

#include "ui/UiTheme.h"

namespace OrbekUI
{
namespace
{
constexpr float shadowOpacity = 0.6f;
constexpr float disabledOpacity = 0.3f;
} // namespace

ToolBarButton::ToolBarButton()
    : juce::Button ({})
{
}

void ToolBarButton::setIconStrip (const juce::Image& strip)
{
    iconStrip = strip;
    repaint();
}

void ToolBarButton::setIconIndex (int index)
{
    // An unchanged index returns early, so repeated calls cost no repaint.
    if (index == iconIndex)
        return;
    iconIndex = index;
    repaint();
}

void ToolBarButton::setActive (bool shouldBeActive)
{
    if (shouldBeActive == active)
        return;
    active = shouldBeActive;
    repaint();
}

juce::Colour ToolBarButton::getFaceColour (bool highlighted, bool down) const
{
    const auto& theme = UiTheme::get();
    // The order of the tests sets the priority: disabled, pressed, hovered, active, normal. An
    // active button under the mouse therefore shows the hover colour.
    if (! isEnabled())
        return theme.iconColour.withAlpha (disabledOpacity);
    if (down)
        return theme.iconPressedColour;
    if (highlighted)
        return theme.iconHoverColour;
    if (active)
        return theme.iconActiveColour;
    return theme.iconColour;
}

void ToolBarButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    if (! iconStrip.isValid())
        return;

    const auto& theme = UiTheme::get();
    const int side = iconStrip.getWidth();
    // Cells are square, so the strip's width is also the step between icons: with a strip 22 wide,
    // index 3 starts at row 66.
    const int sourceY = iconIndex * side;
    const auto destination = juce::Rectangle<int> (theme.controlInsetX, theme.controlInsetY,
                                                   getWidth() - 2 * theme.controlInsetX,
                                                   getHeight() - 2 * theme.controlInsetY);

    const auto drawIcon = [&] (juce::Rectangle<int> area)
    {
        g.drawImage (iconStrip, area.getX(), area.getY(), area.getWidth(), area.getHeight(), 0, sourceY, side, side,
                     true);
    };

    // The shadow goes first, one pixel right and down, so that the face covers it.
    g.setColour (juce::Colours::black.withAlpha (shadowOpacity));
    drawIcon (destination.translated (1, 1));
    g.setColour (getFaceColour (shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown));
    drawIcon (destination);
}
} // namespace OrbekUI
