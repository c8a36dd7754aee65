#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace OrbekUI
{
/**
    An LED from a two-frame image (off above, on below): the on frame is laid
    over the off frame at the opacity of the level, so it can glow by degrees.
    Message thread only.
*/
class SimpleLed : public juce::Component
{
public:
    SimpleLed() = default;

    void setImage (const juce::Image& image);
    /** Kept within 0..1 (anything else, NaN included, is brought inside). */
    void setLevel (float newLevel);
    float getLevel() const noexcept { return level; }

    void paint (juce::Graphics&) override;

private:
    juce::Image ledImage;
    float level = 0.0f;
    int frameWidth = 0;
    int frameHeight = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SimpleLed)
};
} // namespace OrbekUI
