#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace OrbekDebug
{
/** The dark palette of the development tool windows; only colours. */
class ToolLookAndFeel : public juce::LookAndFeel_V4
{
public:
    ToolLookAndFeel();

    const juce::Colour background { 0xff1c1e23 };
    const juce::Colour panel { 0xff272a31 };
    const juce::Colour raised { 0xff33373f };
    const juce::Colour button { 0xff364f83 };
    const juce::Colour buttonOn { 0xff496ab0 };
    const juce::Colour text { 0xffdddddd };
    const juce::Colour accent { 0xffbfaf00 };
    const juce::Colour track { 0xff464c57 };
};
} // namespace OrbekDebug
