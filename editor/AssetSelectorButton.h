#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    A text button with a drop-down arrow at its right end: the folder and asset
    rows of the asset selector. Draws itself completely from the shared theme.
    Message thread only.
*/
class AssetSelectorButton : public juce::TextButton
{
public:
    AssetSelectorButton();

    /** Where the text goes in a button of this size, for a font of this height:
        left of the arrow. */
    static juce::Rectangle<int> textArea (int width, int height, float fontHeight);
    /** The three corners of the drop-down arrow: left, tip, right. */
    static std::array<juce::Point<float>, 3> arrowCorners (int width, int height);
    /** min(0.8 x height, 16). */
    static float fontHeightFor (int height);

    /** Draws the text in the warning colour: the row names a file that
        could not be loaded. */
    void setShowsFailure (bool failed);
    bool showsFailure() const noexcept { return failure; }

    void paintButton (juce::Graphics& g, bool highlighted, bool pressed) override;

private:
    bool failure = false;
};
