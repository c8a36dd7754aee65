#pragma once

#include "ui/BubbleFade.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace OrbekUI
{
/**
    A small rounded label showing a control's value beside it, which counts
    down and fades out by itself. Created, placed and removed by a
    PopupBubbleHandler; it never deletes itself but reports the end of its fade
    through onFadedOut. Message thread only.
*/
class PopupBubbleComponent : public juce::BubbleComponent,
                             private juce::Timer
{
public:
    /** `scaleToTarget`: size the font and gap by the zoom of the target's parent,
        for a bubble on the desktop next to a zoomed editor. */
    PopupBubbleComponent (juce::Component* target, bool scaleToTarget, std::function<void()> onFadedOut);
    ~PopupBubbleComponent() override;

    /** Stores the text, then sizes and places the bubble beside the target. */
    void setText (const juce::String& newText);
    const juce::String& getText() const noexcept { return text; }

    /** Starts (or restarts) the count-down before the fade. */
    void setDisplayTime (int ms) noexcept { fade.setDisplayTime (ms); }
    /** Opaque, no count-down, until the next display time. */
    void keepVisible();
    void setFadeTime (int ms) noexcept { fade.setFadeTime (ms); }
    void setPlacement (int newPlacement, int newDistance) noexcept;

    const BubbleFade& getFade() const noexcept { return fade; }
    float getScale() const noexcept { return scale; }
    const juce::Font& getFont() const noexcept { return font; }
    int getPlacement() const noexcept { return placement; }
    int getDistance() const noexcept { return distance; }
    juce::Rectangle<int> getContentArea() const noexcept { return contentArea; }

    void paint (juce::Graphics&) override;

    /** One tick of the count-down and fade; the timer calls it every 30 ms.
        Public so that the bubble's life can be stepped without waiting. */
    void timerCallback() override;

protected:
    void getContentSize (int& width, int& height) override;
    void paintContent (juce::Graphics&, int width, int height) override;

private:
    juce::Rectangle<int> getTargetArea() const;

    juce::Component* target;
    float scale = 1.0f;
    juce::Font font;
    juce::String text;
    juce::Rectangle<int> contentArea;
    int placement = 0;
    int distance = 0;
    BubbleFade fade;
    std::function<void()> onFadedOut;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PopupBubbleComponent)
};
} // namespace OrbekUI
