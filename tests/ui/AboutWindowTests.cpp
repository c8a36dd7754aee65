/*
 * Checks where the parts of the about box go, what its text says and how it is closed. The layout
 * is tested first as plain arithmetic on given sizes, then the same gaps are looked for in a real
 * window, whose text heights come from real fonts. The window takes its images and paragraph from
 * the shared UiTheme, so a test fills the theme before it builds the window, and the fixture
 * clears it afterwards. Button clicks arrive through the message loop, so the closing test has to
 * pump messages.
 */
#include "ui/AboutLayout.h"
#include "ui/AboutWindow.h"
#include "ui/UiTheme.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

using OrbekUI::AboutLayout;
using OrbekUI::AboutWindow;
using OrbekUI::UiTheme;

// The parts stack downwards in a column 440 wide. With both images: the icon is 128 * 2 / 3 = 85
// and starts at 8, the text follows at 93 + 8 = 101, the notice at 161 + 24 = 185, the logo
// directly below at 203, and "Ok" at 228 + 12 = 240. Its bottom edge at 270 plus 12 gives the
// height 282.
TEST (AboutLayout, PlacesEachPartBelowThePreviousOne)
{
    struct Case
    {
        const char* name;
        juce::Rectangle<int> iconSize, logoSize;
        juce::Rectangle<int> icon, text, notice, logo, ok;
        int height;
    };
    // Text 60 high, notice font 15 (18 high), "Ok" 40 x 30.
    const Case cases[] = {
        { "nothing", {}, {}, {}, { 0, 8, 440, 60 }, { 10, 92, 420, 18 }, { 0, 118, 0, 0 }, { 200, 130, 40, 30 }, 172 },
        { "icon and logo", { 128, 128 }, { 192, 50 },
          { 178, 8, 85, 85 }, { 0, 101, 440, 60 }, { 10, 185, 420, 18 }, { 172, 203, 96, 25 }, { 200, 240, 40, 30 }, 282 },
        { "logo only", {}, { 192, 50 },
          {}, { 0, 8, 440, 60 }, { 10, 92, 420, 18 }, { 172, 110, 96, 25 }, { 200, 147, 40, 30 }, 189 },
    };

    // Without a logo its empty rectangle still takes part: it sits 8 below the notice (110 + 8 =
    // 118), and "Ok" comes 12 below that, at 130.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        AboutLayout::Inputs in;
        in.iconSize = c.iconSize;
        in.logoSize = c.logoSize;
        in.textHeight = 60;
        in.noticeFontHeight = 15.0f;
        in.okWidth = 40;
        in.okHeight = 30;
        const auto l = AboutLayout::compute (in);
        EXPECT_EQ (l.icon, c.icon);
        EXPECT_EQ (l.text, c.text);
        EXPECT_EQ (l.notice, c.notice);
        EXPECT_EQ (l.logo, c.logo);
        EXPECT_EQ (l.ok, c.ok);
        EXPECT_EQ (l.contentHeight, c.height);
    }
}

TEST (AboutLayout, LabelHeightGrowsWithWrappedLines)
{
    const juce::Font font (15.0f);
    const juce::BorderSize<int> border (1, 5, 1, 5);
    const int oneLine = OrbekUI::getLabelTextHeight ("Vandrel", font, juce::Justification::centred, border, 440);
    // The 2 is the border's top and bottom pixel; the last 1 is a spare pixel on top of the
    // rounded-up font height.
    EXPECT_EQ (oneLine, 2 + (int) std::ceil (font.getHeight()) + 1);

    const int threeLines = OrbekUI::getLabelTextHeight ("a\nb\nc", font, juce::Justification::centred, border, 440);
    // A lower bound, because the layout may add space between lines that three font heights don't
    // include.
    EXPECT_GE (threeLines, 2 + (int) std::ceil (3 * font.getHeight()) + 1);

    // repeatedString is static, so the string it is called on doesn't count: the result is 200
    // words, far too wide for one line of 440.
    const juce::String paragraph = juce::String ("word ").repeatedString ("word ", 200);
    const int wrapped = OrbekUI::getLabelTextHeight (paragraph, font, juce::Justification::centred, border, 440);
    EXPECT_GT (wrapped, 5 * oneLine);
}

// The version is spelled out in the expected text, here and in the window test below, so both must
// change when the reported version does. Without a paragraph the text ends after the blank line.
TEST (AboutWindow, TextHasNameVersionAndTheParagraphOnlyWhenThereIsOne)
{
    EXPECT_EQ (AboutWindow::buildText ({}), "Vandrel v1.1.0\n\n");
    EXPECT_EQ (AboutWindow::buildText ("Made for guitar."), "Vandrel v1.1.0\n\n\nMade for guitar.\n");
}

class AboutWindowTest : public ::testing::Test
{
protected:
    // The theme is one object shared by the whole process: an image or paragraph left in it would
    // move the parts in whichever test runs next.
    void TearDown() override
    {
        auto& theme = UiTheme::get();
        theme.resetProductImages();
        theme.aboutText = {};
    }
};

