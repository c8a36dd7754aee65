/*
 * Checks message boxes from two sides: how an owning object shows, answers, replaces and closes
 * them, and how the look-and-feel paints them. The first group opens real modal boxes, answers
 * them by click or key and pumps the message queue until the fixture's callback has stored the
 * result. The second group paints straight into an image and reads pixels back, with no message
 * queue involved. A look-and-feel has to be detached from whatever uses it before it is destroyed,
 * and the tests keep to that order.
 */
#include "tests/support/MessagePump.h"
#include "ui/LookAndFeelGeometry.h"
#include "ui/MainLookAndFeel.h"
#include "ui/OwnedMessageBox.h"
#include "ui/UiTheme.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace
{
using OrbekUI::MainLookAndFeel;
using OrbekUI::OwnedMessageBox;
using OrbekUI::UiTheme;
using vandrel::test::pumpPostedMessages;
using vandrel::test::pumpMessagesUntil;

std::vector<juce::TextButton*> buttonsOf (juce::AlertWindow& window)
{
    std::vector<juce::TextButton*> buttons;
    for (auto* child : window.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
            buttons.push_back (button);
    return buttons;
}

// Returns the first exact match, or nullptr when no button carries that text; the pointer is good
// only while the window lives.
juce::TextButton* buttonNamed (juce::AlertWindow& window, const juce::String& text)
{
    for (auto* button : buttonsOf (window))
        if (button->getButtonText() == text)
            return button;
    return nullptr;
}

/** The key as the window receives it (its override is protected, the base's not). */
void press (juce::AlertWindow* window, int keyCode)
{
    static_cast<juce::Component*> (window)->keyPressed (juce::KeyPress (keyCode));
}

// The order of the buttons fixes the results the tests expect: of two buttons the first answers 1
// and the last 0, so Delete is 1 and Cancel is 0.
juce::MessageBoxOptions deleteBox (juce::Component* associated)
{
    return juce::MessageBoxOptions()
        .withIconType (juce::MessageBoxIconType::WarningIcon)
        .withTitle ("Warning")
        .withMessage ("Permanently delete preset\nClean ?")
        .withButton ("Delete")
        .withButton ("Cancel")
        .withAssociatedComponent (associated);
}

/** A tool bar stand-in: the component the boxes belong to, drawn by the toolkit. */
class OwnedMessageBoxTest : public ::testing::Test
{
protected:
    OwnedMessageBoxTest() { owner.setLookAndFeel (&lookAndFeel); }
    // Runs before any member is destroyed, so owner lets go of lookAndFeel while both still exist.
    ~OwnedMessageBoxTest() override { owner.setLookAndFeel (nullptr); }

    MainLookAndFeel lookAndFeel;
    juce::Component owner;
    std::vector<int> results;
    std::function<void (int)> record = [this] (int result) { results.push_back (result); };
};

TEST_F (OwnedMessageBoxTest, ShowsAModalBoxDrawnByTheOwnersLookAndFeel)
{
    OwnedMessageBox box;
    box.show (deleteBox (&owner), record);
    ASSERT_TRUE (box.isOpen());
    auto* window = box.getAlertWindow();
    EXPECT_TRUE (window->isVisible());
    EXPECT_TRUE (window->isCurrentlyModal());
    EXPECT_EQ (window->getName(), "Warning");
    EXPECT_EQ (window->getAlertType(), juce::MessageBoxIconType::WarningIcon);
    EXPECT_EQ (&window->getLookAndFeel(), &lookAndFeel);
    ASSERT_EQ (buttonsOf (*window).size(), 2u);
    for (auto* button : buttonsOf (*window))
        EXPECT_EQ (button->getHeight(), 30) << "sized by the toolkit's button height";
}

TEST_F (OwnedMessageBoxTest, WithoutAnAssociatedComponentTheDesktopDefaultDrawsIt)
{
    MainLookAndFeel desktopDefault;
    // The default is global to the process. The inner scope destroys the box first and the default
    // is then put back, all before desktopDefault goes out of scope.
    juce::LookAndFeel::setDefaultLookAndFeel (&desktopDefault);
    {
        OwnedMessageBox box;
        box.show (juce::MessageBoxOptions().withTitle ("Error").withMessage ("No connection").withButton ("Ok"));
        ASSERT_TRUE (box.isOpen());
        EXPECT_EQ (&box.getAlertWindow()->getLookAndFeel(), &desktopDefault);
    }
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

TEST_F (OwnedMessageBoxTest, AnswersReachTheCallbackAndCloseTheBox)
{
    const struct
    {
        const char* how;
        int expected;
    } cases[] = { { "Delete", 1 }, { "Cancel", 0 }, { "return", 1 }, { "escape", 0 } };

    for (const auto& c : cases)
    {
        // The wait below ends as soon as results is not empty, so an answer left from the previous
        // case would end it at once.
        results.clear();
        OwnedMessageBox box;
        box.show (deleteBox (&owner), record);
        auto* window = box.getAlertWindow();
        const juce::String how (c.how);
        if (how == "return")
            press (window, juce::KeyPress::returnKey);
        else if (how == "escape")
            press (window, juce::KeyPress::escapeKey);
        else
            buttonNamed (*window, how)->triggerClick();

        // Clicks and modal results travel through the message queue, so nothing has arrived yet
        // when the press or click returns.
        ASSERT_TRUE (pumpMessagesUntil ([&] { return ! results.empty(); })) << c.how;
        EXPECT_EQ (results, std::vector<int> { c.expected }) << c.how;
        EXPECT_FALSE (box.isOpen()) << c.how;
    }
}

TEST_F (OwnedMessageBoxTest, ABoxClosedByItsOwnerReportsNothing)
{
    OwnedMessageBox box;
    box.show (deleteBox (&owner), record);
    // A SafePointer turns null when its component is deleted, so the old box can be asked about
    // after it has gone.
    juce::Component::SafePointer<juce::AlertWindow> first (box.getAlertWindow());

    box.show (juce::MessageBoxOptions().withTitle ("Check for updates").withMessage ("Up to date").withButton ("Ok"),
              record);
    EXPECT_EQ (first, nullptr) << "the new box replaced the first at once";
    ASSERT_TRUE (box.isOpen());

    box.close();
    EXPECT_FALSE (box.isOpen());

    {
        OwnedMessageBox destroyed;
        destroyed.show (deleteBox (&owner), record);
    }
    // Gives late callbacks their chance to run; without it results could be empty merely because
    // nothing had been delivered yet.
    vandrel::test::pumpPostedMessages();
    EXPECT_TRUE (results.empty());
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
}

TEST_F (OwnedMessageBoxTest, TheCallbackMayOpenTheNextBox)
{
    OwnedMessageBox box;
    // Calls show() on the very box whose answer is being delivered. The push comes first, yet the
    // wait cannot end between the two steps, as the whole callback runs within one message.
    box.show (deleteBox (&owner), [&] (int result) {
        results.push_back (result);
        box.show (juce::MessageBoxOptions().withTitle ("Warning").withMessage ("Could not delete").withButton ("Ok"),
                  record);
    });
    press (box.getAlertWindow(), juce::KeyPress::returnKey);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! results.empty(); }));
    ASSERT_TRUE (box.isOpen());
    EXPECT_EQ (box.getAlertWindow()->getName(), "Warning");
    // Both boxes are titled Warning, so the single button is what tells the second from the first.
    EXPECT_EQ (buttonsOf (*box.getAlertWindow()).size(), 1u);

    press (box.getAlertWindow(), juce::KeyPress::returnKey);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return results.size() == 2; }));
    // Return on the two-button box gives 1; a sole button answers 0.
    EXPECT_EQ (results, (std::vector<int> { 1, 0 }));
    EXPECT_FALSE (box.isOpen());
}

