/*
 * Paints the button in three layers: a rounded field, the text, then the arrow on top. The text
 * and the arrow both ask LookAndFeelGeometry for the arrow's shape at the current size, so the
 * text's right limit follows the arrow when the button is resized. No layout or colour is kept
 * between paints.
 */
#include "ui/PresetButton.h"

#include "ui/LookAndFeelGeometry.h"
#include "ui/UiTheme.h"

#include <cmath>

namespace OrbekUI
{
namespace
{
constexpr float cornerSize = 8.0f;
constexpr float maximumFontHeight = 16.0f;
constexpr int arrowGap = 2;
} // namespace

void PresetButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const auto& theme = UiTheme::get();

    g.setColour (shouldDrawButtonAsHighlighted ? theme.presetButtonHighlightColour : theme.presetButtonColour);
    g.fillRoundedRectangle (getLocalBounds().reduced (theme.controlInsetX, theme.controlInsetY).toFloat(), cornerSize);

    // A press without hover changes only the text; the field and the arrow react to hover alone.
    paintText (g, shouldDrawButtonAsHighlighted || shouldDrawButtonAsDown);
    paintArrow (g, shouldDrawButtonAsHighlighted);
}

void PresetButton::paintText (juce::Graphics& g, bool highlightedOrDown)
{
    const auto& theme = UiTheme::get();

    // Four fifths of the height, capped: a height of 15 gives 12, and from 20 upwards it stays at
    // 16.
    const juce::Font font (juce::jmin (0.8f * static_cast<float> (getHeight()), maximumFontHeight), juce::Font::bold);
    g.setFont (font);
    g.setColour (highlightedOrDown ? theme.accentHighlightColour
                                   : theme.accentColour.withMultipliedAlpha (isEnabled() ? 1.0f : 0.5f));

    // Laid out as a text button's text, but left-aligned like a menu's title,
    // and stopping short of the arrow so a long name is fitted beside it
    // instead of running underneath.
    auto area = LookAndFeelGeometry::textButtonTextArea (getWidth(), getHeight(), font.getHeight(),
                                                         isConnectedOnLeft(), isConnectedOnRight());
    // Rounding down keeps the full gap: an arrow starting at 100.6 counts as 100, so the text ends
    // at 98 at the latest.
    const int arrowLeft = static_cast<int> (std::floor (LookAndFeelGeometry::comboBoxArrow (getWidth(), getHeight())
                                                            .getBounds()
                                                            .getX()));
    // On a very narrow button this limit can lie left of the area's start; the width then becomes
    // zero and no text is drawn.
    area.setRight (juce::jmin (area.getRight(), arrowLeft - arrowGap));
    if (area.getWidth() > 0)
        g.drawFittedText (getButtonText(), area, juce::Justification::left, 2);
}

void PresetButton::paintArrow (juce::Graphics& g, bool highlighted)
{
    const auto& theme = UiTheme::get();
    g.setColour (highlighted ? theme.textColour : theme.iconColour);
    g.fillPath (LookAndFeelGeometry::comboBoxArrow (getWidth(), getHeight()));
}
} // namespace OrbekUI
