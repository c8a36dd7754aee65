/*
 * Builds an editor for UI tests from the embedded artwork, without the product's own editor.
 * brandLikeTheProduct fills the shared theme with texts, colours and images, so it has to run
 * before an editor is constructed. DemoEditor then supplies the base editor with a DemoPanel and a
 * test tool bar through its two create methods. The panel places its controls in pixels of the
 * background art, so their centres and that image have to change together.
 */
#pragma once

#include "tests/ui/UiTestEditor.h"
#include "ui/RotaryKnobSlider.h"
#include "ui/ToggleSwitchButtonContainer.h"
#include "ui/UiTheme.h"

#include <BinaryData.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace vandrel::test
{
inline juce::Image embedded (const void* data, int size)
{
    // The cache identifies an image by its data pointer, so repeated calls for one resource can
    // share a single decoded image.
    return juce::ImageCache::getFromMemory (data, size);
}

/** What the product editor writes into the theme before it builds anything. */
inline void brandLikeTheProduct()
{
    // The theme outlives any one editor. Releasing the last EditorRegistration clears the three
    // product images, so call this again before opening another editor after that.
    auto& theme = OrbekUI::UiTheme::get();
    theme.aboutText = "A guitar amplifier that plays neural amp models.\nModels trained with the NAM technology.";
    theme.makerLogo = embedded (BinaryData::logo192_png, BinaryData::logo192_pngSize);
    theme.accentHighlightColour = juce::Colour (0xffcc7f20);
    theme.accentColour = juce::Colour (0xff9c6f08);
    theme.iconPressedColour = juce::Colour (0xffcc7f20);
    // Data that can't be parsed gives a null drawable, and productIcon then keeps its earlier
    // value.
    if (auto drawable = juce::Drawable::createFromImageData (BinaryData::appiconlarge_svg, BinaryData::appiconlarge_svgSize))
    {
        // Cleared to transparent, so whatever the drawing leaves uncovered stays see-through.
        juce::Image icon (juce::Image::ARGB, 128, 128, true);
        juce::Graphics g (icon);
        drawable->drawWithin (g, icon.getBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);
        theme.productIcon = icon;
    }
    theme.toolBarIcons = embedded (BinaryData::toolbar_png, BinaryData::toolbar_pngSize);
    theme.backgroundColour = juce::Colour (0xff080808);
}

/** A main panel like the product's: the front panel art at its design size
    (1.5 times the shown size), with knobs and switches where it prints their
    names. */
class DemoPanel : public OrbekUI::BaseMainComponent
{
public:
    DemoPanel()
    {
        background = embedded (BinaryData::background_jpg, BinaryData::background_jpgSize);
        // The art is 504 pixels high and is drawn unscaled from the top, so its last four rows
        // fall outside the panel.
        setSize (1200, 500);
        const auto strip = embedded (BinaryData::knob128_png, BinaryData::knob128_pngSize);
        const double values[] = { 0.0, 0.25, 0.5, 0.75, 1.0, 0.6 };
        const int knobCentres[] = { 212, 410, 608, 740, 872, 1070 };
        // The bound has to match the knob array, values and knobCentres alike.
        for (int i = 0; i < 6; ++i)
        {
            auto& knob = knobs[i];
            knob.setRange (0.0, 1.0);
            knob.setKnobImage (strip);
            knob.setValue (values[i], juce::dontSendNotification);
            // Has to follow setKnobImage, which gives the knob its 128 by 128 size: centre 212,
            // 136 then puts the top left corner at 148, 72.
            knob.setCentrePosition (knobCentres[i], 136);
            addAndMakeVisible (knob);
        }
        const auto switchStrip = embedded (BinaryData::switch_png, BinaryData::switch_pngSize);
        const int switchCentres[] = { 311, 509, 971 };
        for (int i = 0; i < 3; ++i)
        {
            switches[i].setSwitchImage (switchStrip, 2, 0, 1);
            // The outer two switches start on and the middle one off, so both frames of the strip
            // are on show.
            switches[i].getButton().setToggleState (i != 1, juce::dontSendNotification);
            switches[i].setCentrePosition (switchCentres[i], 136);
            addAndMakeVisible (switches[i]);
        }
    }

    void setShowBubbles (bool) override {}

    void paint (juce::Graphics& g) override
    {
        g.drawImageAt (background, 0, 0);
    }

private:
    juce::Image background;
    OrbekUI::RotaryKnobSlider knobs[6];
    OrbekUI::ToggleSwitchButtonContainer switches[3];
};

/** The base editor on the demo panel, the panel below the tool bar as the
    product places it; it opens no web pages. */
class DemoEditor : public OrbekUI::BaseAudioProcessorEditor
{
public:
    using OrbekUI::BaseAudioProcessorEditor::BaseAudioProcessorEditor;

protected:
    std::unique_ptr<OrbekUI::BaseMainComponent> createMainComponent() override { return std::make_unique<DemoPanel>(); }
    std::unique_ptr<OrbekUI::BaseToolBar> createToolBar() override
    {
        return std::make_unique<vandrel::test::UiTestToolBar> (getBaseProcessor());
    }
    bool overlaysToolBar() override { return false; }
    void openDownloadPage (const juce::URL&) override {}
};
} // namespace vandrel::test
