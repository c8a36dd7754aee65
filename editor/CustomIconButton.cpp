/*
 * Paints a rounded panel and uses the icon as a mask, so the visible colour comes from the
 * button's state and not from the image.
 */
#include "editor/CustomIconButton.h"

#include "ui/UiTheme.h"

namespace
{
constexpr float panelCorner = 8.0f;
constexpr float disabledAlpha = 0.3f;
} // namespace

CustomIconButton::CustomIconButton() : juce::Button (juce::String()) {}

CustomIconButton::~CustomIconButton() = default;

void CustomIconButton::setIcon (const juce::Image& newIcon, juce::RectanglePlacement placement)
{
    // Images compare equal when they share the same pixel data, so drawing into the current image
    // and setting it again causes no repaint.
    if (newIcon == icon && placement == iconPlacement)
        return;
    icon = newIcon;
    iconPlacement = placement;
    repaint();
}

juce::Colour CustomIconButton::iconColourFor (bool enabled, bool down, bool highlighted, bool on)
{
    const auto& theme = OrbekUI::UiTheme::get();
    // The order of the tests sets the priority: disabled beats pressed, and pressed beats hovered.
    // The toggle state therefore matters only for a button that is hovered or idle.
    if (! enabled)
        return theme.secondaryTextColour.withAlpha (disabledAlpha);
    if (down)
        return theme.iconPressedColour;
    if (highlighted)
        return on ? theme.accentHighlightColour : theme.iconPressedColour;
    return on ? theme.accentColour : theme.secondaryTextColour;
}

void CustomIconButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto& theme = OrbekUI::UiTheme::get();
    const auto bounds = getLocalBounds().toFloat();
    g.setColour (theme.backgroundColour);
    g.fillRoundedRectangle (bounds, panelCorner);

    g.setColour (theme.secondaryTextColour);
    g.setOpacity (1.0f);
    if (! icon.isValid())
        return;

    // Must come directly before drawImage, whose last argument fills the icon's alpha channel with
    // the current colour.
    g.setColour (iconColourFor (isEnabled(), down, highlighted, static_cast<bool> (getToggleStateValue().getValue())));
    g.drawImage (icon, bounds, iconPlacement, true);
}
