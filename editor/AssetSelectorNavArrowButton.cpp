/*
 * Draws the square arrow buttons that step through the assets. The direction is fixed at
 * construction, and each paint computes the triangle afresh from the current size.
 */
#include "editor/AssetSelector.h"

#include "ui/UiTheme.h"

AssetSelector::NavArrowButton::NavArrowButton (int directionToPoint) : juce::Button ({}), direction (directionToPoint)
{
    // Stays disabled until updateArrows finds an asset to step to.
    setEnabled (false);
}

std::array<juce::Point<float>, 3> AssetSelector::NavArrowButton::triangle (int width, int height, int pointing)
{
    const auto innerWidth = (float) std::max (0, width - 4);
    const auto innerHeight = (float) std::max (0, height - 4);
    const auto cx = 2.0f + innerWidth * 0.5f;
    const auto cy = 2.0f + innerHeight * 0.5f;
    // The arrow scales with the height alone. At 30 by 30 the centre is (15, 15) and this is 6.5,
    // so a right-pointing tip lies at (21.5, 15). At a height of 4 or less all three corners
    // coincide.
    const auto a = 0.25f * innerHeight;

    if (pointing == 1)
        return { juce::Point<float> { cx + a, cy }, juce::Point<float> { cx - a, cy - a },
                 juce::Point<float> { cx - a, cy + a } };
    // Any direction other than 1 points left.
    return { juce::Point<float> { cx - a, cy }, juce::Point<float> { cx + a, cy - a },
             juce::Point<float> { cx + a, cy + a } };
}

void AssetSelector::NavArrowButton::paintButton (juce::Graphics& g, bool highlighted, bool pressed)
{
    const auto& theme = OrbekUI::UiTheme::get();

    g.setColour (theme.backgroundColour);
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 4.0f);

    auto colour = theme.iconColour;
    // Hovering or pressing takes precedence over the dimmed disabled colour.
    if (highlighted || pressed)
        colour = theme.textColour;
    else if (! isEnabled())
        colour = theme.secondaryTextColour.withMultipliedAlpha (0.5f);

    const auto corners = triangle (getWidth(), getHeight(), direction);
    juce::Path path;
    path.addTriangle (corners[0], corners[1], corners[2]);
    g.setColour (colour);
    g.fillPath (path);
}
