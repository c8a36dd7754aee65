// The main panel on a real processor, without a window: its layout in its own
// 1200 x 500 coordinates (shown at 2/3), the knobs' value texts and the
// switches' bubble texts.

#include "editor/MainComponent.h"
#include "processor/OrbekNAMAudioProcessor.h"
#include "tests/processor/FreshUserFolders.h"
#include "tests/processor/ProcessorTestSupport.h"
#include "tests/support/MessagePump.h"
#include "ui/UiTheme.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
// The values are the indexes given to getKnob(), 0 to 5, so their order must match the panel's. It
// is not the order on screen: output is 1 but sits furthest right.
enum Knob
{
    input,
    output,
    threshold,
    bass,
    middle,
    treble
};

// Builds a processor and its panel anew for each test, so a parameter changed in one test does not
// carry over to the next.
class MainPanel : public vandrel::test::FreshUserFolders
{
protected:
    void SetUp() override
    {
        // Has to run first: the processor built next opens its settings, and these must be in the
        // fresh folders.
        FreshUserFolders::SetUp();
        processor = std::make_unique<OrbekNAMAudioProcessor>();
        panel = std::make_unique<MainComponent> (*processor);
        // Bubbles inside the panel: no window is opened on the desktop.
        for (int i = 0; i < 6; ++i)
            panel->getKnob (i).setPopupBubbleParent (panel.get());
        for (int i = 0; i < 3; ++i)
            panel->getSwitch (i).getButton().setPopupBubbleParent (panel.get());
    }

    void TearDown() override
    {
        // The panel holds a reference to the processor, so it goes first. The user folders are
        // given up last, when nothing uses them any more.
        panel.reset();
        processor.reset();
        FreshUserFolders::TearDown();
    }

    // Serves knobs and switch buttons alike, as both offer the same bubble calls. A bubble that
    // doesn't appear gives "(no bubble)", which fails the comparison with a readable text instead
    // of reading through a null pointer.
    template <typename Control>
    static juce::String bubbleOf (Control& control)
    {
        control.showPopupBubble();
        const auto* bubble = control.getPopupBubble();
        // Takes a copy of the text before the bubble is hidden, so the result doesn't depend on
        // the bubble still being there.
        const auto text = bubble != nullptr ? bubble->getText() : juce::String ("(no bubble)");
        control.hidePopupBubble();
        return text;
    }

    // Declared before the panel, so that even without TearDown() the members are destroyed in the
    // right order, panel first.
    std::unique_ptr<OrbekNAMAudioProcessor> processor;
    std::unique_ptr<MainComponent> panel;
};

