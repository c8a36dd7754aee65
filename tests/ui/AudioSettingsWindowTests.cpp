/*
 * Exercises the audio settings controls on a device manager filled with fake device types, so no
 * sound hardware is needed. Plain functions for bit flipping, names, buffer texts and meter
 * segments are checked by value; the panels and lists are driven through their own combo boxes,
 * rows and toggles, and the outcome is read back from the manager's setup or from the controls.
 * The components take the manager by reference or pointer, so each test creates it before them and
 * destroys it after them.
 */
#include "tests/support/MessagePump.h"
#include "tests/ui/FakeAudioDevices.h"
#include "ui/devices/CustomAudioDeviceSelectorComponent.h"
#include "ui/devices/CustomAudioSettingsComponent.h"
#include "ui/devices/CustomChannelSelectorListBox.h"
#include "ui/devices/CustomMidiOutputSelector.h"
#include "ui/devices/CustomSimpleDeviceManagerInputLevelMeter.h"
#include "ui/devices/DeviceListRows.h"
#include "ui/UiTheme.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
using namespace OrbekUI;
using vandrel::test::FakeAudioDeviceType;
using vandrel::test::FakeDeviceSpec;
using vandrel::test::makeFakeManager;

// Any value of types above 1 adds just one further type, "Other", with the same spec as "Fake".
// The inputs and outputs are handed on to makeFakeManager() and do not depend on the spec.
std::unique_ptr<juce::AudioDeviceManager> managerWith (bool separate, FakeDeviceSpec spec = {}, int types = 1,
                                                       int inputs = 2, int outputs = 2)
{
    std::vector<std::unique_ptr<juce::AudioIODeviceType>> list;
    list.push_back (std::make_unique<FakeAudioDeviceType> ("Fake", separate, spec));
    if (types > 1)
        list.push_back (std::make_unique<FakeAudioDeviceType> ("Other", separate, spec));
    return makeFakeManager (inputs, outputs, std::move (list));
}

juce::BigInteger bitsOf (const std::vector<int>& set)
{
    juce::BigInteger bits;
    for (int bit : set)
        bits.setBit (bit);
    return bits;
}

//==============================================================================
struct FlipCase
{
    // Becomes part of the generated test name, so googletest needs it unique and made of letters,
    // digits or underscores.
    const char* name;
    // Lists the numbers of the set bits, not a mask: { 0, 1 } is binary 11.
    std::vector<int> before;
    int index, minimum, maximum;
    std::vector<int> after;
};

class FlipBit : public ::testing::TestWithParam<FlipCase>
{
};

TEST_P (FlipBit, KeepsTheCountWithinItsLimits)
{
    auto bits = bitsOf (GetParam().before);
    flipBit (bits, GetParam().index, GetParam().minimum, GetParam().maximum);
    EXPECT_EQ (bits, bitsOf (GetParam().after)) << bits.toString (2);
}

