/*
 * Paints JUCE's controls in the theme's colours. JUCE calls these overrides when a control is laid
 * out or painted; the drawing methods take their colours from UiTheme or the control, and much of
 * their placement from LookAndFeelGeometry. Colours that JUCE looks up by id are different: the
 * constructor copies them once, so a theme changed later does not reach them. For sliders,
 * getSliderLayout decides the area that drawLinearSlider later receives, so both must treat the
 * same styles as plain.
 */
#include "ui/MainLookAndFeel.h"

#include "ui/LookAndFeelGeometry.h"
#include "ui/ProductTypefaces.h"
#include "ui/UiTheme.h"

#include <algorithm>

namespace OrbekUI
{
namespace
{
constexpr float buttonCornerSize = 8.0f;
constexpr float textEditorCornerSize = 8.0f;
constexpr float comboBoxCornerSize = 4.0f;

// Shared by the text editor's background and outline, so that both follow the same edge.
juce::Rectangle<float> insetControlBounds (int width, int height)
{
    const auto& theme = UiTheme::get();
    return juce::Rectangle<int> (0, 0, width, height).reduced (theme.controlInsetX, theme.controlInsetY).toFloat();
}

bool isPlainLinearStyle (juce::Slider::SliderStyle style)
{
    using Slider = juce::Slider;
    switch (style)
    {
        // These are the styles that getSliderLayout recognises by isBar, isTwoValue and
        // isThreeValue. Keep the two tests in step, or a slider is laid out by one scheme and
        // drawn by the other.
        case Slider::TwoValueHorizontal:
        case Slider::TwoValueVertical:
        case Slider::ThreeValueHorizontal:
        case Slider::ThreeValueVertical:
        case Slider::LinearBar:
        case Slider::LinearBarVertical: return false;
        default: return true;
    }
}
} // namespace

MainLookAndFeel::MainLookAndFeel()
{
    const auto& theme = UiTheme::get();
    setColour (juce::TextButton::buttonOnColourId, theme.buttonColour);
    setColour (juce::TextButton::buttonColourId, theme.buttonColour);
    setColour (juce::ComboBox::outlineColourId, theme.outlineColour);
    setColour (juce::TextEditor::textColourId, theme.textEditorTextColour);
    setColour (juce::TextEditor::highlightedTextColourId, theme.textEditorHighlightedTextColour);
    setColour (juce::TextEditor::highlightColourId, theme.textEditorHighlightColour);
    setColour (juce::Label::textColourId, theme.textColour);
    // Fully transparent, so a list shows whatever lies behind it.
    setColour (juce::ListBox::backgroundColourId, juce::Colour (0x00000000));
    setColour (juce::ListBox::outlineColourId, theme.outlineColour);
    setColour (juce::ListBox::textColourId, theme.textColour);
}

juce::Typeface::Ptr MainLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    // A family can be one of the product's and still yield no face; the font then goes through
    // JUCE's normal lookup like any other.
    if (ProductTypefaces::drawsFamily (font.getTypefaceName()))
        if (auto face = ProductTypefaces::forFont (font))
            return face;
    return LookAndFeel_V4::getTypefaceForFont (font);
}

//==============================================================================
void MainLookAndFeel::drawScrollbar (juce::Graphics& g, juce::ScrollBar& scrollbar, int x, int y, int width,
                                     int height, bool isScrollbarVertical, int thumbStartPosition, int thumbSize,
                                     bool isMouseOver, bool /*isMouseDown*/)
{
    if (thumbSize <= 0)
        return;

    const auto& theme = UiTheme::get();
    const auto colour = isMouseOver ? theme.scrollBarThumbHoverColour : theme.scrollBarThumbColour;
    // withAlpha replaces the theme colour's own alpha, so an enabled thumb is opaque whatever
    // alpha the theme gives it.
    g.setColour (colour.withAlpha (scrollbar.isEnabled() ? 1.0f : 0.3f));
    const auto thumb = LookAndFeelGeometry::scrollbarThumb (x, y, width, height, isScrollbarVertical,
                                                            thumbStartPosition, thumbSize);
    // At the default bar width of 10 the corner is 3, half of the thumb's width of 6, which makes
    // its ends fully round.
    g.fillRoundedRectangle (thumb, 0.3f * static_cast<float> (std::min (width, height)));
}

int MainLookAndFeel::getDefaultScrollbarWidth()
{
    return 10;
}

//==============================================================================
void MainLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                            bool shouldDrawButtonAsHighlighted, bool)
{
    const auto& theme = UiTheme::get();
    const auto bounds = button.getLocalBounds().toFloat();
    // The background colour JUCE passes in and the pressed flag are ignored, so a colour set on a
    // single button does not change its fill.
    g.setColour (shouldDrawButtonAsHighlighted ? theme.buttonHighlightColour : theme.buttonColour);
    g.fillRoundedRectangle (bounds, buttonCornerSize);
    g.setColour (theme.outlineColour);
    g.drawRoundedRectangle (bounds, buttonCornerSize, 1.0f);
}