//==============================================================================
class AlertBoxDrawingTest : public ::testing::Test
{
protected:
    // Calls drawAlertBox() directly with a text area and layout chosen by the test, so the
    // expected positions are known without showing the window. The image starts cleared, so old
    // pixels cannot be taken for drawing.
    juce::Image paintAlert (juce::MessageBoxIconType type, const juce::Rectangle<int>& textArea,
                            juce::TextLayout& layout)
    {
        juce::AlertWindow window ("Title", {}, type);
        window.setLookAndFeel (&lookAndFeel);
        window.setSize (400, 200);
        juce::Image image (juce::Image::ARGB, 400, 200, true);
        juce::Graphics g (image);
        lookAndFeel.drawAlertBox (g, window, textArea, layout);
        window.setLookAndFeel (nullptr);
        return image;
    }

    static juce::TextLayout redText (const juce::String& text)
    {
        juce::AttributedString string;
        string.append (text, juce::Font (20.0f), juce::Colours::red);
        juce::TextLayout layout;
        layout.createLayout (string, 300.0f);
        return layout;
    }

    MainLookAndFeel lookAndFeel;
    const UiTheme& theme = UiTheme::get();
    const juce::Rectangle<int> textArea { 10, 20, 360, 120 };
};

TEST_F (AlertBoxDrawingTest, IconsAreFilledShapesWithTheGlyphCutOut)
{
    const struct
    {
        juce::MessageBoxIconType type;
        juce::Colour colour;
        juce::Point<int> insideShape;
    } cases[] = {
        { juce::MessageBoxIconType::WarningIcon, theme.alertWarningColour, { 12, 45 } },
        { juce::MessageBoxIconType::InfoIcon, theme.alertInfoColour, { 8, 25 } },
        { juce::MessageBoxIconType::QuestionIcon, theme.alertInfoColour, { 8, 25 } },
    };
    for (const auto& c : cases)
    {
        auto layout = redText ({});
        const auto image = paintAlert (c.type, textArea, layout);
        const auto box = OrbekUI::LookAndFeelGeometry::alertIconBox (textArea);
        EXPECT_EQ (image.getPixelAt (0, 0), theme.alertBackgroundColour) << "square corners";
        EXPECT_EQ (image.getPixelAt (box.getX() + c.insideShape.x, box.getY() + c.insideShape.y), c.colour)
            << (int) c.type;

        // The glyph is a hole: somewhere down the middle the background shows.
        int holes = 0;
        // Skips the rows nearest the top and bottom, where background could show outside the shape
        // and be counted as a hole.
        for (int y = box.getY() + 5; y < box.getBottom() - 2; ++y)
            holes += image.getPixelAt (box.getCentreX(), y) == theme.alertBackgroundColour ? 1 : 0;
        EXPECT_GT (holes, 5) << (int) c.type;
    }
}

