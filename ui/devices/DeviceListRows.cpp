/*
 * Holds the drawing and selection helpers for device lists. Row geometry derives from the row
 * height, so box, text and font scale together. flipBit() edits the caller's bit set in place, and
 * getNameForChannelPair() builds a label by dropping the words both names start with.
 */
#include "ui/devices/DeviceListRows.h"

namespace OrbekUI
{
namespace
{
constexpr juce::uint32 noItemsTextColour = 0xff808080;
constexpr int textGap = 5;
} // namespace

void drawListRowText (juce::Graphics& g, juce::Component& owner, const juce::String& text,
                      juce::Rectangle<int> bounds, bool enabled)
{
    // Searches the parents too, so a colour set on an enclosing component applies.
    const auto colour = owner.findColour (juce::ListBox::textColourId, true);
    juce::AttributedString attributed;
    attributed.append (text, juce::Font (0.6f * static_cast<float> (bounds.getHeight())),
                       colour.withMultipliedAlpha (enabled ? 1.0f : 0.6f));
    attributed.setJustification (juce::Justification::centredLeft);
    attributed.setWordWrap (juce::AttributedString::none);

    juce::TextLayout layout;
    layout.createLayout (attributed, static_cast<float> (bounds.getWidth()), static_cast<float> (bounds.getHeight()));
    layout.draw (g, bounds.toFloat());
}

void drawTickBoxRow (juce::Graphics& g, juce::Component& owner, const juce::String& text,
                     int width, int height, bool ticked)
{
    const int tickX = height;
    const float tickW = 0.75f * static_cast<float> (height);
    // Right-aligns the box in a square column and centres it vertically: at height 24 it is 18
    // wide, spans x 6 to 24 and starts at y 3, with the text following at x 29.
    owner.getLookAndFeel().drawTickBox (g, owner, static_cast<float> (tickX) - tickW,
                                        (static_cast<float> (height) - tickW) * 0.5f, tickW, tickW,
                                        ticked, true, true, false);
    drawListRowText (g, owner, text, { tickX + textGap, 0, width - tickX - textGap, height }, ticked);
}

void flipBit (juce::BigInteger& bits, int index, int minimum, int maximum)
{
    const int set = bits.countNumberOfSetBits();
    if (bits[index])
    {
        // At the minimum the request is ignored and the bit stays set.
        if (set > minimum)
            bits.clearBit (index);
        return;
    }

    // With a maximum of 2 and bits 0 and 1 set, choosing 3 drops 0 and leaves 1 and 3. With 2 and
    // 3 set, choosing 0 drops 3 and leaves 0 and 2. Room is made before the new bit is set, so
    // that bit can't be the one picked for removal.
    if (set >= maximum && set > 0)
    {
        const int lowest = bits.findNextSetBit (0);
        if (index > lowest)
            bits.clearBit (lowest);
        else
            bits.clearBit (bits.getHighestBit());
    }
    bits.setBit (index);
}

juce::String getNameForChannelPair (const juce::String& first, const juce::String& second)
{
    juce::String common;
    // Ends with the longest shared prefix, ignoring case and always shorter than the whole first
    // name.
    for (int j = 0; j < first.length(); ++j)
    {
        const auto candidate = first.substring (0, j);
        if (candidate.equalsIgnoreCase (second.substring (0, j)))
            common = candidate;
    }

    // Backs up to a word boundary so numbers aren't split: "Input 11" and "Input 12" share "Input
    // 1", which shrinks to "Input " and gives "Input 11 + 12". Without a shared first word nothing
    // is cut, so "Left" and "Right" give "Left + Right".
    while (common.isNotEmpty() && ! juce::CharacterFunctions::isWhitespace (common.getLastCharacter()))
        common = common.dropLastCharacters (1);

    return first.trim() + " + " + second.substring (common.length()).trim();
}

void drawNoItemsMessage (juce::Graphics& g, const juce::String& message, int width, int height, int rowHeight)
{
    g.setColour (juce::Colour (noItemsTextColour));
    g.setFont (0.5f * static_cast<float> (rowHeight));
    g.drawText (message, 0, 0, width, height / 2, juce::Justification::centred, true);
}
} // namespace OrbekUI
