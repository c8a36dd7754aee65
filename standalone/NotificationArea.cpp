/*
 * Lays out and paints a half-transparent strip with a message label and a settings button. Clicks
 * go straight to the listener given to the constructor, which must outlive the bar or be removed.
 * Sizes and fonts are recomputed from the bar's bounds on each resize.
 */
#include "standalone/NotificationArea.h"

namespace
{
constexpr int inset = 5;
constexpr float minimumFontHeight = 10.0f;
constexpr juce::uint32 shade = 0x88000000;
} // namespace

juce::Font NotificationArea::ScalingButtonLookAndFeel::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    return juce::Font (juce::jmax (0.45f * static_cast<float> (buttonHeight), minimumFontHeight));
}

NotificationArea::NotificationArea (juce::Button::Listener& settingsListener)
{
    // The fill in paint() lets what lies behind show through, so the component must not claim to
    // cover it.
    setOpaque (false);
    notificationLabel.setColour (juce::Label::textColourId, juce::Colours::orangered);
    notificationLabel.setMinimumHorizontalScale (1.0f);
    notificationLabel.setJustificationType (juce::Justification::centred);
    settingsButton.setLookAndFeel (&buttonLookAndFeel);
    settingsButton.addListener (&settingsListener);
    addAndMakeVisible (notificationLabel);
    addAndMakeVisible (settingsButton);
}

NotificationArea::~NotificationArea()
{
    // The button points at a look-and-feel that is also a member here, so it lets go before either
    // is destroyed.
    settingsButton.setLookAndFeel (nullptr);
}

void NotificationArea::setMessage (const juce::String& text)
{
    notificationLabel.setText (text, juce::dontSendNotification);
}

void NotificationArea::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (shade));
}

void NotificationArea::resized()
{
    auto inner = getLocalBounds().reduced (inset);
    inner.setSize (juce::jmax (0, inner.getWidth()), juce::jmax (0, inner.getHeight()));

    const auto innerHeight = static_cast<float> (inner.getHeight());
    // A bar 30 high leaves 20 inside the insets: 0.45 of that is 9, raised to the 10 minimum. The
    // button gets its text width plus 20, and the label a font of 11.
    const juce::Font buttonFont (juce::jmax (0.45f * innerHeight, minimumFontHeight));
    const int buttonWidth = juce::jmin (inner.getWidth(),
                                        juce::roundToInt (buttonFont.getStringWidthFloat (settingsButton.getButtonText())
                                                          + innerHeight));
    settingsButton.setBounds (inner.removeFromRight (buttonWidth));
    notificationLabel.setBounds (inner);
    notificationLabel.setFont (juce::Font (juce::jmax (0.55f * static_cast<float> (notificationLabel.getHeight()),
                                                       minimumFontHeight)));
}
