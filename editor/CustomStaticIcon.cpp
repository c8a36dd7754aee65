/*
 * Paints a fixed icon in one theme colour on a rounded panel, replacing the base class's own
 * drawing but using its image and placement.
 */
#include "editor/CustomStaticIcon.h"

#include "ui/UiTheme.h"

namespace
{
constexpr float panelCorner = 8.0f;
}

CustomStaticIcon::CustomStaticIcon() : juce::ImageComponent (juce::String()) {}

CustomStaticIcon::~CustomStaticIcon() = default;

void CustomStaticIcon::paint (juce::Graphics& g)
{
    const auto& theme = OrbekUI::UiTheme::get();
    const auto bounds = getLocalBounds().toFloat();
    g.setColour (theme.backgroundColour);
    g.fillRoundedRectangle (bounds, panelCorner);

    g.setColour (theme.secondaryTextColour);
    // Makes the tint fully opaque, whatever alpha the theme colour has.
    g.setOpacity (1.0f);
    const auto& image = getImage();
    // Without a valid image only the panel is shown.
    if (image.isValid())
        g.drawImage (image, bounds, getImagePlacement(), true);
}
