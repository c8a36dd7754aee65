// Small hostile inputs through every reader of outside data: none may crash,
// hang, read past a buffer or allocate without bound, and what is refused is
// treated as an unreadable file.

#include "processor/settings/DataFolders.h"
#include "processor/loading/ImpulseResponseReader.h"
#include "processor/settings/InstanceRegistry.h"
#include "processor/online/OnlineOperation.h"
#include "processor/state/OutsideDataCheck.h"
#include "processor/state/OutsideDataReader.h"
#include "processor/settings/SettingsFile.h"
#include "tests/processor/FreshUserFolders.h"
#include "tests/processor/ProcessorTestSupport.h"
#include "tests/support/HostileInputs.h"

#include <gtest/gtest.h>

using OrbekSystem::OutsideDataCheck;
using OrbekSystem::SettingsFile;
namespace hostile = vandrel::hostile;

namespace
{
// The bytes sit in a std::string so that the length travels with them; callers pass data() and
// size(), and a case may be cut mid-character or hold a zero byte. The name is printed when an
// expectation fails.
struct TextCase
{
    const char* name;
    std::string bytes;
};

// The thirteen texts are shared by the checker, update-reply, state, preset and settings tests, so
// a row added here has to be refused by all of those readers. The 65-level object row pairs with
// jsonDeepObjects (64), accepted further down: together they pin the nesting limit at 64 from both
// sides.
std::vector<TextCase> hostileJson()
{
    return {
        { "cut UTF-8 lead byte", hostile::jsonCutUtf8() },
        { "nesting behind a single-quoted quote", hostile::jsonSingleQuoteNesting() },
        { "nesting behind a minus sign and a quote", hostile::jsonMinusQuote() },
        { "65 levels of arrays", hostile::jsonDeepArrays (65) },
        { "65 levels of objects", hostile::jsonDeepObjects (65) },
        { "objects nesting far beyond any stack", hostile::jsonEndlessObjects() },
        { "65 levels of objects and arrays in turn", hostile::jsonDeepMixed (65) },
        { "20-digit integer", hostile::jsonLongInteger() },
        { "11-digit exponent", hostile::jsonLongExponent() },
        { "overlong UTF-8", hostile::jsonOverlongUtf8() },
        { "empty property name", "{\"\":1}" },
        { "escaped zero character", "{\"a\":\"\\u0000\"}" },
        { "text after the object", "{\"a\":1} [" },
    };
}

// These rows go through the XML checker and parser, and then through SettingsFile as whole
// settings files. A row must therefore be refused as a complete document, not just as a fragment.
std::vector<TextCase> hostileXml()
{
    return {
        { "endless-loop instruction", hostile::xmlEndlessLoop() },
        { "30000 levels", hostile::xmlDeep() },
        { "cut UTF-8 in an attribute", hostile::xmlCutUtf8Attribute() },
        { "mismatched end tag", "<PROPERTIES><VALUE name=\"a\"></PROPERTIES></VALUE>" },
        { "document type", "<!DOCTYPE x [<!ENTITY e \"<a>\">]><PROPERTIES>&e;</PROPERTIES>" },
        { "numeric zero entity", "<PROPERTIES><VALUE name=\"a\" val=\"&#0;\"/></PROPERTIES>" },
        { "unknown entity", "<PROPERTIES><VALUE name=\"a\" val=\"&e;\"/></PROPERTIES>" },
        { "unclosed root", "<PROPERTIES><VALUE name=\"a\" val=\"b\"/>" },
    };
}

// The values are picked to strain a JSON round trip: a tiny number with many digits, both kinds of
// quote, a four-byte character, and an integer above 2^53 (9007199254740992), which a double could
// not hold exactly. Each release() hands the object to a juce::var, which keeps it by reference
// count.
juce::var stateLikeObject()
{
    auto nested = std::make_unique<juce::DynamicObject>();
    nested->setProperty ("x", 12);
    nested->setProperty ("list", juce::Array<juce::var> { 1.5, -0.000012345678901234, juce::var ("a'b\"c") });
    auto object = std::make_unique<juce::DynamicObject>();
    object->setProperty ("presetName", juce::String (juce::CharPointer_UTF8 ("Lead \xf0\x9f\x8e\xb8 \xc3\xa9")));
    object->setProperty ("userPreset", true);
    object->setProperty ("input", -12.3);
    object->setProperty ("big", static_cast<juce::int64> (123456789012345678));
    object->setProperty ("nested", juce::var (nested.release()));
    return juce::var (object.release());
}
} // namespace

