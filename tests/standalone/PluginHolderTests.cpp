/*
 * Exercises the standalone holder from three sides: the settings it keeps under the "StandAlone"
 * key, its choice of audio device, and its audio callback. The tests get their holders from one
 * factory. Those about persistence destroy a first holder and build a second, so that a value has
 * to travel through the settings store. Device choice is driven by a fake device type whose server
 * can be switched on and off, and audio is pushed by calling the callback directly with a fake
 * device. Changes that arrive by message, such as the mute flag, need the message loop pumped
 * before they can be checked.
 */
#include "processor/BaseAudioProcessor.h"
#include "processor/OrbekNAMAudioProcessor.h"
#include "processor/state/XmlJson.h"
#include "standalone/CustomStandalonePluginHolder.h"
#include "ui/devices/CustomAudioSettingsComponent.h"
#include "tests/processor/FreshUserFolders.h"
#include "tests/standalone/FakeHolderDevice.h"
#include "tests/support/MessagePump.h"
#include "tests/ui/FakeAudioDevices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
using vandrel::test::FakeDevice;
using vandrel::test::FreshUserFolders;

std::unique_ptr<CustomStandalonePluginHolder> makeHolder()
{
    // No settings store is handed in, so the holder uses the one it finds in its processor. Tests
    // that need particular settings write them through a holder that already exists.
    return std::make_unique<CustomStandalonePluginHolder> (nullptr, false, juce::String(), nullptr,
                                                           juce::Array<PluginInOuts>(), false);
}

/** The settings store the holder found in its processor. */
juce::PropertySet& storeOf (CustomStandalonePluginHolder& holder)
{
    // Dereferences without a check, so the holder must have a store. The first test below asserts
    // that before calling this.
    return *holder.settings;
}

// Parses the stored text afresh on each call, so a var fetched earlier does not show later writes.
// Text that is not valid JSON gives a void var.
juce::var standAloneObject (CustomStandalonePluginHolder& holder)
{
    return juce::JSON::parse (storeOf (holder).getValue ("StandAlone"));
}

class PluginHolder : public FreshUserFolders
{
};

//==============================================================================
struct StandAloneTextCase
{
    const char* name;
    const char* stored; // nullptr: no "StandAlone" key at all
    // True only for text that is a JSON object, whose "kept" member must then survive a write. It
    // also tells the test that removing "other" may change the text.
    bool keepsOtherKeys;
};

class StandAloneText : public PluginHolder, public ::testing::WithParamInterface<StandAloneTextCase>
{
};

// Runs read, remove, write and remove again on one store. The order matters: the first read and
// the first removal must meet the stored text before the write turns it into an object.
TEST_P (StandAloneText, WritesReplaceAnythingButAnObject)
{
    auto holder = makeHolder();
    ASSERT_NE (holder->settings, nullptr);
    auto& store = storeOf (*holder);
    if (GetParam().stored != nullptr)
        store.setValue ("StandAlone", GetParam().stored);
    else
        store.removeValue ("StandAlone");

    EXPECT_TRUE (holder->getStandaloneSetting ("new").isVoid());
    // Only the object case has an "other" member. In the remaining cases there is nothing to
    // remove and the text must stay exactly as it was.
    holder->removeStandaloneSetting ("other");
    // Without a key there is no text to compare, and in the object case the removal has just
    // edited it, so both are left out.
    if (GetParam().stored != nullptr && ! GetParam().keepsOtherKeys)
    {
        EXPECT_EQ (store.getValue ("StandAlone"), juce::String (GetParam().stored)) << "a removal only edits an object";
    }

    holder->setStandaloneSetting ("new", 7);
    const auto object = standAloneObject (*holder);
    // Has to be an ASSERT: the lines below dereference the dynamic object, which a void var does
    // not have.
    ASSERT_TRUE (object.isObject());
    EXPECT_EQ (static_cast<int> (object["new"]), 7);
    // For the array case, writing "new" must give {"new": 7}. The "kept" inside the array's third
    // element goes with the array instead of moving up into the new object.
    EXPECT_EQ (object.getDynamicObject()->getProperties().contains ("kept"), GetParam().keepsOtherKeys);
    EXPECT_FALSE (store.getValue ("StandAlone").containsChar ('\n')) << "written on one line";

    holder->removeStandaloneSetting ("new");
    EXPECT_TRUE (holder->getStandaloneSetting ("new").isVoid());
}

