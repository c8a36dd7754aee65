// The product's small windows and widgets: icon widgets, the tuner display and
// window, the folder lists and the library folders window.

#include "editor/CustomIconButton.h"
#include "editor/CustomStaticIcon.h"
#include "editor/LibraryPathsWindow.h"
#include "editor/PathListEditor.h"
#include "editor/TunerReading.h"
#include "editor/TunerWindow.h"
#include "tests/support/MessagePump.h"
#include "ui/UiTheme.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <cmath>
#include <vector>

namespace
{
using OrbekUI::UiTheme;

/** The product's colours, as its editor writes them into the theme. */
class ProductColours : public ::testing::Test
{
protected:
    // The theme is one object shared by the whole program, so the four colours changed here are
    // kept and put back for later tests.
    void SetUp() override
    {
        auto& theme = UiTheme::get();
        saved = { theme.backgroundColour, theme.accentColour, theme.accentHighlightColour, theme.iconPressedColour };
        theme.backgroundColour = juce::Colour (0xff080808);
        theme.accentColour = juce::Colour (0xff9c6f08);
        theme.accentHighlightColour = juce::Colour (0xffcc7f20);
        theme.iconPressedColour = juce::Colour (0xffcc7f20);
    }
    void TearDown() override
    {
        auto& theme = UiTheme::get();
        theme.backgroundColour = saved[0];
        theme.accentColour = saved[1];
        theme.accentHighlightColour = saved[2];
        theme.iconPressedColour = saved[3];
    }

private:
    // Background, accent, accent highlight and pressed icon, in that order. SetUp and TearDown
    // both rely on it.
    std::array<juce::Colour, 4> saved;
};

// The white square covers the middle half: with side 48 it runs from 12 to 35, 24 pixels wide.
// Around it the image is transparent, or black when an opaque background is asked for.
juce::Image whiteSquare (int side, bool opaqueBackground = false)
{
    juce::Image image (juce::Image::ARGB, side, side, true);
    juce::Graphics g (image);
    if (opaqueBackground)
        g.fillAll (juce::Colours::black);
    g.setColour (juce::Colours::white);
    g.fillRect (side / 4, side / 4, side / 2, side / 2);
    return image;
}

// Renders the component into an image of its own size, so no window is needed.
juce::Image paint (juce::Component& component)
{
    juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
    juce::Graphics g (image);
    component.paintEntireComponent (g, false);
    return image;
}

//==============================================================================
struct TintCase
{
    const char* name;
    bool enabled, down, highlighted, on;
    // The tint as ARGB, before it is blended over the panel.
    juce::uint32 expected;
};

// GoogleTest finds this by its name and argument type, and then prints the case's name rather than
// its raw bytes.
void PrintTo (const TintCase& c, std::ostream* os)
{
    *os << c.name;
}

// ProductColours is already a test class, so the parameter comes from WithParamInterface.
// TestWithParam would bring in a second Test base.
class IconTint : public ProductColours, public ::testing::WithParamInterface<TintCase>
{
};

// Checks the state's colour twice: as the function returns it, and as it ends up in the painted
// pixels.
TEST_P (IconTint, FollowsTheButtonsState)
{
    const auto& c = GetParam();
    EXPECT_EQ (CustomIconButton::iconColourFor (c.enabled, c.down, c.highlighted, c.on), juce::Colour (c.expected));

    CustomIconButton button;
    button.setSize (62, 62);
    button.setIcon (whiteSquare (48), juce::RectanglePlacement (juce::RectanglePlacement::centred | juce::RectanglePlacement::doNotResize));
    button.setToggleState (c.on, juce::dontSendNotification);
    button.setEnabled (c.enabled);
    juce::Image image (juce::Image::ARGB, 62, 62, true);
    {
        juce::Graphics g (image);
        // Hover and press are passed in as arguments, so no pointer is needed. The enabled and
        // toggle states are set on the button itself.
        button.paintButton (g, c.highlighted, c.down);
    }
    // A translucent tint mixes with the panel. For disabledOn, alpha 0x4c is about 0.3, so red
    // comes to 8 + 0.3 * (176 - 8), about 58. The tolerance of 2 covers rounding in the blend.
    const auto expected = juce::Colour (0xff080808).overlaidWith (juce::Colour (c.expected));
    const auto inside = image.getPixelAt (31, 31);
    EXPECT_NEAR (inside.getRed(), expected.getRed(), 2);
    EXPECT_NEAR (inside.getGreen(), expected.getGreen(), 2);
    EXPECT_NEAR (inside.getBlue(), expected.getBlue(), 2)        << "the icon's inside";
    EXPECT_EQ (image.getPixelAt (4, 31), juce::Colour (0xff080808)) << "the panel around it";
}

// The cases fix the precedence: disabled beats on, hover and press beat on, and on beats idle.
// That is why onHovered expects the highlight colour and disabledOn the faint idle grey.
INSTANTIATE_TEST_SUITE_P (Icons, IconTint,
                          ::testing::Values (TintCase { "idle", true, false, false, false, 0xffb0b0b0 },
                                             TintCase { "hovered", true, false, true, false, 0xffcc7f20 },
                                             TintCase { "pressed", true, true, true, false, 0xffcc7f20 },
                                             TintCase { "on", true, false, false, true, 0xff9c6f08 },
                                             TintCase { "onHovered", true, false, true, true, 0xffcc7f20 },
                                             TintCase { "onPressed", true, true, false, true, 0xffcc7f20 },
                                             TintCase { "disabledOn", false, false, false, true, 0x4cb0b0b0 }),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST_F (ProductColours, IconPlacementAndRepaints)
{
    CustomIconButton button;
    button.setSize (62, 62);
    EXPECT_EQ (paint (button).getPixelAt (31, 31), juce::Colour (0xff080808)) << "no icon: only the panel";

    const auto icon = whiteSquare (48);
    button.setIcon (icon, juce::RectanglePlacement (juce::RectanglePlacement::centred | juce::RectanglePlacement::doNotResize));
    const auto unscaled = paint (button);
    // The 48-pixel image sits centred in 62, leaving 7 on each side. Its square therefore starts
    // at 19: x = 20 is icon and x = 17 is still panel.
    EXPECT_EQ (unscaled.getPixelAt (7 + 13, 31).getRed(), 0xb0) << "the 24-pixel square starts 7 + 12 in";
    EXPECT_EQ (unscaled.getPixelAt (7 + 10, 31).getRed(), 0x08);

    button.setIcon (icon);
    const auto scaled = paint (button);
    // Without doNotResize the image grows by 62 / 48, which moves the square's edge from 12 to
    // 15.5. The same x = 17 that showed the panel before is now icon.
    EXPECT_EQ (scaled.getPixelAt (17, 31).getRed(), 0xb0) << "scaled to 62: the square starts at 15.5";

    button.setIcon (icon); // the same image and placement: nothing to do
    EXPECT_EQ (button.getIcon(), icon);
}

// The 40-pixel image has its white square from 10 to 29, so x = 3 is black background. It gets the
// same colour as the centre, because only alpha counts and both pixels are opaque.
TEST_F (ProductColours, AStaticIconUsesOnlyTheAlpha)
{
    CustomStaticIcon icon;
    icon.setBounds (0, 0, 40, 40);
    icon.setImage (whiteSquare (40, true), juce::RectanglePlacement::centred);
    const auto image = paint (icon);
    EXPECT_EQ (image.getPixelAt (20, 20), UiTheme::get().secondaryTextColour);
    EXPECT_EQ (image.getPixelAt (3, 20), UiTheme::get().secondaryTextColour) << "an opaque background is a solid block";
}

//==============================================================================
TunerDSP::PitchResult reading (float hz, int note, float cents)
{
    TunerDSP::PitchResult r;
    r.hasPitch = true;
    r.signalPresent = true;
    r.frequencyHz = hz;
    r.nearestNote = note;
    r.note = static_cast<float> (note) + cents / 100.0f;
    r.cents = cents;
    return r;
}

// Cents are shown as signed whole numbers, 3.4 as +3 and -12.6 as -13. The octave is the note
// number divided by 12, less one: 69 gives A4, 45 gives A2 and 61 gives C#4.
TEST (TunerReading, TextsAndColoursOfKnownReadings)
{
    const TunerDSP::PitchResult none;
    EXPECT_EQ (TunerReading::noteText (none), "--");
    EXPECT_EQ (TunerReading::readingText (none), "Play a string");
    EXPECT_EQ (TunerReading::colourFor (none), juce::Colour (0xff808080));

    const auto a4 = reading (440.0f, 69, 3.4f);
    EXPECT_EQ (TunerReading::noteText (a4), "A4");
    EXPECT_EQ (TunerReading::readingText (a4), "440.0 Hz    +3 cents");
    EXPECT_EQ (TunerReading::colourFor (a4), juce::Colour (0xff4caf50));

    const auto flat = reading (110.8f, 45, -12.6f);
    EXPECT_EQ (TunerReading::noteText (flat), "A2");
    EXPECT_TRUE (TunerReading::readingText (flat).endsWith ("-13 cents"));
    // The colour goes by the size of the deviation, not its sign: 3.4 cents is green, 12.6 flat is
    // amber and 22 is red.
    EXPECT_EQ (TunerReading::colourFor (flat), juce::Colour (0xffffc107));
    EXPECT_EQ (TunerReading::colourFor (reading (82.0f, 40, 22.0f)), juce::Colour (0xfff44336));
    EXPECT_EQ (TunerReading::noteText (reading (277.2f, 61, 0.0f)), "C#4");
}

TEST (TunerReading, TheStrobeTurnsWithTheDeviationAndNeverJumps)
{
    const TunerDSP::PitchResult none;
    EXPECT_FLOAT_EQ (TunerReading::advanceStrobe (1.0f, none, 1000.0), 1.0f) << "stands still without a pitch";
    EXPECT_FLOAT_EQ (TunerReading::advanceStrobe (0.0f, reading (440, 69, 0.0f), 100.0), 0.0f);
    EXPECT_NEAR (TunerReading::advanceStrobe (0.0f, reading (440, 69, 50.0f), 100.0), 0.349066f, 1.0e-5f);
    EXPECT_NEAR (TunerReading::advanceStrobe (0.0f, reading (440, 69, 80.0f), 100.0), 0.349066f, 1.0e-5f)
        << "no faster beyond 50 cents";
    EXPECT_NEAR (TunerReading::advanceStrobe (0.0f, reading (440, 69, -50.0f), 60000.0), -0.349066f, 1.0e-5f)
        << "a minute away is at most a tenth of a second";
    // The phase wraps at a full turn: 6.2 + 0.349 is 6.549, which leaves about 0.266 after taking
    // off 6.283.
    EXPECT_NEAR (TunerReading::advanceStrobe (6.2f, reading (440, 69, 50.0f), 100.0), std::fmod (6.2f + 0.349066f, 6.2831855f), 1.0e-5f);
}

// Worked upwards from the bottom of a 340-pixel height with a margin of 12: the cents bar takes
// 296 to 328, the text row 266 to 286 with a gap of 10 below it, and the strobe fills 30 to 266.
TEST (TunerReading, LayoutAndNeedle)
{
    const auto layout = TunerReading::layoutFor ({ 0, 0, 284, 340 });
    EXPECT_EQ (layout.centsBar, juce::Rectangle<int> (12, 296, 260, 32));
    EXPECT_EQ (layout.textRow, juce::Rectangle<int> (12, 266, 260, 20));
    EXPECT_EQ (layout.strobeArea, juce::Rectangle<int> (12, 30, 260, 236));

    // The needle rests at 97 and travels 88 either way, reaching 185 at +50 cents and 9 at -50.
    // Larger deviations stay at the end.
    EXPECT_FLOAT_EQ (TunerReading::needleX (0.0f, 200.0f, 0.0f), 97.0f);
    EXPECT_FLOAT_EQ (TunerReading::needleX (0.0f, 200.0f, 50.0f), 185.0f);
    EXPECT_FLOAT_EQ (TunerReading::needleX (0.0f, 200.0f, 90.0f), 185.0f) << "pinned at the right end";
    EXPECT_FLOAT_EQ (TunerReading::needleX (0.0f, 200.0f, -50.0f), 9.0f);
}

//==============================================================================
TEST (TunerWindowTest, ANewWindowWaitsForAStringAndShowsTheTone)
{
    // Declared before the window that is given it, so the detector is destroyed after the window.
    TunerDSP dsp;
    dsp.setSampleRate (48000.0);
    bool closed = false;
    TunerWindow window (dsp, [&] { closed = true; }, 1.0f);
    EXPECT_EQ (window.getName(), "Tuner");
    EXPECT_FALSE (window.isResizable());
    EXPECT_TRUE (window.isAlwaysOnTop());

    std::vector<bool> reported;
    window.setMuteState (true, [&] (bool muted) { reported.push_back (muted); });
    EXPECT_TRUE (window.getDisplay().getMuteButton().getToggleState());
    EXPECT_TRUE (reported.empty()) << "setMuteState never reports";

    window.setVisible (true);
    // Ticks are called by hand, so the test does not depend on a timer.
    window.getDisplay().tick();
    EXPECT_FALSE (window.getDisplay().getResult().hasPitch);

    // A steady A2 into the detector: the display reads it within a few ticks.
    std::vector<float> tone (4096);
    // Kept outside the loop so the sine runs on from block to block. A block of 4096 samples holds
    // about 9.4 periods of 110 Hz, and starting again at zero would put a jump into the tone.
    double phase = 0.0;
    // Stops at the first pitch found. The limit of 40 blocks is about 3.4 seconds of audio, after
    // which the assertion below fails instead of the loop running on.
    for (int round = 0; round < 40 && ! window.getDisplay().getResult().hasPitch; ++round)
    {
        for (auto& s : tone)
        {
            s = 0.5f * static_cast<float> (std::sin (phase));
            phase += 2.0 * M_PI * 110.0 / 48000.0;
        }
        const float* channels[] = { tone.data() };
        dsp.pushSamples (channels, 1, static_cast<int> (tone.size()));
        window.getDisplay().tick();
        window.getDisplay().tick();
    }
    ASSERT_TRUE (window.getDisplay().getResult().hasPitch);
    EXPECT_EQ (window.getDisplay().getResult().nearestNote, 45);

    // triggerClick only posts the click, so the report arrives once messages are pumped. The
    // button was on, so the new state is false.
    window.getDisplay().getMuteButton().triggerClick();
    EXPECT_TRUE (vandrel::test::pumpMessagesUntil ([&] { return ! reported.empty(); }));
    EXPECT_EQ (reported, std::vector<bool> { false }) << "one report with the new state";

    window.userTriedToCloseWindow();
    EXPECT_TRUE (closed);
}

//==============================================================================
class FolderLists : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // createTempFile only picks an unused name. The root folder comes into being when
        // createDirectory makes the first subfolder and its parents.
        root = juce::File::createTempFile ("vandrel-folders");
        for (const auto* name : { "amps", "cabs", "more" })
            ASSERT_TRUE (root.getChildFile (name).createDirectory().wasOk());
    }
    void TearDown() override { root.deleteRecursively(); }
    juce::File folder (const char* name) const { return root.getChildFile (name); }
    juce::File root;
};