TEST_F (AlertBoxDrawingTest, TextStartsBesideTheIconOrAtTheLeftEdge)
{
    const struct
    {
        juce::MessageBoxIconType type;
        int textLeft;
    } cases[] = {
        { juce::MessageBoxIconType::NoIcon, textArea.getX() },
        { juce::MessageBoxIconType::InfoIcon, textArea.getX() + 80 },
    };
    for (const auto& c : cases)
    {
        auto layout = redText ("H");
        const auto image = paintAlert (c.type, textArea, layout);
        // Text pixels are light grey; the icon is blue and the background near black.
        const auto isInk = [&] (int x, int y) {
            const auto p = image.getPixelAt (x, y);
            return p.getRed() > 0x80 && p.getGreen() > 0x80 && p.getBlue() > 0x80;
        };
        // -1 means not found and keeps the loops going. Scanning column by column makes the first
        // hit the leftmost ink; the second search then stays within 20 columns of it.
        int left = -1, top = -1;
        juce::Colour ink;
        for (int x = 0; x < image.getWidth() && left < 0; ++x)
            for (int y = 0; y < image.getHeight() && left < 0; ++y)
                if (isInk (x, y))
                    left = x;
        // Pure red has no green or blue and fails isInk(), so text left in the layout's own colour
        // would already stop here.
        ASSERT_GE (left, 0);
        for (int y = 0; y < image.getHeight() && top < 0; ++y)
            for (int x = left; x < left + 20 && top < 0; ++x)
                if (isInk (x, y))
                {
                    top = y;
                    ink = image.getPixelAt (x, y);
                }
        // With textArea at x = 10, y = 20, text without an icon may start at x 9 to 13, with one
        // at 89 to 93, and its top row must lie from 35 to 42.
        EXPECT_NEAR (left, c.textLeft + 1, 2) << (int) c.type;
        EXPECT_GE (top, textArea.getY() + 15);
        EXPECT_LT (top, textArea.getY() + 15 + 8);
        EXPECT_EQ (ink.getRed(), ink.getBlue()) << "the theme's grey text, not the layout's red";
    }
}
} // namespace