// The label heights depend on the font, so most positions are checked against the part above
// instead of as fixed numbers. The 20 between notice and "Ok" is the 8 of the absent logo plus the
// usual 12.
TEST_F (AboutWindowTest, WithoutImagesTheTextStartsAtTheTopAndOkFollowsTheNotice)
{
    AboutWindow window (nullptr, 1.0f);
    EXPECT_EQ (window.getName(), "About");
    EXPECT_EQ (window.getTitleLabel().getText(), "About");
    EXPECT_TRUE (window.isAlwaysOnTop());
    EXPECT_EQ (window.getContentWidth(), 440);
    EXPECT_FALSE (window.getIconComponent().isVisible());
    EXPECT_EQ (window.getTextLabel().getY(), 8);
    EXPECT_EQ (window.getTextLabel().getText(), "Vandrel v1.1.0\n\n");
    EXPECT_EQ (window.getNoticeLabel().getY(), window.getTextLabel().getBottom() + 24);
    EXPECT_EQ (window.getNoticeLabel().getJustificationType(), juce::Justification::centredBottom);
    EXPECT_EQ (window.getOkButton().getY(), window.getNoticeLabel().getBottom() + 20);
    EXPECT_EQ (window.getOkButton().getHeight(), window.getLookAndFeel().getAlertWindowButtonHeight());
    EXPECT_EQ (window.getContentHeight(), window.getOkButton().getBottom() + 12);
    EXPECT_EQ (window.getOkButton().getBounds().getCentreX(), 220);
    // The content size decides the window's: 18 on every side and the title bar.
    EXPECT_EQ (window.getWidth(), 476);
    // 24 is the title bar and 36 the margin of 18 above and below; the width is likewise 440 + 36
    // = 476.
    EXPECT_EQ (window.getHeight(), window.getContentHeight() + 24 + 36);
}

TEST_F (AboutWindowTest, ProductImagesAreShownAtTwoThirdsAndHalfTheirSize)
{
    auto& theme = UiTheme::get();
    theme.productIcon = juce::Image (juce::Image::ARGB, 128, 128, true);
    theme.makerLogo = juce::Image (juce::Image::ARGB, 192, 50, true);
    theme.aboutText = "A paragraph about the product.";

    // The scale goes to the desktop scale factor and leaves the layout alone: the bounds below are
    // the same numbers as in the unscaled layout test.
    AboutWindow window (nullptr, 1.5f);
    EXPECT_EQ (window.getIconComponent().getBounds(), juce::Rectangle<int> (178, 8, 85, 85));
    EXPECT_TRUE (window.getIconComponent().isVisible());
    EXPECT_EQ (window.getTextLabel().getY(), 101);
    EXPECT_TRUE (window.getTextLabel().getText().endsWith ("\nA paragraph about the product.\n"));
    const auto logo = window.getLogoButton().getBounds();
    // The y is masked out because it depends on the measured text height; the next line checks it
    // against the notice.
    EXPECT_EQ (logo.withY (0), juce::Rectangle<int> (172, 0, 96, 25));
    EXPECT_EQ (logo.getY(), window.getNoticeLabel().getBottom());
    EXPECT_EQ (window.getOkButton().getY(), logo.getBottom() + 12);
    EXPECT_FLOAT_EQ (window.getDesktopScaleFactor(), 1.5f);
}

// The source image is solid red, so a white pixel in the middle shows that the button uses the
// logo's shape and replaces its colour.
TEST_F (AboutWindowTest, LogoIsASilhouetteInTheStateColours)
{
    auto& theme = UiTheme::get();
    juce::Image logo (juce::Image::ARGB, 192, 50, true);
    logo.clear (logo.getBounds(), juce::Colours::red);
    theme.makerLogo = logo;

    AboutWindow window (nullptr, 1.0f);
    auto& button = window.getLogoButton();
    juce::Image image (juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
    {
        // The graphics context ends with this block, so drawing is finished before the pixel is
        // read.
        juce::Graphics g (image);
        button.paintEntireComponent (g, true);
    }
    EXPECT_EQ (image.getPixelAt (button.getWidth() / 2, button.getHeight() / 2), juce::Colours::white);
    EXPECT_FALSE (window.getOkButton().getToggleState());
}

// The callback only counts, so the window outlives three requests in a row. Waiting for each count
// before the next click ties every step to its own control.
TEST_F (AboutWindowTest, OkCloseBoxAndTheSystemCloseRequestAllAskTheOwner)
{
    int closes = 0;
    AboutWindow window ([&closes] { ++closes; }, 1.0f);
    EXPECT_TRUE (window.getOkButton().isRegisteredForShortcut (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_EQ (window.getOkButton().getButtonText(), "Ok");

    // triggerClick posts a message instead of clicking at once, so the count changes only while
    // messages are pumped. The system's close request further down is a direct call and needs no
    // pumping.
    window.getOkButton().triggerClick();
    ASSERT_TRUE (vandrel::test::pumpMessagesUntil ([&closes] { return closes == 1; }));
    window.getCloseButton().triggerClick();
    ASSERT_TRUE (vandrel::test::pumpMessagesUntil ([&closes] { return closes == 2; }));
    window.userTriedToCloseWindow();
    EXPECT_EQ (closes, 3);
}
