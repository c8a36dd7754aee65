#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The standalone window's own title bar: the product's dark popup colour, a
    small icon, a centred bold title and flat minimise and close buttons.
    Message thread only. */
class StandaloneWindowLookAndFeel : public juce::LookAndFeel_V4
{
public:
    /** A flat caption button for the window's minimise or close command. */
    class CaptionButton : public juce::Button
    {
    public:
        /** `buttonType` is one of the framework's document-window button codes. */
        explicit CaptionButton (int buttonType);

        int getButtonType() const noexcept { return type; }

        void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    private:
        int type;
    };

    static constexpr int titleBarHeight = 32;
    static constexpr int captionButtonWidth = 46;

    void fillResizableWindowBackground (juce::Graphics& g, int w, int h, const juce::BorderSize<int>& border,
                                        juce::ResizableWindow& window) override;
    void drawDocumentWindowTitleBar (juce::DocumentWindow& window, juce::Graphics& g, int w, int h,
                                     int titleSpaceX, int titleSpaceW, const juce::Image* icon,
                                     bool drawTitleTextOnLeft) override;
    juce::Button* createDocumentWindowButton (int buttonType) override;
    void positionDocumentWindowButtons (juce::DocumentWindow& window, int titleBarX, int titleBarY, int titleBarW,
                                        int titleBarH, juce::Button* minimiseButton, juce::Button* maximiseButton,
                                        juce::Button* closeButton, bool positionTitleBarButtonsOnLeft) override;
};
