/*
 * Checks the standalone window inside the test process, from placement arithmetic and painting up
 * to a complete window with an editor. The placement, caption button and title bar tests call the
 * layout functions and the look and feel directly and compare rectangles or pixels. The
 * StandaloneWindow tests build the window around a holder that plays on a fake audio device, then
 * pump messages until the notice has followed a change. Destroying the window writes its settings,
 * so a test that reads them back must let the window go first.
 */
#include "processor/state/XmlJson.h"
#include "standalone/CustomMainContentComponent.h"
#include "standalone/CustomStandaloneFilterWindow.h"
#include "standalone/StandaloneLayout.h"
#include "standalone/StandaloneWindowLookAndFeel.h"
#include "tests/processor/FreshUserFolders.h"
#include "tests/support/MessagePump.h"
#include "tests/ui/FakeAudioDevices.h"
#include "ui/BaseAudioProcessorEditor.h"
#include "ui/UiTheme.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace
{
using vandrel::test::FreshUserFolders;
using vandrel::test::pumpMessagesUntil;

//==============================================================================
struct PlacementCase
{
    // The name becomes the suffix of the test name and has to be unique within the suite.
    const char* name;
    int storedX, storedY;
    juce::Rectangle<int> expected;
};

class WindowPlacement : public ::testing::TestWithParam<PlacementCase>
{
};

TEST_P (WindowPlacement, ClampsStoredCornersAndCentresOtherwise)
{
    // The area spans y from 30 to 1080, so a top of 0 is already outside it, and mixing up height
    // and bottom edge would change the results.
    const juce::Rectangle<int> area (0, 30, 1920, 1050); // a panel at the top
    const auto bounds = StandaloneLayout::windowBounds (GetParam().storedX, GetParam().storedY, { 800, 400 }, area, area);
    EXPECT_EQ (bounds, GetParam().expected);
}

// Clamping keeps the whole window inside: at x = 5000 the left edge becomes 1920 - 800 = 1120. If
// either coordinate is unset, both are centred, at (1920 - 800) / 2 = 560 and 30 + (1050 - 400) /
// 2 = 355. A negative value such as -50 still counts as stored and is clamped to 0.
INSTANTIATE_TEST_SUITE_P (
    Standalone, WindowPlacement,
    ::testing::Values (PlacementCase { "storedInside", 100, 200, { 100, 200, 800, 400 } },
                       PlacementCase { "offTheRight", 5000, 200, { 1120, 200, 800, 400 } },
                       PlacementCase { "aboveTheUserArea", 100, 0, { 100, 30, 800, 400 } },
                       PlacementCase { "xOnlyIsCentred", 100, StandaloneLayout::unsetCoordinate, { 560, 355, 800, 400 } },
                       PlacementCase { "minusOneHundredIsUnset", StandaloneLayout::unsetCoordinate, 300, { 560, 355, 800, 400 } },
                       PlacementCase { "negativeButStored", -50, 300, { 0, 300, 800, 400 } }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (WindowPlacement, AWindowWiderThanTheDisplayStartsAtItsLeftEdge)
{
    // The rightmost position that would fit is 10 + 600 - 900 = -290, left of the area itself. The
    // left edge wins, so x becomes 10, while y = 50 fits and stays.
    const juce::Rectangle<int> area (10, 0, 600, 500);
    EXPECT_EQ (StandaloneLayout::windowBounds (300, 50, { 900, 300 }, area, area), juce::Rectangle<int> (10, 50, 900, 300));
}

TEST (WindowPlacement, AGrownWindowIsMovedBackIntoTheArea)
{
    const juce::Rectangle<int> area (0, 30, 1920, 1050); // a panel at the top
    struct Case { juce::Rectangle<int> window; juce::Rectangle<int> expected; };
    // The furthest corner for a 1602 x 750 window is 1920 - 1602 = 318 and 30 + 1050 - 750 = 330,
    // which both grown cases reach. For 2000 x 1200 these limits would be -80 and -120, so the top
    // left corner of the area takes precedence.
    for (const auto& c : { Case { { 100, 100, 800, 400 }, { 100, 100, 800, 400 } },   // inside: stays
                           Case { { 1319, 734, 1602, 750 }, { 318, 330, 1602, 750 } }, // 200 % from the lower right
                           Case { { 559, 344, 1602, 750 }, { 318, 330, 1602, 750 } },  // 200 % from the middle
                           Case { { -40, 10, 800, 400 }, { 0, 30, 800, 400 } },      // above and left
                           Case { { 500, 500, 2000, 1200 }, { 0, 30, 2000, 1200 } } }) // larger: title bar kept
        EXPECT_EQ (StandaloneLayout::keptWithin (c.window, area), c.expected) << c.window.toString();
}

TEST (NotificationPlacement, SitsUnderTheToolBarScaledWithTheEditor)
{
    struct Case { juce::Rectangle<int> content; float scale; juce::Rectangle<int> expected; };
    // The strip starts at 24 times the scale, is 30 times the scale high, and is cut off at the
    // content's bottom. At 1.5 it starts at 36 and would end at 81; content 60 high leaves 24. At
    // 2.0 in content 40 high the start of 48 is pulled back to 40 and no height remains.
    for (const auto& c : { Case { { 0, 0, 800, 400 }, 1.0f, { 0, 24, 800, 30 } },
                           Case { { 0, 0, 800, 400 }, 2.0f, { 0, 48, 800, 60 } },
                           Case { { 0, 0, 800, 40 }, 2.0f, { 0, 40, 800, 0 } },
                           Case { { 0, 0, 800, 60 }, 1.5f, { 0, 36, 800, 24 } } })
        EXPECT_EQ (StandaloneLayout::notificationBounds (c.content, c.scale, 24), c.expected) << c.scale;
}

//==============================================================================
juce::Image paintButton (juce::Button& anyButton, bool highlighted, bool down)
{
    // juce::Button declares paintButton as protected, so the call goes through the concrete type.
    // The reference cast throws if the look and feel made some other kind of button.
    auto& button = dynamic_cast<StandaloneWindowLookAndFeel::CaptionButton&> (anyButton);
    // The image starts fully transparent, so an alpha of 0 in a pixel proves that nothing was
    // painted there.
    juce::Image image (juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
    juce::Graphics g (image);
    button.paintButton (g, highlighted, down);
    return image;
}

TEST (CaptionButtons, CloseTurnsRedWithAWhiteCrossAndDimsWhenPressed)
{
    StandaloneWindowLookAndFeel lookAndFeel;
    // The caller owns the buttons that this function returns, hence the unique_ptr.
    std::unique_ptr<juce::Button> close (lookAndFeel.createDocumentWindowButton (juce::DocumentWindow::closeButton));
    std::unique_ptr<juce::Button> minimise (lookAndFeel.createDocumentWindowButton (juce::DocumentWindow::minimiseButton));
    std::unique_ptr<juce::Button> maximise (lookAndFeel.createDocumentWindowButton (juce::DocumentWindow::maximiseButton));
    ASSERT_NE (close, nullptr);
    ASSERT_NE (minimise, nullptr);
    // A null result means that the look and feel offers no maximise button, so code that uses it
    // has to cope with null.
    EXPECT_EQ (maximise, nullptr);
    EXPECT_EQ (close->getName(), "close");
    EXPECT_FALSE (close->getWantsKeyboardFocus());
    // At 46 x 32 the pixel (23, 16) lies at the centre, on the symbol, and (2, 2) near a corner,
    // where only the background fill can show.
    close->setSize (46, 32);
    minimise->setSize (46, 32);

    const auto hovered = paintButton (*close, true, false);
    EXPECT_EQ (hovered.getPixelAt (2, 2), juce::Colour (0xffe81123));
    // The fill's own red is 0xe8, so a full 0xff can come only from the cross.
    EXPECT_EQ (hovered.getPixelAt (23, 16).getRed(), 0xff) << "white cross at the centre";
    // Only the alpha is compared, because the colour channels of a half-transparent pixel can be
    // rounded when read back from a premultiplied image.
    EXPECT_EQ (paintButton (*close, true, true).getPixelAt (2, 2).getAlpha(), juce::Colour (0xffe81123).withAlpha (0.7f).getAlpha());
    EXPECT_EQ (paintButton (*close, false, false).getPixelAt (2, 2).getAlpha(), 0) << "idle: no fill";

    const auto idleMinimise = paintButton (*minimise, false, false);
    EXPECT_EQ (idleMinimise.getPixelAt (23, 16), OrbekUI::UiTheme::get().iconColour) << "the dash";
    // The tolerance is needed since alpha is stored in 8 bits: 0.08 becomes 20 of 255, about
    // 0.078.
    EXPECT_NEAR (paintButton (*minimise, true, false).getPixelAt (2, 2).getFloatAlpha(), 0.08f, 0.01f);
}

TEST (CaptionButtons, CloseTakesTheRightmostSlotAndMinimiseTheNext)
{
    StandaloneWindowLookAndFeel lookAndFeel;
    juce::DocumentWindow window ("w", juce::Colours::black, 0, false);
    // Only the bounds are checked, so plain buttons will do in place of the caption buttons.
    juce::TextButton close, minimise;
    // Slots of 46 pixels are handed out from the right: 400 - 46 = 354 for close, then 354 - 46 =
    // 308 for minimise. The null in between stands for the absent maximise button and takes up no
    // slot.
    lookAndFeel.positionDocumentWindowButtons (window, 0, 0, 400, 32, &minimise, nullptr, &close, false);
    EXPECT_EQ (close.getBounds(), juce::Rectangle<int> (354, 0, 46, 32));
    EXPECT_EQ (minimise.getBounds(), juce::Rectangle<int> (308, 0, 46, 32));

    // In a bar 60 wide, close keeps its full 46 pixels from x = 14, and minimise shrinks to the 14
    // that are left instead of starting at a negative x.
    lookAndFeel.positionDocumentWindowButtons (window, 0, 0, 60, 32, &minimise, nullptr, &close, false);
    EXPECT_EQ (close.getBounds(), juce::Rectangle<int> (14, 0, 46, 32));
    EXPECT_EQ (minimise.getBounds(), juce::Rectangle<int> (0, 0, 14, 32));
}

TEST (TitleBar, AnInactiveWindowDimsItsTitleAndIcon)
{
    StandaloneWindowLookAndFeel lookAndFeel;
    juce::DocumentWindow window ("Vandrel", juce::Colours::black, 0, false); // never on the desktop: never active
    ASSERT_FALSE (window.isActiveWindow());
    juce::Image icon (juce::Image::ARGB, 24, 24, true);
    // A plain white icon makes the expected pixel a simple mix of white and the bar's background.
    icon.clear (icon.getBounds(), juce::Colours::white);

    juce::Image bar (juce::Image::ARGB, 400, 32, true);
    {
        // The inner scope ends the Graphics object before the pixels are read.
        juce::Graphics g (bar);
        lookAndFeel.drawDocumentWindowTitleBar (window, g, 400, 32, 0, 0, &icon, false);
    }

    const auto& theme = OrbekUI::UiTheme::get();
    const auto background = theme.popupBackgroundColour;
    EXPECT_EQ (bar.getPixelAt (200, 2), background) << "the bar's own fill";
    const auto dimmedIcon = background.interpolatedWith (juce::Colours::white, 0.6f);
    EXPECT_NEAR (bar.getPixelAt (22, 16).getGreen(), dimmedIcon.getGreen(), 2) << "icon at 60 %";

    // The title is the only other ink: its brightest pixel is the secondary
    // text colour at 0.8 of its alpha over the bar, never the active colour.
    const auto text = theme.secondaryTextColour;
    const auto expected = background.interpolatedWith (text.withAlpha (1.0f), 0.8f * text.getFloatAlpha());
    // Glyph edges are blended with the background, so single pixels vary; the brightest one stands
    // for a fully covered pixel. The columns from 92 to 307 leave out the icon near x = 22, which
    // would otherwise be counted as well.
    int brightest = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 92; x < 308; ++x)
            brightest = std::max (brightest, static_cast<int> (bar.getPixelAt (x, y).getGreen()));
    EXPECT_NEAR (brightest, expected.getGreen(), 3);
}

//==============================================================================
class StandaloneWindow : public FreshUserFolders
{
protected:
    /** A holder playing on a fake device, whatever the machine has; the
        device is not stored as the user's choice. */
    static std::unique_ptr<CustomStandalonePluginHolder> makeHolder()
    {
        auto holder = std::make_unique<CustomStandalonePluginHolder> (nullptr, false, juce::String(), nullptr,
                                                                      juce::Array<PluginInOuts>(), false);
        // The fake type has to be registered before it can be selected by its name in the next
        // call.
        holder->deviceManager.addAudioDeviceType (std::make_unique<vandrel::test::FakeAudioDeviceType> ("Fake", false));
        holder->deviceManager.setCurrentAudioDeviceType ("Fake", false);
        // An EXPECT, because googletest's ASSERT macros return without a value and so can't be
        // used in a function that returns one.
        EXPECT_NE (holder->deviceManager.getCurrentAudioDevice(), nullptr);
        return holder;
    }

    static std::unique_ptr<CustomStandaloneFilterWindow> makeWindow()
    {
        return std::make_unique<CustomStandaloneFilterWindow> ("Vandrel", juce::Colours::black, makeHolder());
    }

    static juce::var storedStandAlone()
    {
        // What the processor wrote to disk when the window's holder deleted it.
        const auto file = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)
                              .getChildFile ("Orbek engineering/Vandrel/Vandrel.cfg");
        return juce::JSON::parse (file)["StandAlone"];
    }
};

TEST_F (StandaloneWindow, ShowsTheEditorUnderItsOwnTitleBarWithTheNoticeWhileMuted)
{
    auto window = makeWindow();
    EXPECT_EQ (window->getTitleBarHeight(), 32);
    EXPECT_FALSE (window->isUsingNativeTitleBar());

    auto* content = window->getMainContent();
    ASSERT_NE (content, nullptr);
    ASSERT_NE (content->getEditor(), nullptr);
    EXPECT_EQ (content->getWidth(), content->getEditor()->getWidth()) << "the content follows the editor";
    EXPECT_EQ (content->getHeight(), content->getEditor()->getHeight()) << "the notice takes no room of its own";

    EXPECT_TRUE (content->isNotificationShown()) << "a new user starts muted";
    EXPECT_TRUE (content->getNotificationArea().isVisible());
    EXPECT_EQ (content->getNotificationArea().getLabel().getText(), "Audio input is muted to avoid feedback loop");

    // The test does not count on the notice following at once: it runs the message loop until the
    // notice has gone.
    window->getPluginHolder()->shouldMuteInput = false;
    EXPECT_TRUE (pumpMessagesUntil ([&] { return ! content->isNotificationShown(); }));
    EXPECT_FALSE (content->getNotificationArea().isVisible());
}

TEST_F (StandaloneWindow, SaysWhenNoAudioDeviceIsOpenAheadOfTheMuteNotice)
{
    auto window = makeWindow();
    // isShowing, used further down for the settings button, is true only if all the parents are
    // visible too.
    window->setVisible (true);
    auto* content = window->getMainContent();
    auto& devices = window->getPluginHolder()->deviceManager;
    const auto& label = content->getNotificationArea().getLabel();
    // Both conditions matter: a hidden notice may still hold the right text, and a visible one may
    // still hold the previous message.
    const auto says = [&] (const char* text) { return content->isNotificationShown() && label.getText() == text; };
    ASSERT_TRUE (says (NotificationArea::mutedInputMessage));

    devices.closeAudioDevice();
    EXPECT_TRUE (pumpMessagesUntil ([&] { return says (NotificationArea::noDeviceMessage); }))
        << "shown: " << content->isNotificationShown() << ", text: " << label.getText();
    EXPECT_TRUE (content->getNotificationArea().getSettingsButton().isShowing()) << "the way to the audio settings";

    devices.restartLastAudioDevice();
    ASSERT_NE (devices.getCurrentAudioDevice(), nullptr);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return says (NotificationArea::mutedInputMessage); })) << "back to the mute notice";

    // Unmuting first removes the other reason for a notice, so the message that follows the second
    // close can come only from the missing device.
    window->getPluginHolder()->shouldMuteInput = false;
    EXPECT_TRUE (pumpMessagesUntil ([&] { return ! content->isNotificationShown(); }));
    devices.closeAudioDevice();
    EXPECT_TRUE (pumpMessagesUntil ([&] { return says (NotificationArea::noDeviceMessage); })) << "also when unmuted";
    EXPECT_TRUE (content->getNotificationArea().isVisible());
}

