#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The arithmetic of MainLookAndFeel's drawing: where each part of a control
    goes for a given size. Free functions, so that tests check the numbers
    without painting; the look and feel only applies them.
*/
namespace OrbekUI::LookAndFeelGeometry
{
/** The scroll-bar thumb: inset 2 across the bar and 1 along it, never negative. */
juce::Rectangle<float> scrollbarThumb (int x, int y, int width, int height, bool isVertical, int thumbStart,
                                       int thumbSize);

/** Where a text button's text is fitted, as JUCE's classic text buttons place it. */
juce::Rectangle<int> textButtonTextArea (int width, int height, float fontHeight, bool connectedOnLeft,
                                         bool connectedOnRight);

/** The switch of a toggle button: track width (5 / 3 of the height less one, in
    integers), thumb centre and the area of the text beside it. */
int toggleTrackWidth (int buttonHeight);
juce::Point<float> toggleThumbCentre (int buttonHeight, bool isOn);
juce::Rectangle<int> toggleTextArea (int width, int buttonHeight);

/** Separator rows: a tenth of the standard item height, or 10 without one. */
int popupSeparatorHeight (int standardMenuItemHeight);

/** The strip a separator row fills, one pixel high at most. */
juce::Rectangle<int> popupSeparatorLine (juce::Rectangle<int> area);

/** The drop-down arrow at the right end of a combo box. */
juce::Path comboBoxArrow (int width, int height);

/** The outline of a linear slider's track before its stroke inset. */
juce::Rectangle<float> linearSliderTrack (int x, int y, int width, int height, bool isHorizontal);

/** The layout of a plain linear or rotary slider: text box on its side, and the
    slider area inset by half its cross size along a linear slider. */
juce::Slider::SliderLayout sliderLayout (juce::Rectangle<int> localBounds,
                                         juce::Slider::TextEntryBoxPosition textBoxPosition, int textBoxWidth,
                                         int textBoxHeight, bool isHorizontal, bool isVertical);

/** The 50-pixel icon square of an alert window and the area its text is drawn in. */
juce::Rectangle<int> alertIconBox (juce::Rectangle<int> textArea);
juce::Rectangle<int> alertTextArea (juce::Rectangle<int> textArea, bool hasIcon);
} // namespace OrbekUI::LookAndFeelGeometry
