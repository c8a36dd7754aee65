#pragma once

#include "dsp/TunerDSP.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/**
    The tuner's display: the nearest note inside a strobe ring that turns with
    the deviation, the frequency and cents as text, a cents bar, and a Mute
    toggle. Polls the detector 60 times a second and analyses on every other
    tick. Message thread only.
*/
class TunerComponent : public juce::Component,
                       private juce::Timer
{
public:
    explicit TunerComponent (TunerDSP& dsp);
    ~TunerComponent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Called with the toggle's new state when the user clicks Mute. */
    std::function<void (bool)> onMuteChanged;

    juce::ToggleButton& getMuteButton() noexcept { return muteButton; }
    const TunerDSP::PitchResult& getResult() const noexcept { return result; }
    float getStrobeAngle() const noexcept { return strobeAngle; }

    /** One tick of the 60 Hz timer. */
    void tick() { timerCallback(); }

private:
    void timerCallback() override;
    void paintStrobe (juce::Graphics& g, juce::Rectangle<float> square, juce::Colour colour) const;
    void paintCentsBar (juce::Graphics& g, juce::Rectangle<float> strip, juce::Colour colour) const;

    TunerDSP& dsp;
    TunerDSP::PitchResult result;
    juce::ToggleButton muteButton { "Mute" };
    float strobeAngle = 0.0f;
    double lastTickTime = 0.0;
    int tickCount = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TunerComponent)
};