TEST_F (StandaloneWindow, TheConstrainerAddsTheFrameButNoRoomForTheNotice)
{
    auto window = makeWindow();
    window->setVisible (true);
    auto* constrainer = dynamic_cast<CustomStandaloneFilterWindow::DecoratorConstrainer*> (window->getConstrainer());
    ASSERT_NE (constrainer, nullptr);
    // The title bar alone accounts for 32 pixels. If the 30-pixel notice had room of its own, the
    // top border would be at least 62, which the upper limit below rules out.
    const auto border = constrainer->getAdditionalBorder();
    EXPECT_GE (border.getTop(), 32) << "at least the title bar";
    ASSERT_TRUE (window->getMainContent()->isNotificationShown());
    EXPECT_LT (border.getTop(), 32 + 30) << "the notice overlays the editor";
}

TEST_F (StandaloneWindow, StoresItsPositionAndTheDeviceStateWhenDestroyed)
{
    {
        // The inner scope destroys the window, which is what writes the settings read just after
        // it.
        auto window = makeWindow();
        window->setTopLeftPosition (123, 145);
        window->getPluginHolder()->shouldMuteInput = false;
    }
    const auto stored = storedStandAlone();
    EXPECT_EQ (static_cast<int> (stored["windowX"]), 123);
    EXPECT_EQ (static_cast<int> (stored["windowY"]), 145);
    EXPECT_FALSE (static_cast<bool> (stored["shouldMuteInput"]));
    EXPECT_FALSE (stored.hasProperty ("pluginState")) << "only the close button or a quit request saves the state";

    // A second window, built from the file the first one left behind, shows that the stored values
    // are also read back and applied.
    auto window = makeWindow();
    EXPECT_EQ (window->getPosition(), juce::Point<int> (123, 145)) << "placed where it was";
    EXPECT_FALSE (window->getMainContent()->isNotificationShown());
}