TEST_F (MainPanel, LaysOutEveryControlAtItsPlace)
{
    // These stop the test on failure, since the positions below mean nothing at another panel
    // size.
    ASSERT_EQ (panel->getWidth(), MainComponent::panelWidth);
    ASSERT_EQ (panel->getHeight(), MainComponent::panelHeight);
    EXPECT_EQ (MainComponent::panelWidth, 1200);
    EXPECT_EQ (MainComponent::panelHeight, 500);

    const struct
    {
        Knob knob;
        // The knob's centre, not its left edge. With a width of 128, input at 212 covers 148 to
        // 276.
        int x;
    } knobs[] = { { input, 212 }, { threshold, 410 }, { bass, 608 }, { middle, 740 }, { treble, 872 }, { output, 1070 } };
    for (const auto& k : knobs)
    {
        const auto bounds = panel->getKnob (k.knob).getBounds();
        EXPECT_EQ (bounds.getCentre(), juce::Point<int> (k.x, 136)) << "knob " << k.knob;
        EXPECT_EQ (bounds.getWidth(), 128) << "knob " << k.knob;
        EXPECT_EQ (bounds.getHeight(), 128) << "knob " << k.knob;
    }

    // Centres again, each halfway between two neighbouring knobs: (212 + 410) / 2 = 311, (410 +
    // 608) / 2 = 509 and (872 + 1070) / 2 = 971. Taking off 32, half the size, gives the left and
    // top edges.
    const int switchX[] = { 311, 509, 971 };
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (panel->getSwitch (i).getBounds(), juce::Rectangle<int> (switchX[i] - 32, 136 - 32, 64, 64)) << "switch " << i;

    // Both selectors end at 400 + 734 = 1134, which is also the right edge of the output knob,
    // 1070 + 64.
    EXPECT_EQ (panel->getModelSelector().getBounds(), juce::Rectangle<int> (400, 318, 734, 64));
    EXPECT_EQ (panel->getIrSelector().getBounds(), juce::Rectangle<int> (400, 408, 734, 64));
    EXPECT_EQ (panel->getModelSelector().getBounds().getCentre(), juce::Point<int> (767, 350));
    // Two lines above the selectors, starting where the rows' text starts.
    EXPECT_EQ (panel->getLoadNotice().getBounds(), juce::Rectangle<int> (409, 277, 725, 38));

    EXPECT_EQ (panel->getModelIcon().getBounds(), juce::Rectangle<int> (310, 318, 82, 64));
    EXPECT_EQ (panel->getIrIcon().getBounds(), juce::Rectangle<int> (310, 408, 82, 64));
    EXPECT_EQ (panel->getModelIcon().getBounds().getCentre(), juce::Point<int> (351, 350));
    EXPECT_EQ (panel->getIrIcon().getBounds().getCentre(), juce::Point<int> (351, 440));
    EXPECT_EQ (panel->getModelSelector().getX() - panel->getModelIcon().getRight(), 8) << "8 pixels before the selector";

    // The two buttons are 8 pixels apart (69 + 62 = 131, then 139). Their centre height of 440 is
    // that of the cabinet row, 408 + 32.
    EXPECT_EQ (panel->getLibraryFoldersButton().getBounds(), juce::Rectangle<int> (69, 409, 62, 62));
    EXPECT_EQ (panel->getTunerButton().getBounds(), juce::Rectangle<int> (139, 409, 62, 62));
    EXPECT_EQ (panel->getTunerButton().getBounds().getCentre(), juce::Point<int> (170, 440));
}

TEST_F (MainPanel, TheIconsAreCutFromTheStripAndShownUnscaled)
{
    // A 68 x 50 image centred in the 82 x 64 icon area leaves 7 pixels on every side. The bounds
    // start at 0, 0 because a cut-out image has its own coordinates, not those of the strip.
    EXPECT_EQ (panel->getModelIcon().getImage().getBounds(), juce::Rectangle<int> (0, 0, 68, 50));
    EXPECT_EQ (panel->getIrIcon().getImage().getBounds(), juce::Rectangle<int> (0, 0, 68, 50));
    EXPECT_EQ (panel->getModelIcon().getImagePlacement().getFlags(), juce::RectanglePlacement::centred | juce::RectanglePlacement::doNotResize);
    // 48 pixels in a 62 pixel button again leave a margin of 7 all round.
    EXPECT_EQ (panel->getLibraryFoldersButton().getIcon().getBounds(), juce::Rectangle<int> (0, 0, 48, 48));
    EXPECT_EQ (panel->getTunerButton().getIcon().getBounds(), juce::Rectangle<int> (0, 0, 48, 48));
    EXPECT_EQ (panel->getTunerButton().getIconPlacement().getFlags(), juce::RectanglePlacement::centred | juce::RectanglePlacement::doNotResize);
    EXPECT_EQ (panel->getLibraryFoldersButton().getTooltip(), "Library folders...");
    EXPECT_EQ (panel->getTunerButton().getTooltip(), "Tuner...");
}

//==============================================================================
struct KnobTextCase
{
    const char* name;
    Knob knob;
    // The parameter's ID, which must belong to the same control as the knob field: the test sets
    // the value through one and reads it through the other.
    const char* parameter;
    float value; // NaN: the parameter's default
    const char* expected;
};

void PrintTo (const KnobTextCase& c, std::ostream* os)
{
    *os << c.name;
}