// At the maximum a new bit pushes an old one out. With { 0, 1 }, bit 3 and a maximum of 2, the
// lowest bit below the new one goes, leaving { 1, 3 }. With { 2, 3 } and bit 0 there is none
// below, so the highest goes, leaving { 0, 2 }. A maximum of 0 still lets a bit be set from empty.
INSTANTIATE_TEST_SUITE_P (DeviceLists, FlipBit,
                          ::testing::Values (FlipCase { "setsAFreeBit", { 0 }, 1, 0, 4, { 0, 1 } },
                                             FlipCase { "clearsAboveTheMinimum", { 0, 1 }, 1, 1, 4, { 0 } },
                                             FlipCase { "keepsTheLastAtMinimumOne", { 0 }, 0, 1, 4, { 0 } },
                                             FlipCase { "clearsTheLastAtMinimumZero", { 3 }, 3, 0, 4, { } },
                                             FlipCase { "atMaximumDropsTheLowestBelow", { 0, 1 }, 3, 0, 2, { 1, 3 } },
                                             FlipCase { "atMaximumDropsTheHighestAbove", { 2, 3 }, 0, 0, 2, { 0, 2 } },
                                             FlipCase { "maximumOfOneMoves", { 4 }, 1, 0, 1, { 1 } },
                                             FlipCase { "maximumOfZeroFromEmpty", { }, 2, 0, 0, { 2 } }),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (DeviceLists, ChannelPairNamesKeepTheCommonWordsOnce)
{
    // The second name loses the words it shares with the first, whatever their case, and outer
    // spaces are trimmed. Whole words count, not characters: "Input 11" and "Input 12" also share
    // a "1", yet the result is "11 + 12" and not "11 + 2".
    struct Case { const char* a; const char* b; const char* expected; };
    for (const auto& c : { Case { "Input 1", "Input 2", "Input 1 + 2" },
                           Case { "Input 11", "Input 12", "Input 11 + 12" },
                           Case { "Left", "Right", "Left + Right" },
                           Case { "out 3", "OUT 4", "out 3 + 4" },
                           Case { " Mic A ", "Mic B", "Mic A + Mic B" } })
        EXPECT_EQ (getNameForChannelPair (c.a, c.b), juce::String (c.expected)) << c.a << " / " << c.b;
}

TEST (DeviceLists, BufferSizeTextGivesTheLengthInMilliseconds)
{
    // The length is samples / rate: 512 / 48000 s is 10.67 ms, shown as 10.7, and 64 / 44100 s is
    // 1.45 ms, shown as 1.5. A whole number keeps its ".0".
    EXPECT_EQ (CustomAudioDeviceSettingsPanel::getBufferSizeText (512, 48000.0), "512 samples (10.7 ms)");
    EXPECT_EQ (CustomAudioDeviceSettingsPanel::getBufferSizeText (64, 44100.0), "64 samples (1.5 ms)");
    EXPECT_EQ (CustomAudioDeviceSettingsPanel::getBufferSizeText (480, 48000.0), "480 samples (10.0 ms)");
}

//==============================================================================
TEST (LevelMeter, SegmentsFollowTheCubeRootOfTheLevel)
{
    // There are seven segments. The cube root is scaled by 7 and rounded, so 0.001 gives 0.7 and
    // lights one, and 0.125 gives 3.5 and lights four.
    EXPECT_EQ (CustomSimpleDeviceManagerInputLevelMeter::litSegmentsFor (0.0f), 0);
    EXPECT_EQ (CustomSimpleDeviceManagerInputLevelMeter::litSegmentsFor (1.0f), 7);
    EXPECT_EQ (CustomSimpleDeviceManagerInputLevelMeter::litSegmentsFor (0.001f), 1);  // cube root 0.1
    EXPECT_EQ (CustomSimpleDeviceManagerInputLevelMeter::litSegmentsFor (0.125f), 4);  // cube root 0.5 -> 3.5
}

TEST (LevelMeter, SilenceLeavesEverySegmentDimAndHiddenMetersForget)
{
    auto manager = managerWith (true);
    CustomSimpleDeviceManagerInputLevelMeter meter (*manager);
    meter.setBounds (0, 0, 74, 20);
    meter.poll();
    EXPECT_EQ (meter.getLevel(), 0.0f) << "not showing: no level";

    juce::Image image (juce::Image::ARGB, 74, 20, true);
    {
        juce::Graphics g (image);
        meter.paint (g);
    }
    const auto text = UiTheme::get().textColour;
    for (int i = 0; i < 7; ++i)
    {
        // Segments repeat every 10 pixels from x = 2, and the probe sits 5 pixels into each: 7, 17
        // and so on to 67. The image began transparent, so the alpha read here is the one the
        // segment was painted with.
        const auto pixel = image.getPixelAt (2 + i * 10 + 5, 10);
        EXPECT_NEAR (pixel.getFloatAlpha(), 0.2f, 0.02f) << "segment " << i;
        EXPECT_EQ (pixel.getRed(), text.getRed());
    }
}

//==============================================================================
class DevicePanel : public ::testing::Test
{
protected:
    struct Built
    {
        // Declared before the selector and so destroyed after it, since the selector works on this
        // manager.
        std::unique_ptr<juce::AudioDeviceManager> manager;
        std::unique_ptr<CustomAudioDeviceSelectorComponent> selector;
    };

    // The channel maxima go to the selector alone; the manager keeps the two inputs and two
    // outputs that managerWith() defaults to.
    static Built build (bool separate, FakeDeviceSpec spec = {}, int types = 1, int maxInputs = 2, int maxOutputs = 2)
    {
        Built built;
        built.manager = managerWith (separate, spec, types);
        built.selector = std::make_unique<CustomAudioDeviceSelectorComponent> (*built.manager, 0, maxInputs, 0, maxOutputs,
                                                                               false, false, true, false);
        built.selector->setSize (500, 550);
        return built;
    }
};

TEST_F (DevicePanel, SeparateInputsAndOutputsShowEveryRow)
{
    auto built = build (true);
    auto* panel = built.selector->getDevicePanel();
    ASSERT_NE (panel, nullptr);
    EXPECT_EQ (built.selector->getDeviceTypeDropDown(), nullptr) << "one device type: no type row";
    // The panel's place with no type row above it; the test with two types expects it lower than
    // this.
    EXPECT_EQ (panel->getY(), 15);

    ASSERT_NE (panel->getOutputDeviceDropDown(), nullptr);
    EXPECT_EQ (panel->getOutputDeviceLabel()->getText(), "Output:");
    EXPECT_NE (panel->getInputDeviceDropDown(), nullptr);
    EXPECT_NE (panel->getInputLevelMeter(), nullptr);
    ASSERT_NE (panel->getTestButton(), nullptr);
    EXPECT_TRUE (panel->getTestButton()->isEnabled());
    ASSERT_NE (panel->getOutputChannelList(), nullptr);
    EXPECT_NE (panel->getInputChannelList(), nullptr);
    ASSERT_NE (panel->getBufferSizeDropDown(), nullptr);
    EXPECT_EQ (panel->getBufferSizeDropDown()->getText(), "512 samples (10.7 ms)");
    ASSERT_NE (panel->getSampleRateDropDown(), nullptr);
    EXPECT_EQ (panel->getSampleRateDropDown()->getText(), "48000 Hz");
    EXPECT_EQ (panel->getOutputDeviceDropDown()->getText(), "Alpha");

    panel->updateAllControls();
    int lowest = 0;
    // The height must follow the lowest child whichever that is, so every child is measured,
    // labels and lists included.
    for (auto* child : panel->getChildren())
        lowest = std::max (lowest, child->getBottom());
    EXPECT_EQ (panel->getHeight(), lowest + 4);
}

TEST_F (DevicePanel, ACombinedDeviceHasOneDeviceRowAndNoMeter)
{
    auto built = build (false);
    auto* panel = built.selector->getDevicePanel();
    ASSERT_NE (panel, nullptr);
    ASSERT_NE (panel->getOutputDeviceDropDown(), nullptr);
    EXPECT_EQ (panel->getOutputDeviceLabel()->getText(), "Device:");
    EXPECT_EQ (panel->getInputDeviceDropDown(), nullptr);
    EXPECT_EQ (panel->getInputLevelMeter(), nullptr);

    // The synchronous notification makes the combo's handler finish before the call returns, so
    // the setup can be read on the next line. A combined device has one row, so the choice must
    // set the input name as well as the output name.
    panel->getOutputDeviceDropDown()->setSelectedId (2, juce::sendNotificationSync); // "Beta"
    const auto setup = built.manager->getAudioDeviceSetup();
    EXPECT_EQ (setup.outputDeviceName, "Beta");
    EXPECT_EQ (setup.inputDeviceName, "Beta");
}

TEST_F (DevicePanel, ChoosingNoneClosesTheOutputAndDisablesTheTest)
{
    auto built = build (true);
    auto* panel = built.selector->getDevicePanel();
    // -1 is the id of the row for no device; 0 would mean that the combo has no selection.
    panel->getOutputDeviceDropDown()->setSelectedId (-1, juce::sendNotificationSync);
    EXPECT_TRUE (built.manager->getAudioDeviceSetup().outputDeviceName.isEmpty());
    // Fetched again because a device change may have replaced the panel, which would leave the old
    // pointer dangling.
    panel = built.selector->getDevicePanel();
    ASSERT_NE (panel->getTestButton(), nullptr);
    EXPECT_FALSE (panel->getTestButton()->isEnabled());
}

TEST_F (DevicePanel, AReportedRateOfZeroMeasuresBuffersAt48kHz)
{
    FakeDeviceSpec spec;
    // Dividing by a rate of zero gives no usable length. At 48000 Hz, 64 samples are 1.33 ms,
    // shown as 1.3; at 44100 Hz the text would say 1.5.
    spec.reportedRate = 0.0;
    auto built = build (true, spec);
    auto* panel = built.selector->getDevicePanel();
    ASSERT_NE (panel->getBufferSizeDropDown(), nullptr);
    EXPECT_EQ (panel->getBufferSizeDropDown()->getItemText (0), "64 samples (1.3 ms)");
}

TEST_F (DevicePanel, AnOpenErrorIsShownInAWarningBox)
{
    FakeDeviceSpec spec;
    spec.failingRate = 44100.0;
    auto built = build (true, spec);
    auto* panel = built.selector->getDevicePanel();
    ASSERT_NE (panel->getSampleRateDropDown(), nullptr);
    EXPECT_EQ (panel->getMessageBox(), nullptr);

    // In this combo the item id is the rate itself. The device opened at another rate, so there
    // was no box until this choice asked for the failing one.
    panel->getSampleRateDropDown()->setSelectedId (44100, juce::sendNotificationSync);
    panel = built.selector->getDevicePanel();
    ASSERT_NE (panel->getMessageBox(), nullptr);
    EXPECT_EQ (panel->getMessageBox()->getName(), "Error when trying to open audio device!");
    built.selector.reset(); // closing the panel closes the box with it
}

TEST_F (DevicePanel, TwoTypesGiveATypeRowAndAChoiceAlwaysMakesANewPanel)
{
    auto built = build (true, {}, 2);
    auto* combo = built.selector->getDeviceTypeDropDown();
    ASSERT_NE (combo, nullptr);
    EXPECT_EQ (combo->getNumItems(), 2);
    EXPECT_EQ (combo->getText(), "Fake");

    // Marks the old panel. Comparing pointers would prove little, as a new panel can be allocated
    // at the address of the deleted one, but it would not carry this ID.
    built.selector->getDevicePanel()->setComponentID ("first");
    // A combo box sends no change when its id stays the same, so the test selects quietly and
    // calls the handler itself.
    combo->setSelectedId (1, juce::dontSendNotification);
    built.selector->updateDeviceType();
    ASSERT_NE (built.selector->getDevicePanel(), nullptr);
    EXPECT_NE (built.selector->getDevicePanel()->getComponentID(), "first") << "the same type chosen again still starts a new panel";

    combo->setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (built.manager->getCurrentAudioDeviceType(), "Other");
    EXPECT_GT (built.selector->getDevicePanel()->getY(), 15);
}

//==============================================================================
class ChannelList : public ::testing::Test
{
protected:
    using List = CustomAudioDeviceSettingsPanel::CustomChannelSelectorListBox;

    // The details keep a plain pointer to the manager, which must therefore outlive any list built
    // from them. Input limits are fixed, as the lists under test are output lists.
    static CustomAudioDeviceSetupDetails details (juce::AudioDeviceManager& manager, int minOut, int maxOut, bool pairs)
    {
        CustomAudioDeviceSetupDetails d;
        d.manager = &manager;
        d.minNumOutputChannels = minOut;
        d.maxNumOutputChannels = maxOut;
        d.minNumInputChannels = 0;
        d.maxNumInputChannels = 2;
        d.useStereoPairs = pairs;
        return d;
    }
};

TEST_F (ChannelList, StereoPairsGroupChannelsAndLeaveAnOddOneAlone)
{
    FakeDeviceSpec spec;
    spec.outputs = { "Out 1", "Out 2", "Out 3" };
    auto manager = managerWith (true, spec);
    List list (details (*manager, 0, 4, true), List::audioOutputType, "(none)");
    EXPECT_EQ (list.getItems(), juce::StringArray ({ "Out 1 + 2", "Out 3" }));

    // The same three channels without pairing give one row each.
    List single (details (*manager, 0, 4, false), List::audioOutputType, "(none)");
    EXPECT_EQ (single.getNumRows(), 3);
}

TEST_F (ChannelList, TicksRespectTheMinimumAndMaximum)
{
    FakeDeviceSpec spec;
    spec.outputs = { "Out 1", "Out 2", "Out 3", "Out 4" };
    auto manager = managerWith (true, spec);

    auto setup = manager->getAudioDeviceSetup();
    // While this flag is set the manager picks the channels itself and the mask below would have
    // no effect.
    setup.useDefaultOutputChannels = false;
    setup.outputChannels = bitsOf ({ 0 });
    manager->setAudioDeviceSetup (setup, true);

    List list (details (*manager, 1, 2, false), List::audioOutputType, "(none)");
    list.flipEnablement (0);
    EXPECT_EQ (manager->getAudioDeviceSetup().outputChannels, bitsOf ({ 0 })) << "the only channel stays at minimum one";

    // From { 0 }, row 2 gives { 0, 2 }, which is the maximum of two; row 3 then pushes out channel
    // 0 and leaves { 2, 3 }.
    list.flipEnablement (2);
    list.flipEnablement (3);
    EXPECT_EQ (manager->getAudioDeviceSetup().outputChannels, bitsOf ({ 2, 3 })) << "the lowest makes room";

    // Shares the manager with the list above, so it starts from channels 2 and 3. A row is now a
    // pair: row 0 stands for channels 0 and 1, and a maximum of two channels leaves room for one
    // pair, so { 2, 3 } gives way to { 0, 1 }.
    List pairs (details (*manager, 0, 2, true), List::audioOutputType, "(none)");
    pairs.flipEnablement (0);
    EXPECT_EQ (manager->getAudioDeviceSetup().outputChannels, bitsOf ({ 0, 1 })) << "one pair at a maximum of two";
    EXPECT_TRUE (pairs.isRowEnabled (0));
    EXPECT_FALSE (pairs.isRowEnabled (1));
    pairs.flipEnablement (0);
    EXPECT_EQ (manager->getAudioDeviceSetup().outputChannels.countNumberOfSetBits(), 0) << "minimum zero allows none";
}

TEST_F (ChannelList, AnEmptyListShowsItsMessageInTheUpperHalf)
{
    FakeDeviceSpec spec;
    spec.outputs = {};
    auto manager = managerWith (true, spec);
    List list (details (*manager, 0, 2, true), List::audioOutputType, "(no audio output channels found)");
    list.setBounds (0, 0, 300, 60);
    juce::Image image (juce::Image::ARGB, 300, 60, true);
    {
        juce::Graphics g (image);
        list.paintEntireComponent (g, false);
    }

    auto greyPixelsIn = [&] (int top, int bottom) {
        int count = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < 300; ++x)
                if (image.getPixelAt (x, y).getRed() > 0x50)
                    ++count;
        return count;
    };
    // Rows 30 and 31, next to the middle, are in neither count, so a letter reaching slightly over
    // the middle does not fail the test.
    EXPECT_GT (greyPixelsIn (0, 30), 20);
    EXPECT_EQ (greyPixelsIn (32, 60), 0);
}