juce::Font MainLookAndFeel::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    // Grows with the button up to a limit: 14.4 at a height of 18, and 16 from a height of 20
    // upwards.
    return juce::Font (std::min (0.8f * static_cast<float> (buttonHeight), 16.0f), juce::Font::plain);
}

void MainLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto& theme = UiTheme::get();
    // Asks the same method JUCE uses for this font, because the font's height also sets the limit
    // of the side indents below.
    const auto font = getTextButtonFont (button, button.getHeight());
    g.setFont (font);
    const auto colour = button.getToggleState() ? theme.iconPressedColour : theme.buttonTextColour;
    g.setColour (colour.withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f));

    const auto area = LookAndFeelGeometry::textButtonTextArea (button.getWidth(), button.getHeight(),
                                                               font.getHeight(), button.isConnectedOnLeft(),
                                                               button.isConnectedOnRight());
    // The area can have a negative width: a button 4 wide and 30 high is indented by 3 on both
    // sides, which leaves -2. No text is drawn then.
    if (area.getWidth() > 0)
        g.drawFittedText (button.getButtonText(), area, juce::Justification::centred, 2);
}

void MainLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    const int height = button.getHeight();
    const float edge = static_cast<float> (height - 1);
    const int trackWidth = LookAndFeelGeometry::toggleTrackWidth (height);
    const float line = 0.1f * edge;
    const float inset = 0.6f * line;

    g.setColour (juce::Colours::white);
    // The max calls matter for a button of no height, where edge is -1.
    const juce::Rectangle<float> track (inset, inset, std::max (static_cast<float> (trackWidth) - 2.0f * inset, 0.0f),
                                        std::max (edge - 2.0f * inset, 0.0f));
    g.drawRoundedRectangle (track, 0.5f * edge - 0.5f * line, line);

    // At height 21 the thumb is 12 across and, when off, is centred at 10, so it covers 4 to 16
    // inside the track.
    const float thumbDiameter = 0.6f * edge;
    const auto centre = LookAndFeelGeometry::toggleThumbCentre (height, button.getToggleState());
    g.fillEllipse (juce::Rectangle<float> (thumbDiameter, thumbDiameter).withCentre (centre));

    // Looked up through the button, unlike the white track, so a text colour set on one toggle
    // button takes effect.
    const auto textColour = button.findColour (juce::ToggleButton::textColourId);
    g.setColour (textColour.withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f));
    g.setFont (juce::Font (std::min (0.75f * edge, 15.0f), juce::Font::plain));
    g.drawFittedText (button.getButtonText(), LookAndFeelGeometry::toggleTextArea (button.getWidth(), height),
                      juce::Justification::centredLeft, 10);
}

//==============================================================================
void MainLookAndFeel::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor&)
{
    g.setColour (UiTheme::get().textEditorBackgroundColour);
    g.fillRoundedRectangle (insetControlBounds (width, height), textEditorCornerSize);
}

void MainLookAndFeel::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    // A disabled editor keeps its background but gets no outline.
    if (! editor.isEnabled())
        return;

    const auto& theme = UiTheme::get();
    // A read-only editor can hold the focus, for selecting and copying text, but keeps the normal
    // outline because typing does not change it.
    const bool focused = editor.hasKeyboardFocus (true) && ! editor.isReadOnly();
    g.setColour (focused ? theme.textEditorFocusedOutlineColour : theme.textEditorOutlineColour);
    g.drawRoundedRectangle (insetControlBounds (width, height), textEditorCornerSize, 1.0f);
}

//==============================================================================
void MainLookAndFeel::drawBubble (juce::Graphics& g, juce::BubbleComponent&, const juce::Point<float>& tip,
                                  const juce::Rectangle<float>& body)
{
    const auto& theme = UiTheme::get();
    juce::Path bubble;
    // The body is inset by half the outline's width so that the stroke stays within it. The second
    // rectangle is the space the whole bubble may use, so it has to include the tip as well as the
    // body. The arrow's base is at most 15 and shrinks with small bodies: for 60 x 20 it is min
    // (15, 12, 4) = 4.
    bubble.addBubble (body.reduced (0.5f), body.getUnion ({ tip.x, tip.y, 1.0f, 1.0f }), tip, 5.0f,
                      std::min ({ 15.0f, body.getWidth() * 0.2f, body.getHeight() * 0.2f }));
    g.setColour (theme.menuBackgroundColour.withAlpha (0.7f));
    g.fillPath (bubble);
    g.setColour (theme.outlineColour);
    g.strokePath (bubble, juce::PathStrokeType (1.0f));
}

