// MainLookAndFeel: popup menus, alert windows and tooltips.
#include "ui/MainLookAndFeel.h"

#include "ui/LookAndFeelGeometry.h"
#include "ui/UiTheme.h"

#include <algorithm>
#include <cmath>

namespace OrbekUI
{
namespace
{
constexpr float menuItemCornerSize = 4.0f;
constexpr float alertIconCornerRadius = 8.0f;
constexpr float tooltipFontHeight = 13.0f;
// Upper limit for the wrap width in drawTooltip; shorter text gives a narrower layout.
constexpr float tooltipMaxWidth = 400.0f;

// Joins the shape and its glyph in one path, so a single fillPath call paints the icon with the
// glyph cut out of it. The triangle takes just the top-left corner of box and has a fixed size of
// 50 by 50, while the ellipse fills whatever box it is given.
juce::Path alertIcon (juce::MessageBoxIconType type, juce::Rectangle<int> box)
{
    const auto b = box.toFloat();
    juce::Path icon;
    juce::String glyph;
    float glyphHeight = 50.0f;
    auto justification = juce::Justification::centred;

    if (type == juce::MessageBoxIconType::WarningIcon)
    {
        // Tip first, then the two base corners: a box at (10, 20) gives (35, 20), (60, 70) and
        // (10, 70).
        icon.addTriangle (b.getX() + 25.0f, b.getY(), b.getX() + 50.0f, b.getY() + 50.0f, b.getX(), b.getY() + 50.0f);
        // Rounding has to come before the glyph is added, because it works on the whole path and
        // would round the glyph's corners too.
        icon = icon.createPathWithRoundedCorners (alertIconCornerRadius);
        glyph = "!";
        glyphHeight = 42.5f;
        // A triangle is widest at its base, so the mark sits low, where there is room around it.
        justification = juce::Justification::centredBottom;
    }
    else
    {
        icon.addEllipse (b);
        // Any type other than warning and info ends up with the question mark; drawAlertBox keeps
        // NoIcon from getting here.
        glyph = type == juce::MessageBoxIconType::InfoIcon ? "i" : "?";
    }

    juce::GlyphArrangement glyphs;
    glyphs.addFittedText (juce::Font (juce::Font::getDefaultSerifFontName(), glyphHeight, juce::Font::bold), glyph,
                          b.getX(), b.getY(), b.getWidth(), b.getHeight(), justification, 1);
    glyphs.createPath (icon);
    // Even-odd filling makes the glyph a hole: a point inside both the shape and the glyph counts
    // twice and stays unpainted, so the alert background shows through. With non-zero winding the
    // glyph could vanish into the shape.
    icon.setUsingNonZeroWinding (false);
    return icon;
}
} // namespace

//==============================================================================
juce::AlertWindow* MainLookAndFeel::createAlertWindow (const juce::String& title, const juce::String& message,
                                                       const juce::String& button1, const juce::String& button2,
                                                       const juce::String& button3,
                                                       juce::MessageBoxIconType iconType, int numButtons,
                                                       juce::Component* associatedComponent)
{
    // The classic layout: the V4 version grows the window and moves its buttons,
    // which the flat alert box does not want.
    return LookAndFeel_V2::createAlertWindow (title, message, button1, button2, button3, iconType, numButtons,
                                              associatedComponent);
}

// Paints back to front: background, icon, then text. The text colours are written into the
// caller's layout itself, so they remain there after the call.
void MainLookAndFeel::drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert,
                                    const juce::Rectangle<int>& textArea, juce::TextLayout& textLayout)
{
    const auto& theme = UiTheme::get();
    g.setColour (theme.alertBackgroundColour);
    g.fillRect (alert.getLocalBounds());

    const auto type = alert.getAlertType();
    const bool hasIcon = type != juce::MessageBoxIconType::NoIcon;
    if (hasIcon)
    {
        // The question icon shares the info colour; just the warning has its own.
        g.setColour (type == juce::MessageBoxIconType::WarningIcon ? theme.alertWarningColour : theme.alertInfoColour);
        g.fillPath (alertIcon (type, LookAndFeelGeometry::alertIconBox (textArea)));
    }

    // The alert lays its text out in its own text colour; the theme's wins.
    for (int line = 0; line < textLayout.getNumLines(); ++line)
        for (auto* run : textLayout.getLine (line).runs)
            run->colour = theme.textColour;

    g.setColour (theme.textColour);
    textLayout.draw (g, LookAndFeelGeometry::alertTextArea (textArea, hasIcon).toFloat());
}

// OwnedMessageBox also reads this height when it resizes the buttons of a finished alert window.
int MainLookAndFeel::getAlertWindowButtonHeight()
{
    return 30;
}

//==============================================================================
void MainLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    const auto& theme = UiTheme::get();
    g.setColour (theme.menuBackgroundColour);
    g.fillRect (0, 0, width, height);
    g.setColour (theme.outlineColour);
    // Drawn after the fill, which covers the same rectangle and would otherwise hide the outline.
    g.drawRect (0, 0, width, height, 1);
}