//==============================================================================
TEST (MidiOutputSelector, ShowsNoneWhenTheManagerHasNoDefault)
{
    auto manager = managerWith (true);
    CustomMidiOutputSelector selector (*manager);
    // -1 is a real row, the "none" entry, and not the 0 a combo box reports when nothing is
    // selected.
    EXPECT_EQ (selector.getComboBox().getSelectedId(), -1);
    EXPECT_EQ (selector.getComboBox().getItemText (0), "<< none >>");
}

//==============================================================================
TEST (AudioSettings, TheFeedbackRowSitsAboveTheSelectorAndFollowsTheValue)
{
    auto manager = managerWith (true);
    // A juce::Value refers to shared data, so a change made through the component's toggle can be
    // read back here.
    juce::Value mute (true);
    CustomAudioSettingsComponent withRow (*manager, 2, 2, false, false, true, mute);
    withRow.setSize (500, 550);
    withRow.updateHeight();
    EXPECT_EQ (withRow.getMuteToggle().getY(), 12);
    EXPECT_EQ (withRow.getDeviceSelector().getY(), 36);
    // The row takes 36 pixels above the selector and the total height must include them.
    EXPECT_EQ (withRow.getHeight(), withRow.getDeviceSelector().getHeight() + 36);
    EXPECT_TRUE (withRow.getMuteToggle().getToggleState()) << "the stored mute shows when the popup opens";

    withRow.getMuteToggle().triggerClick();
    EXPECT_TRUE (vandrel::test::pumpMessagesUntil ([&] { return ! static_cast<bool> (mute.getValue()); }));
    EXPECT_FALSE (static_cast<bool> (mute.getValue()));

    // Without the row the selector moves up to 0 and the height loses the 36 pixels. The toggle
    // still exists, merely hidden, so getMuteToggle() can be called in both forms.
    CustomAudioSettingsComponent without (*manager, 2, 2, false, false, false, mute);
    without.setSize (500, 550);
    without.updateHeight();
    EXPECT_EQ (without.getDeviceSelector().getY(), 0);
    EXPECT_EQ (without.getHeight(), without.getDeviceSelector().getHeight());
    EXPECT_FALSE (without.getMuteToggle().isVisible());
}
} // namespace