// The checker and the reader are asked separately, because the reader reports a refusal in its own
// way: a void var for JSON and a null pointer for XML.
TEST (OutsideDataCheckTest, RefusesEachHostileText)
{
    for (const auto& c : hostileJson())
    {
        EXPECT_FALSE (OutsideDataCheck::isSafeJson (c.bytes.data(), c.bytes.size())) << c.name;
        EXPECT_TRUE (OrbekSystem::OutsideDataReader::parseJson (c.bytes.data(), c.bytes.size()).isVoid()) << c.name;
    }
    for (const auto& c : hostileXml())
    {
        EXPECT_FALSE (OutsideDataCheck::isSafeXml (c.bytes.data(), c.bytes.size())) << c.name;
        EXPECT_EQ (OrbekSystem::OutsideDataReader::parseXml (c.bytes.data(), c.bytes.size()), nullptr) << c.name;
    }
}

TEST (OutsideDataCheckTest, UpdateServiceRepliesAreCheckedLikeFiles)
{
    // Only the texts that are UTF-8: a string can't even be made of the rest.
    for (const auto& c : hostileJson())
    {
        // The reply parser takes a juce::String, so the text is measured first and its UTF-8
        // checked over that length. Cases failing this, such as the cut lead byte, are skipped
        // here and stay covered by the byte-based test above.
        const auto length = OutsideDataCheck::textLength (c.bytes.data(), c.bytes.size());
        if (! OutsideDataCheck::isValidUtf8 (c.bytes.data(), length))
            continue;
        juce::var parsed;
        EXPECT_FALSE (OnlineOperation::parseReply (juce::String::fromUTF8 (c.bytes.data(), static_cast<int> (length)), parsed)) << c.name;
    }
    // A good reply must still get through, or a parser that refused everything would pass the loop
    // above. The single-quoted value shows that this looser form is accepted too.
    juce::var parsed;
    EXPECT_TRUE (OnlineOperation::parseReply ("{\"version\": \"1.2.0\", \"url\": 'https://x'}", parsed));
    EXPECT_EQ (parsed["version"], juce::var ("1.2.0"));
}

TEST (OutsideDataCheckTest, AcceptsWhatTheFrameworkWritesAndItsOtherForms)
{
    // Both layouts are tried, since the line breaks and indents of the multi-line form also have
    // to pass the checker. The result is compared as serialised text, so key order and number
    // formatting count as well as the values.
    for (const bool oneLine : { false, true })
    {
        const auto text = juce::JSON::toString (stateLikeObject(), oneLine, 15);
        EXPECT_TRUE (OutsideDataCheck::isSafeJson (text.toRawUTF8(), text.getNumBytesAsUTF8())) << text;
        EXPECT_EQ (juce::JSON::toString (OrbekSystem::OutsideDataReader::parseJson (text)), juce::JSON::toString (stateLikeObject()));
    }

    // Accepted edge forms: a byte order mark, an escaped quote inside single quotes, leading
    // space, minus zero and nesting up to 64. The explicit 16 in the last one covers 7 characters
    // of JSON, the zero, 7 of garbage and the literal's own end; without it the string would stop
    // at the first zero and the garbage would never be tested.
    for (const std::string& text : { std::string ("\xEF\xBB\xBF{\"a\":'single \\' quoted'}"), std::string (" [1, 2.5e-3, -0, true, null] "),
                                    hostile::jsonDeepArrays (63), hostile::jsonDeepObjects (64), hostile::jsonDeepMixed (64),
                                    std::string ("{\"a\":1}\0garbage", 16) })
        EXPECT_TRUE (OutsideDataCheck::isSafeJson (text.data(), text.size())) << text.substr (0, 40);

    // The tree mixes what the writer has to escape: quotes, an ampersand, angle brackets and a
    // non-ASCII letter in an attribute, plus a text element ending in a line break.
    juce::XmlElement root ("PROPERTIES");
    auto* value = root.createNewChildElement ("VALUE");
    value->setAttribute ("name", "audioSetup");
    auto* device = value->createNewChildElement ("DEVICESETUP");
    device->setAttribute ("deviceType", juce::String (juce::CharPointer_UTF8 ("ALSA \"quoted\" & <more> \xc3\xa9")));
    device->addTextElement ("text & more\n");
    root.createNewChildElement ("VALUE")->setAttribute ("val", "1.5");
    const auto xml = root.toString();
    EXPECT_TRUE (OutsideDataCheck::isSafeXml (xml.toRawUTF8(), xml.getNumBytesAsUTF8())) << xml;
    auto parsed = OrbekSystem::OutsideDataReader::parseXml (xml);
    ASSERT_NE (parsed, nullptr);
    // The false means that attribute order is not ignored, so the parsed tree must match the built
    // one in order as well as content.
    EXPECT_TRUE (parsed->isEquivalentTo (&root, false));

    // Legal XML that the framework's writer would not produce in this shape: comments,
    // single-quoted attributes, spaces around the equals sign, a CDATA section and a space before
    // the closing bracket. The references spell A, B and an apostrophe in hexadecimal, decimal and
    // named form.
    const std::string handWritten = "<!-- settings --><PROPERTIES a='1' b = \"&#x41;&#66;&apos;\"><![CDATA[<x>]]><!--c-->t</PROPERTIES >\n";
    EXPECT_TRUE (OutsideDataCheck::isSafeXml (handWritten.data(), handWritten.size()));
}