// Each stored text contains the word "kept", so a write that salvaged part of a non-object could
// show up in the check for that key.
INSTANTIATE_TEST_SUITE_P (Holder, StandAloneText,
                          ::testing::Values (StandAloneTextCase { "missing", nullptr, false },
                                             StandAloneTextCase { "array", "[1, 2, {\"kept\": 1}]", false },
                                             StandAloneTextCase { "plainText", "kept", false },
                                             StandAloneTextCase { "brokenJson", "{\"kept\": ", false },
                                             StandAloneTextCase { "object", "{\"kept\": 1, \"other\": 2}", true }),
                          [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
TEST_F (PluginHolder, SavesTheStateAsANestedObjectAndDropsAStaleBase64Copy)
{
    auto holder = makeHolder();
    // Planted before the save, so that its absence afterwards shows that the save removed it.
    holder->setStandaloneSetting ("filterState", "c3RhbGU=");
    holder->processor->getParameters()[0]->setValueNotifyingHost (0.25f);

    holder->savePluginState();

    const auto object = standAloneObject (*holder);
    EXPECT_TRUE (object["pluginState"].isObject());
    EXPECT_FALSE (object.getDynamicObject()->hasProperty ("filterState"));
}

// The inner block destroys the first holder before the second is built, so the two never exist
// together and the value can only come back through the settings.
TEST_F (PluginHolder, RestoresTheSavedStateIntoANewProcessor)
{
    float saved = 0.0f;
    {
        auto holder = makeHolder();
        auto* parameter = holder->processor->getParameters()[0];
        parameter->setValueNotifyingHost (0.25f);
        // Reads the value back instead of reusing 0.25, because a parameter may round what it is
        // given to its own steps. The restored value is compared with what was really held.
        saved = parameter->getValue();
        holder->savePluginState();
    }
    auto holder = makeHolder();
    EXPECT_FLOAT_EQ (holder->processor->getParameters()[0]->getValue(), saved);
}

struct FilterStateCase
{
    const char* name;
    const char* text;
    bool applies;
};

class FilterState : public PluginHolder, public ::testing::WithParamInterface<FilterStateCase>
{
};

// The first holder only prepares the settings and the second one restores from them. With
// "pluginState" removed, "filterState" is what is left to restore from.
TEST_P (FilterState, AppliesOnlyWhatDecodes)
{
    {
        auto holder = makeHolder();
        holder->removeStandaloneSetting ("pluginState");
        holder->setStandaloneSetting ("filterState", GetParam().text);
    }

    auto holder = makeHolder();
    auto* input = holder->processor->getParameters()[0];
    // The check is against the default, not against the 12.0 in the text: getValue() returns the
    // normalised 0 to 1 position, not the value in the parameter's own units.
    const float defaultValue = input->getDefaultValue();
    if (GetParam().applies)
        EXPECT_NE (input->getValue(), defaultValue);
    else
        EXPECT_FLOAT_EQ (input->getValue(), defaultValue);
}

// Uses JUCE's own base 64 format, which puts the byte count and a dot before the data: the 15
// bytes of {"input": 12.0} give text that starts with "15.". Ordinary base 64 text lacks that
// prefix and cannot be swapped in here.
juce::String base64Of (const juce::String& text)
{
    juce::MemoryBlock block (text.toRawUTF8(), text.getNumBytesAsUTF8());
    return block.toBase64Encoding();
}

// Kept at namespace scope because the test case below stores only a raw pointer into this string.
// A temporary would be gone by the time the test runs.
const auto validState = base64Of ("{\"input\": 12.0}");

INSTANTIATE_TEST_SUITE_P (Holder, FilterState,
                          ::testing::Values (FilterStateCase { "validBase64OfAState", validState.toRawUTF8(), true },
                                             FilterStateCase { "notBase64", "%%% not base 64 %%%", false },
                                             FilterStateCase { "empty", "", false }),
                          [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
struct MuteCase
{
    const char* name;
    const char* stored; // JSON text of the value, nullptr: absent
    bool expected;
};

class MuteSetting : public PluginHolder, public ::testing::WithParamInterface<MuteCase>
{
};

// A JSON null parses to a void var, and a void var converts to false. A plain cast of the stored
// value would therefore unmute the input in the "null" case, where muted is expected.
TEST_P (MuteSetting, ReadsAsTrueUnlessStoredFalse)
{
    {
        auto holder = makeHolder();
        // Splices the case's text in as raw JSON: "false" gives {"shouldMuteInput": false}, while
        // nullptr gives an empty object without the key. It writes to the store directly, which
        // allows a literal null.
        holder->settings->setValue ("StandAlone", GetParam().stored != nullptr
                                                      ? juce::String ("{\"shouldMuteInput\": ") + GetParam().stored + "}"
                                                      : juce::String ("{}"));
        // The teardown stores the mute flag again: keep it away from the file.
        holder->shouldMuteInput = GetParam().expected;
    }

    auto holder = makeHolder();
    EXPECT_EQ (static_cast<bool> (holder->shouldMuteInput.getValue()), GetParam().expected);
    // Before any message is delivered the audio thread already agrees.
    EXPECT_EQ (holder->isInputMuted(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P (Holder, MuteSetting,
                          ::testing::Values (MuteCase { "absent", nullptr, true },
                                             MuteCase { "null", "null", true },
                                             MuteCase { "storedTrue", "true", true },
                                             MuteCase { "storedFalse", "false", false }),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST_F (PluginHolder, TheMuteValueReachesTheAudioThreadOnceDelivered)
{
    auto holder = makeHolder();
    // A new holder has to start muted, otherwise the wait below would succeed at once and prove
    // nothing.
    ASSERT_TRUE (holder->isInputMuted());
    holder->shouldMuteInput = false;
    // A juce::Value tells its listeners through the message loop, so the assignment alone does not
    // change isInputMuted(). The loop has to run before the flag follows.
    EXPECT_TRUE (vandrel::test::pumpMessagesUntil ([&] { return ! holder->isInputMuted(); }));
}

// Takes the setup through the whole round trip: XML to var, var to the stored JSON text, and back
// to XML in a second holder. The type and device names match nothing real, so the setup has to be
// kept although it cannot be opened.
TEST_F (PluginHolder, KeepsTheSavedDeviceSetupThroughARestart)
{
    const juce::String setup = "<DEVICESETUP deviceType=\"Nowhere\" audioOutputDeviceName=\"gone\" "
                               "audioInputDeviceName=\"gone\" audioDeviceRate=\"48000.0\" audioDeviceBufferSize=\"256\"/>";
    const auto xml = juce::parseXML (setup);
    ASSERT_NE (xml, nullptr);
    {
        auto holder = makeHolder();
        holder->setStandaloneSetting ("audioSetup", OrbekSystem::xmlElementToVar (*xml));
        // Reads it, fails to open the device it names, and keeps it for the teardown's save.
        holder->reloadAudioDeviceState (true, {}, nullptr);
    }
    auto holder = makeHolder();
    const auto restored = OrbekSystem::varToXmlElement (holder->getStandaloneSetting ("audioSetup"));
    ASSERT_NE (restored, nullptr);
    EXPECT_EQ (restored->getStringAttribute ("deviceType"), "Nowhere");
    // The attribute is stored as text, and getIntAttribute turns "256" back into a number.
    EXPECT_EQ (restored->getIntAttribute ("audioDeviceBufferSize"), 256);
}

//==============================================================================
/** A sound server's device type: it lists its one device only while the
    server runs, as JACK does. */
class ServerDeviceType : public juce::AudioIODeviceType
{
public:
    // Holds a reference to the caller's flag, not a copy. A test can thus start or stop the server
    // after the device manager has taken ownership of this object.
    explicit ServerDeviceType (bool& serverRunning) : juce::AudioIODeviceType ("Server"), running (serverRunning) {}

    // Nothing to collect here: the names are worked out from the flag on each request, so a change
    // shows without a new scan.
    void scanForDevices() override {}
    juce::StringArray getDeviceNames (bool) const override { return running ? juce::StringArray { "system" } : juce::StringArray(); }
    int getDefaultDeviceIndex (bool) const override { return 0; }
    // Compares no names: with one device in the list, a non-null device is index 0 while the
    // server runs. -1 is JUCE's answer for a device that is not in the list.
    int getIndexOfDevice (juce::AudioIODevice* device, bool) const override
    {
        return device != nullptr && running ? 0 : -1;
    }
    bool hasSeparateInputsAndOutputs() const override { return true; }
    juce::AudioIODevice* createDevice (const juce::String& outputName, const juce::String& inputName) override
    {
        // One matching name is enough, so a setup with only an input or only an output still
        // opens. While the server is down even the right name gives nullptr, which is how a failed
        // open is simulated.
        if (! running || (outputName != "system" && inputName != "system"))
            return nullptr;
        // The caller takes ownership, as JUCE's device types require. Passing on the type name
        // lets the tests tell this device from one the machine itself provides.
        return new vandrel::test::FakeAudioDevice ("system", getTypeName(), {});
    }

private:
    // The flag must outlive the holder that owns this type. It does, because it is a fixture
    // member and the holders are locals of the test bodies.
    bool& running;
};

class ChosenServer : public PluginHolder
{
protected:
    // Can only run on a finished holder, so whatever the constructor tried to open, it did so
    // without this type. That is why the tests call reloadAudioDeviceState() afterwards to play
    // the part of a program start.
    void addServerType (CustomStandalonePluginHolder& holder)
    {
        holder.deviceManager.addAudioDeviceType (std::make_unique<ServerDeviceType> (serverRunning));
    }

    // Saves before it reads, so it also changes the store: a reload that follows works from what
    // this call has just written.
    static juce::String storedType (CustomStandalonePluginHolder& holder)
    {
        holder.saveAudioDeviceState();
        const auto xml = OrbekSystem::varToXmlElement (holder.getStandaloneSetting ("audioSetup"));
        return xml != nullptr ? xml->getStringAttribute ("deviceType") : juce::String ("(nothing stored)");
    }

    bool serverRunning = false;
};

TEST_F (ChosenServer, ATypeChosenWhileItsServerWasDownPlaysOnceTheServerRuns)
{
    auto holder = makeHolder();
    addServerType (*holder);

    // The user picks the server's type before starting the server.
    holder->deviceManager.setCurrentAudioDeviceType ("Server", true);
    ASSERT_EQ (holder->deviceManager.getCurrentAudioDevice(), nullptr);
    EXPECT_EQ (storedType (*holder), "Server") << "the type asked for is kept to be tried again";

    // A start while the server is still down keeps asking for it.
    holder->reloadAudioDeviceState (true, {}, nullptr);
    auto* device = holder->deviceManager.getCurrentAudioDevice();
    // The machine running the test may have a sound device of its own to fall back on, so both no
    // device and a device of another type are accepted.
    EXPECT_TRUE (device == nullptr || device->getTypeName() != "Server");
    EXPECT_EQ (storedType (*holder), "Server") << "a stand-in device is never stored as the choice";

    // The next start, with the server running, plays on it.
    serverRunning = true;
    holder->reloadAudioDeviceState (true, {}, nullptr);
    device = holder->deviceManager.getCurrentAudioDevice();
    ASSERT_NE (device, nullptr) << "the chosen type's default device is opened";
    EXPECT_EQ (device->getTypeName(), "Server");
    EXPECT_EQ (device->getName(), "system");
    // The comma operator saves first and then reads the setting, so the XML describes the device
    // opened just above and not an earlier save.
    const auto stored = OrbekSystem::varToXmlElement ((holder->saveAudioDeviceState(), holder->getStandaloneSetting ("audioSetup")));
    ASSERT_NE (stored, nullptr);
    EXPECT_EQ (stored->getStringAttribute ("audioOutputDeviceName"), "system") << "the device that worked is stored";
}

TEST_F (ChosenServer, AStoredDeviceThatCannotOpenStaysTheChoice)
{
    auto holder = makeHolder();
    addServerType (*holder);
    const auto xml = juce::parseXML ("<DEVICESETUP deviceType=\"Server\" audioOutputDeviceName=\"system\" "
                                     "audioInputDeviceName=\"system\"/>");
    ASSERT_NE (xml, nullptr);
    holder->setStandaloneSetting ("audioSetup", OrbekSystem::xmlElementToVar (*xml));

    holder->reloadAudioDeviceState (true, {}, nullptr);
    // This check saves while the device is closed. If that save dropped the type, the reload after
    // the server starts would have nothing to go by.
    EXPECT_EQ (storedType (*holder), "Server");

    serverRunning = true;
    holder->reloadAudioDeviceState (true, {}, nullptr);
    ASSERT_NE (holder->deviceManager.getCurrentAudioDevice(), nullptr);
    EXPECT_EQ (holder->deviceManager.getCurrentAudioDevice()->getTypeName(), "Server");
}

TEST_F (ChosenServer, AServerStartedLaterIsOpenedWithoutARestartAndTheOpenPanelShowsIt)
{
    struct Case
    {
        const char* name;
        const char* stored;
    };
    const Case cases[] = {
        { "device names stored", "<DEVICESETUP deviceType=\"Server\" audioOutputDeviceName=\"system\" audioInputDeviceName=\"system\"/>" },
        { "the type alone", "<DEVICESETUP deviceType=\"Server\"/>" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The previous round left the server running. It has to be down again before the new
        // holder is built and tries its devices.
        serverRunning = false;
        auto holder = makeHolder();
        addServerType (*holder);
        const auto xml = juce::parseXML (c.stored);
        ASSERT_NE (xml, nullptr);
        holder->setStandaloneSetting ("audioSetup", OrbekSystem::xmlElementToVar (*xml));
        holder->reloadAudioDeviceState (true, {}, nullptr);
        auto* device = holder->deviceManager.getCurrentAudioDevice();
        ASSERT_TRUE (device == nullptr || device->getTypeName() != "Server");
        // The skip returns from the whole test, so the second case is not run either.
        if (device != nullptr)
            GTEST_SKIP() << "this machine has a device to fall back to; the program looks again only while none is open";

        // The settings panel, opened meanwhile, names the chosen type.
        OrbekUI::CustomAudioSettingsComponent panel (holder->deviceManager, 2, 2, false, false, true,
                                                     juce::Value (holder->shouldMuteInput));
        panel.setSize (500, 550);
        // The panel works on the holder's device manager. Being declared after the holder, it is
        // destroyed first and never outlives it.
        auto& selector = panel.getDeviceSelector();
        ASSERT_NE (selector.getDeviceTypeDropDown(), nullptr);
        EXPECT_EQ (selector.getDeviceTypeDropDown()->getText(), "Server");

        serverRunning = true;
        // Only the flag was flipped and nothing is reloaded here, so the device has to be opened
        // by work that the holder does while messages are pumped.
        ASSERT_TRUE (vandrel::test::pumpMessagesUntil ([&holder] { return holder->deviceManager.getCurrentAudioDevice() != nullptr; }))
            << "the server's device was never opened";
        device = holder->deviceManager.getCurrentAudioDevice();
        EXPECT_EQ (device->getTypeName(), "Server");
        EXPECT_EQ (device->getName(), "system");
        EXPECT_EQ (storedType (*holder), "Server");

        ASSERT_TRUE (vandrel::test::pumpMessagesUntil ([&selector]
        {
            // Looks the panel and its drop-down up again on each try and takes null as "not yet",
            // so no pointer is held across an update that might replace them.
            auto* devices = selector.getDevicePanel();
            return devices != nullptr && devices->getOutputDeviceDropDown() != nullptr
                   && devices->getOutputDeviceDropDown()->getText() == "system";
        })) << "the open panel shows the device that opened";
    }
}

TEST_F (PluginHolder, InstanceLivesAsLongAsTheHolder)
{
    // Also requires that tests run earlier in this process have destroyed their holders.
    EXPECT_EQ (CustomStandalonePluginHolder::instance, nullptr);
    {
        auto holder = makeHolder();
        EXPECT_EQ (CustomStandalonePluginHolder::instance, holder.get());
        EXPECT_EQ (OrbekUI::AudioSettingsHost::current(), holder.get()) << "the editor's host is the holder itself";
        EXPECT_TRUE (holder->processorHasPotentialFeedbackLoop);
        EXPECT_EQ (juce::PluginHostType::getPluginLoadedAs(), juce::AudioProcessor::wrapperType_Standalone);
    }
    EXPECT_EQ (CustomStandalonePluginHolder::instance, nullptr);
    EXPECT_EQ (OrbekUI::AudioSettingsHost::current(), nullptr);
}

//==============================================================================
struct CallbackCase
{
    const char* name;
    int deviceInputs;
    int deviceOutputs;
    // The block size announced to the holder before the start. The next field is the length that a
    // callback then really delivers, which may be longer or shorter.
    int deviceBlock;
    int callbackSamples;
    bool muted;
};

class DeviceCallback : public PluginHolder, public ::testing::WithParamInterface<CallbackCase>
{
};

TEST_P (DeviceCallback, PassesTheInputOrSilenceInPiecesThatFit)
{
    const auto& param = GetParam();
    auto holder = makeHolder();
    holder->shouldMuteInput = param.muted;
    // Unmuting takes effect only once its message is delivered. Without this wait the first
    // callbacks could still be silenced.
    ASSERT_TRUE (vandrel::test::pumpMessagesUntil ([&] { return holder->isInputMuted() == param.muted; }));

    FakeDevice device (param.deviceInputs, param.deviceOutputs, param.deviceBlock);
    auto& callback = static_cast<juce::AudioIODeviceCallback&> (*holder);
    callback.audioDeviceAboutToStart (&device);

    std::vector<std::vector<float>> inputs (static_cast<size_t> (param.deviceInputs));
    // Filled with 99, far outside the input's range of -0.5 to 0.5, so a sample the callback fails
    // to write cannot pass for signal or silence.
    std::vector<std::vector<float>> outputs (static_cast<size_t> (param.deviceOutputs),
                                             std::vector<float> (static_cast<size_t> (param.callbackSamples), 99.0f));
    std::vector<const float*> in;
    std::vector<float*> out;
    for (auto& channel : inputs)
    {
        channel.resize (static_cast<size_t> (param.callbackSamples));
        for (size_t i = 0; i < channel.size(); ++i)
            channel[i] = 0.5f * std::sin (0.05f * static_cast<float> (i));
        in.push_back (channel.data());
    }
    for (auto& channel : outputs)
        out.push_back (channel.data());

    // Two calls: the input gain ramps from the block before, so compare the second.
    for (int round = 0; round < 2; ++round)
    {
        // Refilled before each round, otherwise samples left from the first call could hide a gap
        // in the second.
        for (auto& channel : outputs)
            std::fill (channel.begin(), channel.end(), 99.0f);
        callback.audioDeviceIOCallbackWithContext (in.data(), param.deviceInputs, out.data(), param.deviceOutputs,
                                                   param.callbackSamples, {});
    }

    for (size_t ch = 0; ch < outputs.size(); ++ch)
        for (size_t i = 0; i < outputs[ch].size(); ++i)
        {
            // With one input, min(1, 0) sends the second output to channel 0 too, so mono is
            // expected on both sides. The test for empty inputs comes first because size() - 1
            // would wrap around at zero.
            const float expected = param.muted || inputs.empty() ? 0.0f : inputs[std::min (ch, inputs.size() - 1)][i];
            ASSERT_NEAR (outputs[ch][i], expected, 1.0e-4f) << "channel " << ch << " sample " << i;
        }

    // The fake device is destroyed before the holder, so the stop is reported while both still
    // exist.
    callback.audioDeviceStopped();
}

// The long cases do not divide evenly: 200 samples in pieces of at most 64 make 64 + 64 + 64 + 8,
// and 300 at 128 make 128 + 128 + 44. The short last piece is thus covered as well.
INSTANTIATE_TEST_SUITE_P (Holder, DeviceCallback,
                          ::testing::Values (CallbackCase { "stereoAsPrepared", 2, 2, 64, 64, false },
                                             CallbackCase { "stereoMuted", 2, 2, 64, 64, true },
                                             CallbackCase { "longerThanPrepared", 2, 2, 64, 200, false },
                                             CallbackCase { "longerThanPreparedMuted", 2, 2, 64, 200, true },
                                             CallbackCase { "monoIn", 1, 2, 128, 128, false },
                                             CallbackCase { "monoInMuted", 1, 2, 128, 300, true },
                                             CallbackCase { "noInputs", 0, 2, 32, 32, false },
                                             CallbackCase { "shorterThanPrepared", 2, 2, 512, 37, false }),
                          [] (const auto& info) { return std::string (info.param.name); });
} // namespace

namespace
{
TEST_F (PluginHolder, TheTunerReadsAToneThatComesThroughTheDevice)
{
    auto holder = makeHolder();
    holder->shouldMuteInput = false;
    // A muted input would reach the processor as silence and leave the tuner without a pitch to
    // find.
    ASSERT_TRUE (vandrel::test::pumpMessagesUntil ([&] { return ! holder->isInputMuted(); }));

    FakeDevice device (2, 2, 256);
    auto& callback = static_cast<juce::AudioIODeviceCallback&> (*holder);
    callback.audioDeviceAboutToStart (&device);
    auto& processor = dynamic_cast<OrbekNAMAudioProcessor&> (*holder->processor);
    processor.setTunerEnabled (true);

    // Half a second of A2 (110 Hz), in the device's own blocks.
    std::vector<float> left (256), right (256), outLeft (256), outRight (256);
    const float* in[] = { left.data(), right.data() };
    float* out[] = { outLeft.data(), outRight.data() };
    // Carried on from block to block, so the sine has no jump at the block edges, which would add
    // other frequencies to the tone.
    double phase = 0.0;
    // 94 blocks of 256 samples are 24064 samples, about 0.5 s at 48 kHz.
    for (int block = 0; block < 94; ++block)
    {
        for (size_t i = 0; i < left.size(); ++i)
        {
            left[i] = right[i] = 0.4f * static_cast<float> (std::sin (phase));
            phase += 2.0 * juce::MathConstants<double>::pi * 110.0 / 48000.0;
        }
        callback.audioDeviceIOCallbackWithContext (in, 2, out, 2, 256, {});
        // Analyses after blocks 7, 15 and so on up to 87: 11 times in all, each after another 2048
        // samples, or about 43 ms of sound.
        if (block % 8 == 7)
            processor.tunerDSP.analyse();
    }

    const auto result = processor.tunerDSP.getResult();
    ASSERT_TRUE (result.hasPitch);
    // MIDI note number: A4 at 440 Hz is 69, and 110 Hz lies two octaves lower, so 69 - 24 = 45.
    EXPECT_EQ (result.nearestNote, 45);
    // At 110 Hz, 3 cents are about 0.19 Hz.
    EXPECT_NEAR (result.cents, 0.0f, 3.0f);
    callback.audioDeviceStopped();
}
} // namespace