// Works by cutting strips off the row rectangle r: icon column on the left, then the submenu arrow
// on the right, with the shortcut in what remains. The order of the cuts decides where each part
// lands. The custom text colour in the last parameter is ignored in favour of the theme.
void MainLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                         bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                         const juce::String& text, const juce::String& shortcutKeyText,
                                         const juce::Drawable* icon, const juce::Colour*)
{
    const auto& theme = UiTheme::get();

    if (isSeparator)
    {
        g.setColour (theme.secondaryTextColour.withAlpha (0.5f));
        g.fillRect (LookAndFeelGeometry::popupSeparatorLine (area));
        return;
    }

    auto r = area.reduced (1);
    juce::Colour textColour, accentColour;

    if (isHighlighted && isActive)
    {
        // The highlight keeps 3 pixels free on both sides: a row 200 wide gives r a width of 198
        // and a highlight from 3 to 197. Below a width of 5 it becomes 0, so the subtraction can't
        // turn negative.
        const juce::Rectangle<float> highlight (static_cast<float> (area.getX() + 3), static_cast<float> (r.getY()),
                                                static_cast<float> (r.getWidth() < 5 ? 0 : r.getWidth() - 4),
                                                static_cast<float> (r.getHeight()));
        g.setColour (theme.itemHighlightColour);
        g.fillRoundedRectangle (highlight, menuItemCornerSize);
        g.setColour (theme.outlineColour);
        g.drawRoundedRectangle (highlight, menuItemCornerSize, 1.0f);
        textColour = accentColour = theme.textColour;
    }
    else
    {
        // An inactive item comes here even when highlighted, so it gets no highlight box and its
        // text is drawn at half strength.
        textColour = theme.secondaryTextColour.withMultipliedAlpha (isActive ? 1.0f : 0.5f);
        accentColour = theme.iconColour;
    }

    // The side inset is a twentieth of the width, capped at 5: a row 60 wide loses 3 pixels on
    // each side, one of 100 or more loses 5.
    r.reduce (std::min (5, area.getWidth() / 20), 0);

    // Text may fill the row height divided by 1.3, the ratio getIdealPopupMenuItemSize also uses.
    // A row 24 high leaves r at 22, which allows a font of about 16.9.
    const float maxFontHeight = static_cast<float> (r.getHeight()) / 1.3f;
    auto font = getPopupMenuFont();
    if (font.getHeight() > maxFontHeight)
        font.setHeight (maxFontHeight);
    g.setFont (font);

    // This column is cut off even when there is neither icon nor tick, so that plain and ticked
    // rows of equal height start their text at the same x.
    const auto iconArea = r.removeFromLeft (juce::roundToInt (maxFontHeight)).toFloat();
    // An icon takes precedence over the tick: a ticked item with an icon shows just the icon.
    if (icon != nullptr)
    {
        icon->drawWithin (g, iconArea,
                          juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);
        r.removeFromLeft (juce::roundToInt (maxFontHeight * 0.5f));
    }
    else if (isTicked)
    {
        // The tick is a dot centred in the column. A column of 17 by 22 gives a square of 17, and
        // taking a quarter off each side leaves a dot 8.5 across.
        const float side = std::min (iconArea.getWidth(), iconArea.getHeight());
        const auto square = iconArea.withSizeKeepingCentre (side, side);
        g.setColour (theme.iconPressedColour);
        g.fillEllipse (square.reduced (side / 4.0f));
    }

    r.removeFromRight (3);
    g.setColour (textColour);
    g.drawFittedText (text, r, juce::Justification::centredLeft, 1);

    if (hasSubMenu)
    {
        // Measured from the menu font at its own size, not from the copy fitted to the row. An
        // ascent of 15 gives arrowH 9, so the triangle is 9 high and 5.4 wide.
        const float arrowH = 0.6f * getPopupMenuFont().getAscent();
        // Cutting the strip off r also moves the right edge for the shortcut text, which therefore
        // ends to the left of the arrow.
        const float x = static_cast<float> (r.removeFromRight (static_cast<int> (arrowH)).getX());
        const float halfH = static_cast<float> (r.getY()) + static_cast<float> (r.getHeight()) / 2.0f;
        juce::Path arrow;
        arrow.addTriangle (x, halfH - arrowH * 0.5f, x + arrowH * 0.6f, halfH, x, halfH + arrowH * 0.5f);
        g.setColour (accentColour);
        g.fillPath (arrow);
    }

    if (shortcutKeyText.isNotEmpty())
    {
        auto shortcutFont = font;
        // Based on the fitted font, so the shortcut shrinks along with the item text in a low row.
        shortcutFont.setHeight (font.getHeight() * 0.75f);
        shortcutFont.setHorizontalScale (0.95f);
        g.setFont (shortcutFont);
        g.setColour (accentColour);
        g.drawText (shortcutKeyText, r, juce::Justification::centredRight, true);
    }
}

