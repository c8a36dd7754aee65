/*
 * Filters the load messages, then paints them as warning lines. setMessages stores only non-empty
 * text and asks for a repaint, and paint reads that list each time, so the line count always
 * follows the list.
 */
#include "editor/LoadNotice.h"

#include "ui/UiTheme.h"

namespace
{
constexpr float fontHeight = 15.0f;
constexpr float signSide = 14.0f;
constexpr int signGap = 6;

void paintWarningSign (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour)
{
    juce::Path triangle;
    triangle.addTriangle (area.getCentreX(), area.getY(), area.getRight(), area.getBottom(), area.getX(), area.getBottom());
    g.setColour (colour);
    g.fillPath (triangle);

    // The mark, in black, so it reads on the bright sign.
    const auto x = area.getCentreX();
    const auto h = area.getHeight();
    g.setColour (juce::Colours::black);
    // For the 13 pixel high sign the bar runs from 4.55 to 8.84 and the dot from 9.88 to 11.88,
    // both inside the triangle's height.
    g.fillRect (juce::Rectangle<float> (x - 1.0f, area.getY() + 0.35f * h, 2.0f, 0.33f * h));
    g.fillRect (juce::Rectangle<float> (x - 1.0f, area.getY() + 0.76f * h, 2.0f, 2.0f));
}
} // namespace

LoadNotice::LoadNotice()
{
    setInterceptsMouseClicks (false, false);
}

void LoadNotice::setMessages (const juce::StringArray& newMessages)
{
    juce::StringArray kept;
    for (const auto& message : newMessages)
        if (message.isNotEmpty())
            kept.add (message);
    // Compares the filtered lists, so a change in empty messages alone causes no repaint.
    if (kept == messages)
        return;
    messages = kept;
    repaint();
}

void LoadNotice::paint (juce::Graphics& g)
{
    if (messages.isEmpty())
        return;

    const auto colour = OrbekUI::UiTheme::get().alertWarningColour;
    g.setFont (juce::Font (fontHeight, juce::Font::bold));

    // The lines sit at the bottom, next to the selectors they are about.
    auto y = getHeight() - lineHeight * messages.size();
    for (const auto& message : messages)
    {
        // In a component 38 high, a single message starts at y = 19 and two start at 0.
        const juce::Rectangle<int> line (0, y, getWidth(), lineHeight);
        const auto sign = line.toFloat().removeFromLeft (signSide).withSizeKeepingCentre (signSide, signSide - 1.0f);
        paintWarningSign (g, sign, colour);

        g.setColour (colour);
        // Text too long for the line is squeezed to 90 % of its width at most, then cut short.
        g.drawFittedText (message, line.withTrimmedLeft ((int) signSide + signGap), juce::Justification::centredLeft, 1,
                          0.9f);
        y += lineHeight;
    }
}