// Of the four folders offered, only cabs is new and exists. The repeat, the empty file that stands
// for a cancelled chooser and the missing folder are dropped without a report, and the one report
// carries the full list.
TEST_F (FolderLists, AddsNewFoldersAtTheEndAndIgnoresRepeatsAndCancels)
{
    PathListEditor editor ("NAM Model Folders");
    std::vector<std::vector<juce::File>> reports;
    editor.onPathsChanged = [&] (const auto& paths) { reports.push_back (paths); };

    editor.setPaths ({ folder ("amps") });
    EXPECT_TRUE (reports.empty()) << "setPaths never reports";

    editor.addChosenFolder (folder ("cabs"));
    editor.addChosenFolder (folder ("amps"));
    editor.addChosenFolder ({});
    editor.addChosenFolder (root.getChildFile ("missing"));
    ASSERT_EQ (reports.size(), 1u);
    EXPECT_EQ (reports[0], (std::vector<juce::File> { folder ("amps"), folder ("cabs") }));
}

TEST_F (FolderLists, RemovesOnlyTheSelectedRow)
{
    PathListEditor editor ("IR Folders");
    editor.setSize (300, 200);
    std::vector<std::vector<juce::File>> reports;
    editor.onPathsChanged = [&] (const auto& paths) { reports.push_back (paths); };
    editor.setPaths ({ folder ("amps"), folder ("cabs"), folder ("more") });

    editor.getRemoveButton().triggerClick();
    // The click is only posted, so without this the check below would pass before the button had
    // done anything.
    vandrel::test::pumpPostedMessages();
    EXPECT_TRUE (reports.empty()) << "nothing selected: nothing removed";

    editor.getListBox().selectRow (1);
    editor.getRemoveButton().triggerClick();
    ASSERT_TRUE (vandrel::test::pumpMessagesUntil ([&] { return ! reports.empty(); }));
    // Row 1 is cabs, counted from zero. The two folders left keep their order.
    EXPECT_EQ (reports[0], (std::vector<juce::File> { folder ("amps"), folder ("more") }));
}

