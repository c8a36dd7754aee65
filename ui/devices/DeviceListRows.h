#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// What the tick-box lists of the audio settings share: the row painter and the
// rule that switches one channel within its limits.
namespace OrbekUI
{
/** Draws one row's text in the list's text colour (dimmed when disabled).
    Message thread. */
void drawListRowText (juce::Graphics& g, juce::Component& owner, const juce::String& text,
                      juce::Rectangle<int> bounds, bool enabled);

/** Draws a tick-box row: the box in the first column, the text after it. */
void drawTickBoxRow (juce::Graphics& g, juce::Component& owner, const juce::String& text,
                     int width, int height, bool ticked);

/** Switches bit `index`, keeping between `minimum` and `maximum` bits set: a
    bit is cleared only above the minimum, and at the maximum another bit makes
    room first (the lowest set one when it lies below `index`, else the highest). */
void flipBit (juce::BigInteger& bits, int index, int minimum, int maximum);

/** The row text of a channel pair: "Input 1" and "Input 2" give "Input 1 + 2". */
juce::String getNameForChannelPair (const juce::String& first, const juce::String& second);

/** The grey text an empty list shows in its upper half. */
void drawNoItemsMessage (juce::Graphics& g, const juce::String& message, int width, int height, int rowHeight);
} // namespace OrbekUI