//==============================================================================
void MainLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                    juce::ComboBox& box)
{
    const auto& theme = UiTheme::get();
    g.setColour (theme.comboBoxBackgroundColour);
    g.fillRoundedRectangle (juce::Rectangle<int> (width, height).toFloat(), comboBoxCornerSize);
    g.setColour (box.isEnabled() ? theme.buttonTextColour : theme.accentColour);
    // Placed from the size of the whole box; the button rectangle that JUCE passes is not used.
    g.fillPath (LookAndFeelGeometry::comboBoxArrow (width, height));
}

//==============================================================================
void MainLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                        float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                                        juce::Slider& slider)
{
    if (! isPlainLinearStyle (style))
    {
        LookAndFeel_V4::drawLinearSlider (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style,
                                          slider);
        return;
    }

    const bool horizontal = slider.isHorizontal();
    const float thickness = static_cast<float> ((horizontal ? height : width) - 1);
    const float radius = thickness / 2.0f;
    const auto track = LookAndFeelGeometry::linearSliderTrack (x, y, width, height, horizontal);

    g.setColour (juce::Colours::white);
    // The path is inset by half the line width, so the stroke's outer side lies on the track's
    // outline. At a thickness of 20 the line is 2, the inset 1 and the corner radius 9.
    g.drawRoundedRectangle (track.reduced (0.05f * thickness), radius - 0.05f * thickness, 0.1f * thickness);

    const float thumbDiameter = 0.6f * thickness;
    // sliderPos is a pixel position in the slider's coordinates, not a proportion, so it serves
    // directly as the thumb's centre along the track. Across the track the centre is half the
    // thickness.
    const auto centre = horizontal ? juce::Point<float> (sliderPos, static_cast<float> (y) + thickness / 2.0f)
                                   : juce::Point<float> (static_cast<float> (x) + thickness / 2.0f, sliderPos);
    g.fillEllipse (juce::Rectangle<float> (thumbDiameter, thumbDiameter).withCentre (centre));
}

int MainLookAndFeel::getSliderThumbRadius (juce::Slider& slider)
{
    const int crossSize = slider.isHorizontal() ? slider.getHeight() : slider.getWidth();
    // Used by JUCE's inherited slider code; the thumb in drawLinearSlider has its own size. A
    // cross size of 21 gives 10, and from 24 upwards it stays at 12.
    return std::min (12, static_cast<int> (0.5f * static_cast<float> (crossSize)));
}

juce::Font MainLookAndFeel::getSliderPopupFont (juce::Slider&)
{
    return juce::Font (18.0f, juce::Font::plain);
}

juce::Slider::SliderLayout MainLookAndFeel::getSliderLayout (juce::Slider& slider)
{
    // The styles that drawLinearSlider hands back to JUCE get JUCE's layout too, since its drawing
    // expects that geometry. Rotary sliders do not match and go through sliderLayout.
    if (slider.isBar() || slider.isTwoValue() || slider.isThreeValue())
        return LookAndFeel_V2::getSliderLayout (slider);

    return LookAndFeelGeometry::sliderLayout (slider.getLocalBounds(), slider.getTextBoxPosition(),
                                              slider.getTextBoxWidth(), slider.getTextBoxHeight(),
                                              slider.isHorizontal(), slider.isVertical());
}

//==============================================================================
void MainLookAndFeel::drawCornerResizer (juce::Graphics& g, int w, int h, bool isMouseOver, bool)
{
    const float width = static_cast<float> (w);
    const float height = static_cast<float> (h);
    const float side = std::min (width, height);
    const float thickness = (isMouseOver ? 0.08f : 0.05f) * side;
    const float alpha = isMouseOver ? 0.8f : 0.5f;

    // Draws parallel diagonals that get shorter and stronger towards the bottom-right corner. For
    // a 20 x 20 resizer without the mouse over it, the last step has i = 0.9 and runs from (18,
    // 21) to (21, 18) at alpha 0.45; step 0 has alpha 0 and leaves no mark. The black line is
    // shifted by one thickness from the white one, which makes the pair look like a groove.
    for (int step = 0; step <= 6; ++step)
    {
        const float i = 0.15f * static_cast<float> (step);
        g.setColour (juce::Colours::white.withAlpha (alpha * i));
        g.drawLine (width * i, height + 1.0f, width + 1.0f, height * i, thickness);
        g.setColour (juce::Colours::black.withAlpha (alpha * i));
        g.drawLine (width * i + thickness, height + 1.0f, width + 1.0f, height * i + thickness, thickness);
    }
}

// Deliberately empty: it replaces the inherited drawing, so resizable frames have no visible
// border.
void MainLookAndFeel::drawResizableFrame (juce::Graphics&, int, int, const juce::BorderSize<int>&)
{
}
} // namespace OrbekUI