// Adds only the parameter interface, because MainPanel already brings in GoogleTest's Test base.
// TestWithParam would bring in a second one.
class KnobTexts : public MainPanel, public ::testing::WithParamInterface<KnobTextCase>
{
};

TEST_P (KnobTexts, TheBubbleReadsTheParameterTextAndTheSuffix)
{
    const auto& c = GetParam();
    // NaN never compares equal, not even to itself, so the marker needs isnan. For such a case
    // nothing is set, and the text is that of the untouched panel.
    if (! std::isnan (c.value))
        vandrel::test::setPlainValue (*processor, c.parameter, c.value);
    // No messages are pumped after setting the parameter, so the knob has to follow within that
    // call.
    auto& knob = panel->getKnob (c.knob);
    EXPECT_EQ (knob.getTextFromValue (knob.getValue()), c.expected);
    EXPECT_EQ (bubbleOf (knob), c.expected);
}

// The threshold reads "-INF dB" only at the bottom of its range: -99.9 is a plain number again.
// The tone knobs' suffix has no space before "dB", while the other knobs' suffix has one.
INSTANTIATE_TEST_SUITE_P (
    Panel, KnobTexts,
    ::testing::Values (KnobTextCase { "thresholdDefault", threshold, "threshold", NAN, "-80.0 dB" },
                       KnobTextCase { "thresholdOff", threshold, "threshold", -100.0f, "-INF dB" },
                       KnobTextCase { "thresholdJustAboveOff", threshold, "threshold", -99.9f, "-99.9 dB" },
                       KnobTextCase { "inputDefault", input, "input", NAN, "0.0 dB" },
                       KnobTextCase { "outputCut", output, "output", -12.5f, "-12.5 dB" },
                       KnobTextCase { "bass", bass, "bass", 2.5f, "2.5dB" },
                       KnobTextCase { "middleCut", middle, "middle", -20.0f, "-20.0dB" },
                       KnobTextCase { "trebleTop", treble, "treble", 20.0f, "20.0dB" }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST_F (MainPanel, KnobsTakeTheParametersRangesAndDefaults)
{
    auto& thresholdKnob = panel->getKnob (threshold);
    EXPECT_DOUBLE_EQ (thresholdKnob.getMinimum(), -100.0);
    EXPECT_DOUBLE_EQ (thresholdKnob.getMaximum(), 0.0);
    // The tolerance allows for the rounding of a default that is kept as a float.
    EXPECT_NEAR (thresholdKnob.getDoubleClickReturnValue(), -80.0, 1.0e-4);
    EXPECT_TRUE (thresholdKnob.isDoubleClickReturnEnabled());
    EXPECT_NEAR (panel->getKnob (bass).getDoubleClickReturnValue(), 0.0, 1.0e-4);
}

TEST_F (MainPanel, SwitchBubblesSayOnOrOffAndFollowTheParameters)
{
    // Switch 0 belongs to noiseGateActive, 1 to eqActive and 2 to irActive. The first two are
    // driven from the parameter side below, the third by a click, so both directions are covered.
    EXPECT_EQ (bubbleOf (panel->getSwitch (0).getButton()), "On") << "the gate starts on";
    EXPECT_EQ (bubbleOf (panel->getSwitch (1).getButton()), "Off") << "the EQ starts off";
    EXPECT_EQ (bubbleOf (panel->getSwitch (2).getButton()), "On") << "the IR starts on";

    vandrel::test::setNormalisedValue (*processor, "eqActive", 1.0f);
    vandrel::test::setNormalisedValue (*processor, "noiseGateActive", 0.0f);
    EXPECT_EQ (bubbleOf (panel->getSwitch (1).getButton()), "On");
    EXPECT_EQ (bubbleOf (panel->getSwitch (0).getButton()), "Off");

    panel->getSwitch (2).getButton().triggerClick();
    // triggerClick() only posts the click, so the state changes once messages have run. Reading it
    // at once would still give "On".
    vandrel::test::pumpMessagesUntil ([&] { return ! panel->getSwitch (2).getButton().getToggleState(); });
    EXPECT_EQ (bubbleOf (panel->getSwitch (2).getButton()), "Off");
    EXPECT_LT (processor->getValueTreeState().getRawParameterValue ("irActive")->load(), 0.5f) << "the click reached the parameter";
}

TEST_F (MainPanel, ShowBubblesSwitchesAllNineControls)
{
    // Off comes first and on second, so the test sees a real change both ways, whatever state the
    // panel starts in.
    panel->setShowBubbles (false);
    for (int i = 0; i < 6; ++i)
        EXPECT_FALSE (panel->getKnob (i).isPopupBubbleEnabled()) << "knob " << i;
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE (panel->getSwitch (i).getButton().isPopupBubbleEnabled()) << "switch " << i;

    panel->setShowBubbles (true);
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_TRUE (panel->getKnob (i).isPopupBubbleEnabled()) << "knob " << i;
        EXPECT_EQ (panel->getKnob (i).getPopupBubblePlacement(), 2);
        EXPECT_EQ (panel->getKnob (i).getPopupBubbleDistance(), 12);
    }
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE (panel->getSwitch (i).getButton().isPopupBubbleEnabled()) << "switch " << i;
}

TEST_F (MainPanel, WithNoLibraryFoldersNothingIsSelectedOrLoaded)
{
    // An empty File as the requested asset means that nothing was even asked for, which is
    // stronger than a load that failed.
    EXPECT_EQ (processor->getAssetStatus (OrbekNAMAudioProcessor::AssetKind::model).requested, juce::File());
    EXPECT_EQ (processor->getAssetStatus (OrbekNAMAudioProcessor::AssetKind::impulseResponse).requested, juce::File());
    // Opening the panel must not count as an edit of the preset.
    EXPECT_FALSE (processor->getPresetsLibrary().isModified());
    EXPECT_TRUE (processor->getSettingsFile()->containsKey ("namLibraryRoots")) << "the first read creates the key";
    EXPECT_TRUE (processor->getSettingsFile()->containsKey ("irLibraryRoots"));
}
} // namespace

