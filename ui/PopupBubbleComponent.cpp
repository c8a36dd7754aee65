/*
 * Shows a short text in a rounded label beside a target component and fades it out on a timer.
 * setText measures the text and positions the bubble from its current parent, placement and
 * distance, so these have to be set first. Each timer tick advances the fade, and painting
 * multiplies its opacity into the colours. The target is not owned and has to be alive whenever
 * setText runs.
 */
#include "ui/PopupBubbleComponent.h"

#include "ui/BubbleLayout.h"
#include "ui/UiTheme.h"

namespace OrbekUI
{
namespace
{
constexpr float fontHeight = 18.0f;
constexpr float cornerSize = 4.0f;
constexpr float backgroundOpacity = 0.8f;

// Starts from the parent, so a transform on the target itself is not counted.
float scaleOfParent (const juce::Component* target)
{
    if (target == nullptr)
        return 1.0f;
    return juce::Component::getApproximateScaleFactorForComponent (target->getParentComponent());
}
} // namespace

// The font size is computed from scale, so scale has to stay declared before font. A parent zoomed
// to 1.5 gives a font height of 27.
PopupBubbleComponent::PopupBubbleComponent (juce::Component* targetComponent, bool scaleToTarget,
                                            std::function<void()> fadedOut)
    : target (targetComponent),
      scale (scaleToTarget ? scaleOfParent (targetComponent) : 1.0f),
      font (fontHeight * scale, juce::Font::plain),
      onFadedOut (std::move (fadedOut))
{
    setAlwaysOnTop (true);
    if (target != nullptr)
        setLookAndFeel (&target->getLookAndFeel());
    startTimer (BubbleTiming::timerIntervalMs);
}

PopupBubbleComponent::~PopupBubbleComponent()
{
    stopTimer();
    // The look and feel is borrowed from the target, so the reference is dropped before the
    // component goes away.
    setLookAndFeel (nullptr);
}

void PopupBubbleComponent::setText (const juce::String& newText)
{
    text = newText;

    int width = 150, height = 30;
    getContentSize (width, height);
    contentArea = { 0, 0, width, height };

    if (target != nullptr)
        setBounds (placeBubble (placement, getTargetArea(), width, height, bubbleGap (distance, scale)));
    // A new text may need the same bounds as the old one, and setBounds then triggers no repaint.
    repaint();
}

juce::Rectangle<int> PopupBubbleComponent::getTargetArea() const
{
    // On the desktop the bubble works in screen coordinates; inside a parent the
    // same rule applies in that parent's coordinates, wherever the parent sits.
    if (auto* parent = getParentComponent())
        return parent->getLocalArea (target, target->getLocalBounds());
    // Bounds are set in coordinates that precede this component's own transform, so the transform
    // is taken back out of the screen position.
    return target->getScreenBounds().transformedBy (getTransform().inverted());
}

void PopupBubbleComponent::keepVisible()
{
    fade.keepVisible();
    // The bubble may have been half faded, and has to be redrawn opaque.
    repaint();
}

// Only stores the values; an open bubble moves at the next setText.
void PopupBubbleComponent::setPlacement (int newPlacement, int newDistance) noexcept
{
    placement = newPlacement;
    distance = newDistance;
}

void PopupBubbleComponent::getContentSize (int& width, int& height)
{
    const auto size = bubbleContentSize (font, text);
    width = size.x;
    height = size.y;
}

void PopupBubbleComponent::paint (juce::Graphics& g)
{
    const auto& theme = UiTheme::get();
    const float a = fade.getOpacity();
    const auto bounds = getLocalBounds().toFloat();

    // The background stays translucent even at full opacity: 0.8 at first, 0.4 halfway through the
    // fade.
    g.setColour (theme.bubbleBackgroundColour.withAlpha (backgroundOpacity * a));
    g.fillRoundedRectangle (bounds, cornerSize);
    g.setColour (theme.bubbleOutlineColour.withAlpha (a));
    g.drawRoundedRectangle (bounds, cornerSize, 1.0f);

    g.reduceClipRegion (contentArea);
    // Moves the origin so that paintContent can draw from (0, 0).
    g.setOrigin (contentArea.getPosition());
    paintContent (g, contentArea.getWidth(), contentArea.getHeight());
}

void PopupBubbleComponent::paintContent (juce::Graphics& g, int width, int height)
{
    g.setFont (font);
    g.setColour (UiTheme::get().bubbleTextColour.withAlpha (fade.getOpacity()));
    g.drawFittedText (text, 0, 0, width, height, juce::Justification::centred, 1, 0.0f);
}

void PopupBubbleComponent::timerCallback()
{
    switch (fade.tick (getTimerInterval()))
    {
        case BubbleFade::Step::fading:
            repaint();
            break;
        case BubbleFade::Step::fadedOut:
            if (onFadedOut)
            {
                // The handler deletes this bubble from inside the call, which would
                // also destroy the function being run: call a copy. Nothing of this
                // object is touched afterwards, and the timer system does not touch
                // a timer after its callback returns.
                auto fadedOut = onFadedOut;
                fadedOut();
            }
            break;
        case BubbleFade::Step::steady:
        case BubbleFade::Step::countingDown:
        case BubbleFade::Step::fadeStarts:
            break;
    }
}
} // namespace OrbekUI