TEST_F (FolderLists, TheLayoutGivesTheButtonsTheirRow)
{
    PathListEditor editor ("NAM Model Folders");
    editor.setSize (300, 200);
    EXPECT_EQ (editor.getTitleLabel().getBounds(), juce::Rectangle<int> (0, 0, 300, 24));
    // The buttons end at 198, 2 pixels above the bottom edge. The first ends at x = 78, 4 short of
    // the second, and the list stops at 164, 10 above them.
    EXPECT_EQ (editor.getAddButton().getBounds(), juce::Rectangle<int> (2, 174, 76, 24));
    EXPECT_EQ (editor.getRemoveButton().getBounds(), juce::Rectangle<int> (82, 174, 76, 24));
    EXPECT_EQ (editor.getListBox().getBounds(), juce::Rectangle<int> (0, 24, 300, 140));
}

TEST_F (FolderLists, TheWindowReportsEachListAndClosesOnlyThroughItsOwner)
{
    std::vector<juce::File> namReport, irReport;
    int namCalls = 0, irCalls = 0, closes = 0;
    // The NAM list starts empty and the IR list with one folder, so a mix-up of the two would show
    // in the checks below.
    LibraryPathsWindow window ({}, { folder ("cabs") },
                               [&] (const auto& paths) { namReport = paths; ++namCalls; },
                               [&] (const auto& paths) { irReport = paths; ++irCalls; },
                               [&] { ++closes; });
    EXPECT_EQ (window.getName(), "Library Folders");
    EXPECT_EQ (window.getWidth(), 440);
    EXPECT_EQ (window.getHeight(), 400);
    EXPECT_EQ (namCalls + irCalls, 0) << "opening reports nothing";
    EXPECT_TRUE (window.getNamEditor().getPaths().empty());
    EXPECT_EQ (window.getIrEditor().getPaths().size(), 1u);

    window.getNamEditor().addChosenFolder (folder ("amps"));
    // Adding a folder reports within the call, so no messages need pumping here, and the other
    // list's callback must stay silent.
    EXPECT_EQ (namCalls, 1);
    EXPECT_EQ (irCalls, 0);
    EXPECT_EQ (namReport, std::vector<juce::File> { folder ("amps") });

    const auto nam = window.getNamEditor().getBounds();
    const auto ir = window.getIrEditor().getBounds();
    EXPECT_EQ (nam.getHeight(), ir.getHeight()) << "the lists share the height";
    EXPECT_EQ (ir.getY() - nam.getBottom(), 32);

    window.getOkButton().triggerClick();
    ASSERT_TRUE (vandrel::test::pumpMessagesUntil ([&] { return closes == 1; }));
    // The window is still there after OK, since both ways of closing only call the owner's
    // callback. That makes this the second call.
    window.userTriedToCloseWindow();
    EXPECT_EQ (closes, 2);
}
} // namespace
