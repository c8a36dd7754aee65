/*
 * Paints a button whose text and drop-down arrow are both laid out from its current size. The
 * static helpers hold all the geometry and keep no state, so paintButton recomputes everything on
 * each paint; textArea takes the arrow's position from arrowCorners, which keeps the text clear of
 * the arrow. The failure flag changes only the text colour.
 */
#include "editor/AssetSelectorButton.h"

#include "ui/UiTheme.h"

#include <cmath>

namespace
{
constexpr int arrowGap = 2;
} // namespace

AssetSelectorButton::AssetSelectorButton()
{
    setButtonText ({});
}

float AssetSelectorButton::fontHeightFor (int height)
{
    return std::min (0.8f * (float) height, 16.0f);
}

juce::Rectangle<int> AssetSelectorButton::textArea (int width, int height, float fontHeight)
{
    const auto yIndent = std::min (4, juce::roundToInt (0.3f * (float) height));
    const auto cornerSize = std::min (width, height) / 2;
    const auto fontIndent = juce::roundToInt (fontHeight * 0.6f);
    // No edge of these buttons is connected to a neighbour.
    const auto leftIndent = std::min (fontIndent, 2 + cornerSize / 2);
    const auto rightIndent = std::min (fontIndent, 2 + cornerSize / 2);
    // A long name is fitted beside the arrow instead of running underneath.
    const auto arrowLeft = (int) std::floor (arrowCorners (width, height)[0].x) - arrowGap;
    // The tighter limit wins: at 200 x 30 with a 16 high font the indent would allow 191, but the
    // arrow starts at 177.5, so the text ends at 175 and is 166 wide.
    const auto right = std::min (width - rightIndent, arrowLeft);
    return { leftIndent, yIndent, std::max (0, right - leftIndent), height - 2 * yIndent };
}

std::array<juce::Point<float>, 3> AssetSelectorButton::arrowCorners (int width, int height)
{
    const auto side = std::min (width, height);
    // Centres the arrow in a square at the right end, inset by 2; at 200 x 30 the centre is (185,
    // 15).
    const auto centreX = (float) (width - side + 2 + std::max (0, side - 4) / 2);
    const auto centreY = (float) (2 + std::max (0, height - 4) / 2);
    // Half the height sets the arrow's size: 15 wide and 9 high in a 30 high button.
    const auto q = 0.5f * (float) height;
    const auto top = centreY - 0.25f * q;
    return { juce::Point<float> { centreX - 0.5f * q, top },
             juce::Point<float> { centreX, top + 0.6f * q },
             juce::Point<float> { centreX + 0.5f * q, top } };
}

void AssetSelectorButton::setShowsFailure (bool failed)
{
    // Setting the same state again causes no repaint.
    if (failed == failure)
        return;
    failure = failed;
    repaint();
}

void AssetSelectorButton::paintButton (juce::Graphics& g, bool highlighted, bool pressed)
{
    const auto& theme = OrbekUI::UiTheme::get();

    g.setColour (theme.backgroundColour);
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 4.0f);

    const juce::Font font (fontHeightFor (getHeight()), juce::Font::bold);
    g.setFont (font);
    // A failed file keeps the notice's colour, also under the pointer.
    if (failure)
        g.setColour (theme.alertWarningColour);
    else
        g.setColour (highlighted || pressed
                         ? theme.textColour
                         : theme.secondaryTextColour.withMultipliedAlpha (isEnabled() ? 1.0f : 0.5f));

    const auto area = textArea (getWidth(), getHeight(), font.getHeight());
    if (area.getWidth() > 0)
        g.drawFittedText (getButtonText(), area, juce::Justification::left, 2, 0.0f);

    const auto corners = arrowCorners (getWidth(), getHeight());
    juce::Path arrow;
    arrow.addTriangle (corners[0], corners[1], corners[2]);
    // The arrow follows hover only, ignoring the pressed, disabled and failure states.
    g.setColour (highlighted ? theme.textColour : theme.iconColour);
    g.fillPath (arrow);
}