// Paints the component straight into an image, so no window is needed, and checks for text by
// counting pixels instead of comparing shapes, which would depend on the font.
TEST (LoadNoticeTest, DrawsItsLinesInTheWarningColourAndNothingWithoutThem)
{
    LoadNotice notice;
    notice.setSize (725, 2 * LoadNotice::lineHeight);
    const auto warning = OrbekUI::UiTheme::get().alertWarningColour;
    // Counts only exact matches, so the blended pixels at the edges of letters are left out. That
    // is why the checks ask for more than 100 and not for a fixed number.
    auto countWarningPixels = [&] (juce::Rectangle<int> area)
    {
        juce::Image image (juce::Image::ARGB, notice.getWidth(), notice.getHeight(), true);
        {
            // The inner block ends the Graphics object, and with it the drawing, before pixels are
            // read.
            juce::Graphics g (image);
            notice.paint (g);
        }
        int count = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                count += image.getPixelAt (x, y) == warning ? 1 : 0;
        return count;
    };
    const juce::Rectangle<int> top (0, 0, 725, LoadNotice::lineHeight), bottom (0, LoadNotice::lineHeight, 725, LoadNotice::lineHeight);

    EXPECT_EQ (countWarningPixels (notice.getLocalBounds()), 0);
    // Both start as true, so a false can only have been written by the call.
    bool clicks = true, childClicks = true;
    notice.getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_FALSE (clicks) << "clicks go through to the panel";

    // One message: on the line nearest the selectors; empty ones are left out.
    notice.setMessages ({ "", "Cabinet: \"Borrowed 2x12.wav\" could not be found." });
    EXPECT_EQ (notice.getMessages().size(), 1);
    EXPECT_EQ (countWarningPixels (top), 0);
    EXPECT_GT (countWarningPixels (bottom), 100);

    notice.setMessages ({ "Model: \"Half.nam\" is not a model file.", "Cabinet: \"Borrowed 2x12.wav\" could not be found." });
    EXPECT_GT (countWarningPixels (top), 100);
    EXPECT_GT (countWarningPixels (bottom), 100);
}