void MainLookAndFeel::drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                  const juce::String& sectionName)
{
    g.setFont (getPopupMenuFont());
    g.setColour (UiTheme::get().secondaryTextColour);
    // The name sits at the bottom of the upper 80 percent of the area: a header 30 high has a text
    // box of 24 and 6 pixels free below it. The side margins are 12 on the left and 4 on the
    // right.
    g.drawFittedText (sectionName, area.getX() + 12, area.getY(), area.getWidth() - 16,
                      static_cast<int> (static_cast<float> (area.getHeight()) * 0.8f),
                      juce::Justification::bottomLeft, 1);
}

void MainLookAndFeel::drawPopupMenuUpDownArrow (juce::Graphics& g, int width, int height, bool isScrollUpArrow)
{
    const auto& theme = UiTheme::get();
    const float w = static_cast<float> (width);
    const float h = static_cast<float> (height);

    // Solid at the outer edge of the menu and transparent towards the items, so they seem to fade
    // out beneath the arrow. The two ends swap for the arrow at the bottom.
    g.setGradientFill (juce::ColourGradient (theme.menuBackgroundColour, 0.0f, isScrollUpArrow ? 0.0f : h,
                                             theme.menuBackgroundColour.withAlpha (0.0f), 0.0f,
                                             isScrollUpArrow ? h : 0.0f, false));
    g.fillRect (0, 0, width, height);

    const float y1 = (isScrollUpArrow ? 0.6f : 0.3f) * h;
    const float y2 = (isScrollUpArrow ? 0.3f : 0.6f) * h;
    juce::Path arrow;
    // With h at 20 the scroll-up arrow has its base at y 12 and its tip at y 6, the other one the
    // reverse; both are 12 wide.
    arrow.addTriangle (w / 2.0f - 0.3f * h, y1, w / 2.0f + 0.3f * h, y1, w / 2.0f, y2);
    g.setColour (theme.textColour);
    g.fillPath (arrow);
}

// A standard height of zero or less means that none is set, and the font then decides the height.
void MainLookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator,
                                                 int standardMenuItemHeight, int& idealWidth, int& idealHeight)
{
    if (isSeparator)
    {
        idealWidth = 50;
        idealHeight = LookAndFeelGeometry::popupSeparatorHeight (standardMenuItemHeight);
        return;
    }

    auto font = getPopupMenuFont();
    if (standardMenuItemHeight > 0 && font.getHeight() > static_cast<float> (standardMenuItemHeight) / 1.3f)
        font.setHeight (static_cast<float> (standardMenuItemHeight) / 1.3f);

    // Without a standard height, a font 17 high gives 22.1, rounded to 22.
    idealHeight = standardMenuItemHeight > 0 ? standardMenuItemHeight : juce::roundToInt (font.getHeight() * 1.3f);

    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    // The count of -1 takes in all glyphs, and the flag includes whitespace, so trailing spaces
    // widen the item.
    const float textWidth = glyphs.getBoundingBox (0, -1, true).getWidth();
    // Two row heights are added as room for what stands around the text, such as the icon column
    // and the arrow. Text 80.2 wide in a row of 22 gives 81 + 44 = 125.
    idealWidth = static_cast<int> (std::ceil (textWidth)) + 2 * idealHeight;
}

void MainLookAndFeel::getIdealPopupMenuSectionHeaderSize (const juce::String& text,
                                                          const juce::PopupMenu::Options& options,
                                                          int& idealWidth, int& idealHeight)
{
    getIdealPopupMenuSectionHeaderSize (*this, text, options, idealWidth, idealHeight);
}

// Asks the look and feel passed in for the size of a normal item, then enlarges it, so a different
// item size there carries over to the headers.
void MainLookAndFeel::getIdealPopupMenuSectionHeaderSize (juce::LookAndFeel& lookAndFeel, const juce::String& text,
                                                          const juce::PopupMenu::Options& options,
                                                          int& idealWidth, int& idealHeight)
{
    lookAndFeel.getIdealPopupMenuItemSizeWithOptions (text, false, -1, idealWidth, idealHeight, options);
    // Integer arithmetic: an item of 125 by 22 becomes a header of 156 by 33.
    idealHeight += idealHeight / 2;
    idealWidth += idealWidth / 4;
}

//==============================================================================
void MainLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    const auto& theme = UiTheme::get();
    g.setColour (theme.tooltipBackgroundColour);
    g.fillRect (0, 0, width, height);
    g.setColour (theme.tooltipOutlineColour);
    g.drawRect (juce::Rectangle<int> (width, height).toFloat(), 1.0f);

    juce::AttributedString layoutText;
    layoutText.setJustification (juce::Justification::centred);
    layoutText.append (text, juce::Font (tooltipFontHeight, juce::Font::plain), theme.tooltipTextColour);
    juce::TextLayout layout;
    // Lines break at tooltipMaxWidth and not at the width passed in, so whatever sizes the tooltip
    // has to wrap at the same limit for the text to fit.
    layout.createLayoutWithBalancedLineLengths (layoutText, tooltipMaxWidth);
    layout.draw (g, juce::Rectangle<int> (width, height).toFloat());
}
} // namespace OrbekUI