TEST_F (StandaloneWindow, EveryScaleFromTheMenuKeepsTheWindowOnTheDisplay)
{
    auto window = makeWindow();
    window->setVisible (true);
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE (display, nullptr);
    const auto area = display->userArea;
    auto* editor = dynamic_cast<OrbekUI::BaseAudioProcessorEditor*> (window->getMainContent()->getEditor());
    ASSERT_NE (editor, nullptr);

    for (const float scale : OrbekUI::UiTheme::get().uiScales)
    {
        // At 100 %, from wherever the user left it on the display: the
        // middle, or the bottom right corner.
        for (const bool inTheCorner : { false, true })
        {
            // Back to 100 % for every round, as the round before left the editor at another scale
            // and the start position depends on the window's size.
            editor->setScale (1.0f, false);
            const juce::Point<int> size (window->getWidth(), window->getHeight());
            // Subtracting the size from the corner gives the top left position; the further 10
            // pixels leave a gap on the right and at the bottom.
            window->setTopLeftPosition (inTheCorner ? area.getBottomRight() - size - juce::Point<int> (10, 10)
                                                    : area.getCentre() - size / 2);
            // Without a start inside the area, the check after scaling would not show that the
            // scaling keeps the window there.
            ASSERT_TRUE (area.contains (window->getBounds()));
            editor->setScale (scale, true);
            const auto shown = window->getBounds();
            EXPECT_TRUE (area.contains (shown)) << scale << ": " << shown.toString() << " beyond " << area.toString();
            // One pixel of difference is allowed for rounding the scaled size to whole pixels.
            EXPECT_NEAR (window->getMainContent()->getWidth(), editor->getWidth(), 1) << "the window shows all the editor";
            EXPECT_NEAR (editor->getScale(), scale, 1.0e-6f) << "the scale chosen";
        }
    }
}
} // namespace
