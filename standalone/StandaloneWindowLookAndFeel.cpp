/*
 * Paints a document window's frame in the colours of the shared UI theme and supplies its caption
 * buttons. createDocumentWindowButton makes a CaptionButton for the close and minimise codes,
 * positionDocumentWindowButtons packs them against the right edge, and each button paints its own
 * hover fill and glyph. Theme colours are fetched on every paint and kept nowhere, so a repaint
 * picks up the current ones.
 */
#include "standalone/StandaloneWindowLookAndFeel.h"

#include "ui/UiTheme.h"

#include <cmath>

namespace
{
constexpr juce::uint32 closeHoverFill = 0xffe81123;
constexpr float iconSide = 24.0f;
constexpr float iconX = 10.0f;
// Equals two caption buttons of 46 each. It is taken off both sides of the bar, so the title
// clears the buttons and still centres on the whole window.
constexpr int titleTextInset = 92;
constexpr float glyphHalf = 5.0f;
} // namespace

StandaloneWindowLookAndFeel::CaptionButton::CaptionButton (int buttonType)
    : juce::Button (buttonType == juce::DocumentWindow::closeButton ? "close" : "minimise"),
      type (buttonType)
{
    // Refusing focus alone would still let a click pass it on to a parent component, so click
    // focus is switched off as well.
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
}

void StandaloneWindowLookAndFeel::CaptionButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto& theme = OrbekUI::UiTheme::get();
    const auto b = getLocalBounds().toFloat();
    auto glyph = highlighted ? theme.iconHoverColour : theme.iconColour;
    const bool isClose = type == juce::DocumentWindow::closeButton;

    if (highlighted || down)
    {
        if (isClose)
        {
            g.setColour (juce::Colour (closeHoverFill).withAlpha (down ? 0.7f : 1.0f));
            g.fillRect (b);
            glyph = juce::Colours::white;
        }
        else
        {
            g.setColour (juce::Colours::white.withAlpha (down ? 0.14f : 0.08f));
            g.fillRect (b);
        }
    }

    // Snaps the centre to the middle of a pixel. In a 46 by 32 button it is (23.5, 16.5), so the
    // minimise bar fills the row from 16 to 17 instead of blurring over two.
    const float cx = std::floor (b.getX() + b.getWidth() * 0.5f) + 0.5f;
    const float cy = std::floor (b.getY() + b.getHeight() * 0.5f) + 0.5f;
    g.setColour (glyph);
    if (isClose)
    {
        g.drawLine (cx - glyphHalf, cy - glyphHalf, cx + glyphHalf, cy + glyphHalf, 1.0f);
        g.drawLine (cx - glyphHalf, cy + glyphHalf, cx + glyphHalf, cy - glyphHalf, 1.0f);
    }
    else
    {
        g.fillRect (juce::Rectangle<float> (cx - glyphHalf, cy - 0.5f, 2.0f * glyphHalf, 1.0f));
    }
}

void StandaloneWindowLookAndFeel::fillResizableWindowBackground (juce::Graphics& g, int, int,
                                                                 const juce::BorderSize<int>&, juce::ResizableWindow&)
{
    g.fillAll (OrbekUI::UiTheme::get().backgroundColour);
}

void StandaloneWindowLookAndFeel::drawDocumentWindowTitleBar (juce::DocumentWindow& window, juce::Graphics& g,
                                                              int w, int h, int, int, const juce::Image* icon, bool)
{
    const auto& theme = OrbekUI::UiTheme::get();
    const bool active = window.isActiveWindow();

    g.setColour (theme.popupBackgroundColour);
    g.fillRoundedRectangle (0.0f, 0.0f, static_cast<float> (w), static_cast<float> (h), 4.0f);

    if (icon != nullptr && icon->isValid())
    {
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.setOpacity (active ? 1.0f : 0.6f);
        const juce::Rectangle<float> area (iconX, (static_cast<float> (h) - iconSide) * 0.5f, iconSide, iconSide);
        g.drawImage (*icon, area, juce::RectanglePlacement::centred);
        g.setOpacity (1.0f);
    }

    const auto secondary = theme.secondaryTextColour;
    // The inactive title scales the alpha the theme colour already has, so a translucent colour
    // becomes fainter rather than being reset to 0.8.
    g.setColour (active ? theme.textColour : secondary.withAlpha (secondary.getFloatAlpha() * 0.8f));
    g.setFont (juce::Font (13.0f, juce::Font::bold));
    // Below a width of 184 the two insets overlap, and the clamp turns the negative width into an
    // empty area.
    g.drawText (window.getName(), titleTextInset, 0, juce::jmax (0, w - 2 * titleTextInset), juce::jmax (0, h),
                juce::Justification::centred, true);
}

// The caller takes ownership of the new button. Other codes, maximise included, give null, so the
// positioning code has to accept null pointers.
juce::Button* StandaloneWindowLookAndFeel::createDocumentWindowButton (int buttonType)
{
    if (buttonType == juce::DocumentWindow::closeButton || buttonType == juce::DocumentWindow::minimiseButton)
        return new CaptionButton (buttonType);
    return nullptr;
}

// Works inward from the right edge, close button first. In a bar 60 wide, close gets 46 at x 14
// and minimise the remaining 14 at x 0.
void StandaloneWindowLookAndFeel::positionDocumentWindowButtons (juce::DocumentWindow&, int titleBarX, int titleBarY,
                                                                 int titleBarW, int titleBarH,
                                                                 juce::Button* minimiseButton, juce::Button*,
                                                                 juce::Button* closeButton, bool)
{
    int right = titleBarX + titleBarW;
    int remaining = titleBarW;

    if (closeButton != nullptr)
    {
        const int width = juce::jmin (remaining, captionButtonWidth);
        closeButton->setBounds (right - width, titleBarY, width, titleBarH);
        right -= width;
        remaining -= width;
    }

    if (minimiseButton != nullptr)
    {
        const int width = juce::jmin (remaining, captionButtonWidth);
        minimiseButton->setBounds (right - width, titleBarY, width, titleBarH);
    }
}