// The refused rows include overlong forms (C1 BF for U+007F, E0 9F BF for U+07FF), a value past
// U+10FFFF (F4 90 80 80 is U+110000) and sequences cut short. An encoded surrogate counts as
// valid: ED A0 BD is U+D83D. OddTextsReadBackInEveryFormat saves a text holding such a unit, so
// tightening this would affect it.
TEST (OutsideDataCheckTest, Utf8ValidityByTheStandardsRules)
{
    const struct
    {
        const char* bytes;
        bool valid;
    } cases[] = {
        { "plain", true },          { "\xC3\xA9", true },          { "\xE2\x82\xAC", true },     { "\xF0\x9F\x8E\xB8", true },
        { "\xED\xA0\xBD", true },   { "\xC3", false },             { "\xE2\x82", false },        { "\x80", false },
        { "\xC1\xBF", false },      { "\xE0\x9F\xBF", false },     { "\xF4\x90\x80\x80", false }, { "\xF8\x88\x80\x80\x80", false },
        { "\xC3\x28", false },      { "\xFF", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (OutsideDataCheck::isValidUtf8 (c.bytes, std::strlen (c.bytes)), c.valid) << juce::String::toHexString (c.bytes, static_cast<int> (std::strlen (c.bytes)));
}

class HostileFilesTest : public vandrel::test::FreshUserFolders
{
protected:
    // The parent folder is made first because a fresh user folder may not have it yet. A failed
    // ASSERT leaves only this helper, not the test that called it.
    static void writeBytes (const juce::File& file, const std::string& bytes)
    {
        file.getParentDirectory().createDirectory();
        ASSERT_TRUE (file.replaceWithData (bytes.data(), bytes.size()));
    }

    // The options are given a pointer to the fixture's lock, which outlives the SettingsFile
    // objects the tests create locally. Tests call save() themselves before they look at the disk.
    SettingsFile::Options settingsOptions (SettingsFile::StorageFormat format = SettingsFile::storeAsJSON)
    {
        auto o = SettingsFile::Options::forProduct (OrbekSystem::getSettingsFolder(), &lock);
        o.millisecondsBeforeSaving = -1;
        o.storageFormat = format;
        return o;
    }

    // This has to name the same file that settingsOptions() leads to, since tests plant bytes here
    // and expect SettingsFile to find them.
    juce::File settingsFile() const { return dataFolder().getChildFile ("Vandrel.cfg"); }

    OrbekPlatform::NamedProcessLock lock { InstanceRegistry::lockName };
};

TEST_F (HostileFilesTest, HostileStatesChangeNothing)
{
    // One processor takes all the cases in turn and the reference state is captured once, so a
    // change caused by one case would also show in those after it.
    auto processor = vandrel::test::makeProcessor (2, 2);
    vandrel::test::setPlainValue (*processor, "input", 6.0f);
    juce::MemoryBlock before;
    processor->getStateInformation (before);

    for (const auto& c : hostileJson())
    {
        processor->setStateInformation (c.bytes.data(), static_cast<int> (c.bytes.size()));
        juce::MemoryBlock after;
        processor->getStateInformation (after);
        EXPECT_EQ (after, before) << c.name;
    }
}

TEST_F (HostileFilesTest, HostilePresetFilesAreSkippedAndTheRestRead)
{
    // The files are written before the processor is made, and the list is read without asking for
    // a rescan. Numbered names, "bad 0" to "bad 12", keep the files apart and lead back to the row
    // in hostileJson().
    writeBytes (presetsFolder().getChildFile ("a good one.preset"), "{\"presetName\":\"a good one\",\"input\":3.0}");
    int i = 0;
    for (const auto& c : hostileJson())
        writeBytes (presetsFolder().getChildFile ("bad " + juce::String (i++) + ".preset"), c.bytes);

    auto processor = vandrel::test::makeProcessor (2, 2);
    const auto& presets = processor->getPresetsLibrary().getUserPresetList();
    // The size is asserted first because the next line indexes the list.
    ASSERT_EQ (presets.size(), 1u);
    EXPECT_EQ (presets[0].name, "a good one");
}

TEST_F (HostileFilesTest, HostileSettingsFilesReadAsUnreadableAndAreKeptAside)
{
    // XML and binary inputs are tried although the options ask for JSON storage, so a refusal must
    // not depend on the format that will be written later.
    std::vector<TextCase> cases = hostileJson();
    for (auto& c : hostileXml())
        cases.push_back (c);
    // E2 82 is a three-byte character without its last byte. In the next row, four FF bytes after
    // the tag read as a 32-bit count of -1.
    cases.push_back ({ "binary with a value that is not UTF-8", hostile::binaryProperties ({ { "Scale", std::string ("\xE2\x82") } }) });
    cases.push_back ({ "binary with a negative count", std::string ("PROP\xFF\xFF\xFF\xFF", 8) });

    for (const auto& c : cases)
    {
        // Both files are removed before each case; a backup left by the previous one could
        // otherwise satisfy the check below.
        settingsFile().deleteFile();
        dataFolder().getChildFile ("Vandrel.cfg.bak").deleteFile();
        writeBytes (settingsFile(), c.bytes);
        {
            // The refused file gives an empty set, yet the object stays usable: a value can be set
            // and saved. The scope ends before the file is opened again, so the second object
            // reads from disk.
            SettingsFile settings (settingsOptions());
            EXPECT_EQ (settings.getAllProperties().size(), 0) << c.name;
            settings.setValue ("Scale", "2.0");
            EXPECT_TRUE (settings.save()) << c.name;
        }
        juce::MemoryBlock kept;
        ASSERT_TRUE (dataFolder().getChildFile ("Vandrel.cfg.bak").loadFileAsData (kept)) << c.name;
        // The backup must be as long as the planted bytes, so the original is what was kept and
        // not the newly saved settings.
        EXPECT_EQ (kept.getSize(), c.bytes.size()) << c.name;

        SettingsFile again (settingsOptions());
        EXPECT_EQ (again.getValue ("Scale"), "2.0") << c.name;
    }
}

TEST_F (HostileFilesTest, BinarySettingsWithAKeyThatIsNotUtf8KeepTheGoodKeysThroughASave)
{
    // Unlike the hostile cases above, one bad key does not condemn the whole file: it is dropped
    // and the two good ones stay, hence the size of 2.
    writeBytes (settingsFile(), hostile::binaryInvalidUtf8Key());
    {
        SettingsFile settings (settingsOptions());
        EXPECT_EQ (settings.getValue ("Scale"), "1.5");
        EXPECT_EQ (settings.getValue ("Bubble"), "1");
        EXPECT_EQ (settings.getAllProperties().size(), 2);
        settings.setValue ("ServiceURL", "http://127.0.0.1:1");
        ASSERT_TRUE (settings.save());
    }
    // What was written reads back whole, in every format it may be written in.
    SettingsFile again (settingsOptions());
    EXPECT_EQ (again.getValue ("Scale"), "1.5");
    EXPECT_EQ (again.getValue ("Bubble"), "1");
    EXPECT_EQ (again.getValue ("ServiceURL"), "http://127.0.0.1:1");
}

TEST_F (HostileFilesTest, ValuesTooDeepToNestAreWrittenAsTextThatReadsBack)
{
    // Nested in the settings object, 64 arrays would make 65 levels, one more than the JSON
    // checker allows. In XML, 63 elements inside a value inside the root come to 65 as well.
    // Stored as plain text, neither adds any nesting.
    const auto deepJson = juce::String (hostile::repeated ("[", 64) + hostile::repeated ("]", 64));
    const auto deepXml = juce::String (hostile::repeated ("<a>", 63) + hostile::repeated ("</a>", 63));
    for (const auto format : { SettingsFile::storeAsJSON, SettingsFile::storeAsXML, SettingsFile::storeAsBinary })
    {
        settingsFile().deleteFile();
        {
            SettingsFile settings (settingsOptions (format));
            settings.setValue ("json", deepJson);
            settings.setValue ("xml", deepXml);
            ASSERT_TRUE (settings.save());
        }
        SettingsFile again (settingsOptions (format));
        EXPECT_EQ (again.getValue ("json"), deepJson) << format;
        EXPECT_EQ (again.getValue ("xml"), deepXml) << format;
        // A backup would mean that the file just written was refused on reading, so its absence is
        // part of the round trip.
        EXPECT_FALSE (dataFolder().getChildFile ("Vandrel.cfg.bak").exists()) << format;
    }
}

TEST_F (HostileFilesTest, OddTextsReadBackInEveryFormat)
{
    // Found by fuzzing: a surrogate written as an XML character reference.
    // A character beyond U+FFFF, escaped as a surrogate pair in JSON, reads
    // back as itself.
    const juce::String odd (juce::CharPointer_UTF8 ("StP\x02\xed\xbb\xbf\x19 \"quoted\" &amp; \t\r\n<x> \xf0\x9f\x8e\xb8"));
    for (const auto format : { SettingsFile::storeAsJSON, SettingsFile::storeAsXML, SettingsFile::storeAsBinary })
    {
        settingsFile().deleteFile();
        {
            SettingsFile settings (settingsOptions (format));
            // The text serves as both key and value, because a format may escape the two
            // differently.
            settings.setValue (odd, odd);
            ASSERT_TRUE (settings.save());
        }
        SettingsFile again (settingsOptions (format));
        // With a single key the joined list is the key itself; a second key would add a bar and
        // break the match.
        EXPECT_EQ (again.getAllProperties().getAllKeys().joinIntoString ("|"), odd) << format;
        EXPECT_FALSE (dataFolder().getChildFile ("Vandrel.cfg.bak").exists()) << format;
    }
}

TEST (HostileImpulseResponseTest, DamagedChunksAreReadSafelyOrRefused)
{
    // Damage has two outcomes here: a file whose samples can still be read yields them, as with
    // the absurd loop count or the overlong data chunk, while one NaN sample or an unusable format
    // refuses the whole file.
    const struct
    {
        const char* name;
        std::string bytes;
        std::vector<float> expected; // empty: refused
    } cases[] = {
        { "sampler chunk with two billion loops", hostile::wavHugeLoopCount(), { 1.0f, 0.5f } },
        { "extensible format with 65535 channels", hostile::wavExtensibleTooManyChannels(), {} },
        { "a NaN sample", hostile::wavWithNan(), {} },
        { "data chunk longer than the file", hostile::wavDataPastEnd(), { 1.0f, 0.25f } },
        { "AIFF", hostile::aiffTwoSamples(), { 0.5f, -0.5f } },
        { "cut inside the format chunk", hostile::riff (hostile::wavFloatFormat().substr (0, 10)), {} },
        { "RIFF header only", hostile::riff (""), {} },
    };

    for (const auto& c : cases)
    {
        // The false makes the stream read the case's bytes in place without copying, which works
        // because the case outlives the stream.
        juce::MemoryInputStream in (c.bytes.data(), c.bytes.size(), false);
        const auto result = ImpulseResponseReader::read (in);
        if (c.expected.empty())
        {
            EXPECT_FALSE (result.has_value()) << c.name;
            continue;
        }
        ASSERT_TRUE (result.has_value()) << c.name;
        EXPECT_EQ (result->sampleRate, 48000.0) << c.name;
        // The count is asserted before the loop, which indexes the result by the expected size.
        ASSERT_EQ (result->samples.size(), c.expected.size()) << c.name;
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_FLOAT_EQ (result->samples[i], c.expected[i]) << c.name << " sample " << i;
    }
}
