/*
 * Checks where the data folders and the user guide are found, and how parameters and XML are
 * turned into JSON and back. The folder tests work on real files below a test root from the
 * fixture, so they first set up or rule out what is on disk and then compare the path they get.
 * The conversion tests touch no files: they send a value one way and back again, and compare order
 * and types as well as contents. The guide search runs from a table of folder layouts, one test
 * for each row.
 */
#include "processor/settings/DataFolders.h"
#include "processor/state/ParameterJson.h"
#include "processor/settings/UserGuide.h"
#include "processor/state/XmlJson.h"
#include "tests/processor/FreshUserFolders.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace OrbekSystem;

namespace
{
class DataFoldersTest : public vandrel::test::FreshUserFolders
{
};

// Builds the shape the converters work on: a STATE tree with one PARAM child per pair, in list
// order. That order matters, since the tests check positions. The nullptr arguments mean that no
// undo manager records the changes.
juce::ValueTree paramTree (std::initializer_list<std::pair<const char*, juce::var>> params)
{
    juce::ValueTree tree ("STATE");
    for (const auto& [id, value] : params)
    {
        juce::ValueTree child ("PARAM");
        child.setProperty ("id", id, nullptr);
        child.setProperty ("value", value, nullptr);
        tree.appendChild (child, nullptr);
    }
    return tree;
}
} // namespace

TEST_F (DataFoldersTest, PresetsFolderCreatesTheWholeChainBelowDocuments)
{
    // With no documents folder at the start, whatever exists afterwards was made by
    // getPresetsFolder().
    ASSERT_FALSE (documents().exists());
    const auto presets = getPresetsFolder();
    EXPECT_EQ (presets, presetsFolder());
    EXPECT_TRUE (presetsFolder().isDirectory());
    EXPECT_EQ (getSettingsFolder(), dataFolder());
}

TEST_F (DataFoldersTest, DataFolderPathIsReturnedEvenWhenItCannotBeCreated)
{
    ASSERT_TRUE (root.getChildFile ("base").createDirectory().wasOk());
    // A plain file where a parent folder belongs makes creating "Vandrel" below it fail for any
    // user, which removed write permission would not do for root.
    ASSERT_TRUE (root.getChildFile ("base/Orbek engineering").replaceWithText ("a file in the way"));
    const auto folder = getDataFolder (root.getChildFile ("base"));
    EXPECT_EQ (folder, root.getChildFile ("base/Orbek engineering/Vandrel"));
    EXPECT_FALSE (folder.exists());
}

TEST (ParameterJson, RoundTripKeepsOrderValuesAndSkipsOtherChildren)
{
    auto tree = paramTree ({ { "input", 1.5 }, { "eqActive", true }, { "threshold", -80.0 } });
    // Put at index 1, between "input" and "eqActive", so the parameters after a foreign child must
    // still be converted.
    tree.addChild (juce::ValueTree ("OTHER"), 1, nullptr);

    juce::DynamicObject object;
    object.setProperty ("threshold", 0.0); // already present: keeps its place
    // "threshold" keeps place 0 while its value goes from 0.0 to -80.0. "input" and "eqActive" are
    // added behind it.
    parametersToJson (object, tree);

    const auto& props = object.getProperties();
    ASSERT_EQ (props.size(), 3);
    EXPECT_EQ (props.getName (0).toString(), "threshold");
    EXPECT_EQ (props.getName (1).toString(), "input");
    EXPECT_EQ (props.getName (2).toString(), "eqActive");
    EXPECT_EQ (object.getProperty ("threshold"), juce::var (-80.0));

    // A fourth property that must not become a parameter: the tree read back has 3 children, in
    // the object's order, so "input" is at index 1.
    object.setProperty ("presetName", "skipped");
    juce::ValueTree back ("STATE");
    parametersFromJson (back, &object);
    ASSERT_EQ (back.getNumChildren(), 3);
    EXPECT_EQ (back.getChild (1).getProperty ("id"), juce::var ("input"));
    EXPECT_EQ (back.getChild (1).getProperty ("value"), juce::var (1.5));
    EXPECT_EQ (back.getChild (2).getProperty ("value"), juce::var (true));

    // A null object is allowed and leaves the tree as it was.
    parametersFromJson (back, nullptr);
    EXPECT_EQ (back.getNumChildren(), 3);
}

TEST (XmlJson, ElementWithoutAttributesOrChildrenHasEmptyAttrsAndNoChildren)
{
    juce::XmlElement element ("DEVICESETUP");
    const auto value = xmlElementToVar (element);
    ASSERT_TRUE (value.isObject());
    EXPECT_EQ (value["tag"], juce::var ("DEVICESETUP"));
    EXPECT_TRUE (value["attrs"].isObject());
    EXPECT_EQ (value["attrs"].getDynamicObject()->getProperties().size(), 0);
    // The key is left out altogether instead of holding an empty array, whereas "attrs" is there
    // even when empty.
    EXPECT_FALSE (value.getDynamicObject()->hasProperty ("children"));

    auto back = varToXmlElement (value);
    ASSERT_NE (back, nullptr);
    EXPECT_TRUE (back->isEquivalentTo (&element, false));
}

TEST (XmlJson, NestedElementsAttributesAndTextSurviveTheRoundTrip)
{
    auto xml = juce::parseXML ("<DEVICESETUP deviceType=\"ALSA\" rate=\"48000\"><IN name=\"a\"/>"
                               "<NOTE>some text</NOTE><OUT/></DEVICESETUP>");
    ASSERT_NE (xml, nullptr);

    const auto value = xmlElementToVar (*xml);
    // Goes through JSON text and not just the var, so the quoting and order of what is written are
    // tested too.
    const auto text = juce::JSON::toString (value);
    auto back = varToXmlElement (juce::JSON::parse (text));
    ASSERT_NE (back, nullptr);
    // The false makes the order of attributes count in the comparison.
    EXPECT_TRUE (back->isEquivalentTo (xml.get(), false)) << back->toString();
    EXPECT_EQ (value["attrs"].getDynamicObject()->getProperties().getName (0).toString(), "deviceType");
    // IN, NOTE and OUT. The text is a child of NOTE, one level down, so it isn't counted here.
    EXPECT_EQ (value["children"].size(), 3);
}

TEST (XmlJson, AnythingButATaggedObjectGivesNullAndBadChildrenAreDropped)
{
    // Nothing at all, a number, a string, an array, and an object that lacks "tag".
    for (const auto& bad : { juce::var(), juce::var (3), juce::var ("DEVICESETUP"), juce::JSON::parse ("[1]"),
                             juce::JSON::parse ("{\"attrs\": {}}") })
        EXPECT_EQ (varToXmlElement (bad), nullptr) << juce::JSON::toString (bad);

    // The number 5 becomes the attribute text "5". Of the three children, 1 is no object and {"x":
    // 1} has no tag, so only B is left.
    auto element = varToXmlElement (juce::JSON::parse (
        "{\"tag\": \"A\", \"attrs\": {\"n\": 5}, \"children\": [1, {\"tag\": \"B\"}, {\"x\": 1}]}"));
    ASSERT_NE (element, nullptr);
    EXPECT_EQ (element->getStringAttribute ("n"), "5");
    ASSERT_EQ (element->getNumChildElements(), 1);
    EXPECT_EQ (element->getChildElement (0)->getTagName(), "B");
}

// What a test creates under the name userguide.pdf. Only the regular file counts as a guide.
enum class GuideKind
{
    pdf,
    fifo,
    folder
};

struct GuideCase
{
    const char* name;
    const char* executableFolder; // below the test root
    const char* guideAt;          // folder holding userguide.pdf, or nullptr
    const char* expected;         // nullptr: the file-system root
    GuideKind kind = GuideKind::pdf;
};

// The first base brings the folders, the second GetParam(), which TEST_P needs.
class UserGuideTest : public DataFoldersTest, public ::testing::WithParamInterface<GuideCase>
{
};

TEST_P (UserGuideTest, FindsTheFolderThatShouldHoldTheGuide)
{
    const auto& c = GetParam();
    const auto start = root.getChildFile (c.executableFolder);
    ASSERT_TRUE (start.createDirectory().wasOk());
    if (c.guideAt != nullptr)
    {
        const auto guide = root.getChildFile (c.guideAt).getChildFile ("userguide.pdf");
        switch (c.kind)
        {
            case GuideKind::pdf: ASSERT_TRUE (guide.replaceWithText ("%PDF")); break;
            // Opening a FIFO for reading normally blocks until a writer comes, so a search that
            // opened the guide to check it could hang here.
            case GuideKind::fifo: ASSERT_EQ (::mkfifo (guide.getFullPathName().toRawUTF8(), 0600), 0); break;
            case GuideKind::folder: ASSERT_TRUE (guide.createDirectory().wasOk()); break;
        }
    }

    // The root is expected when no enclosing folder carries the product name. The search then
    // climbs past the test root, so that row also needs the folders above it to be free of the
    // name.
    const auto expected = c.expected != nullptr ? root.getChildFile (c.expected) : juce::File ("/");
    EXPECT_EQ (findUserGuide (start), expected);
    // The folder found need not hold a guide. With the guide in "Contents" the answer is
    // "Vandrel.vst3", where there is none, so this is false. It is true only for the first row of
    // the table.
    const bool holdsTheGuide = c.guideAt != nullptr && c.kind == GuideKind::pdf && root.getChildFile (c.guideAt) == expected;
    EXPECT_EQ (isUserGuide (expected.getChildFile ("userguide.pdf")), holdsTheGuide);
}

// The rows cover a guide beside the executable, then the enclosing folder named after the product,
// then neither. The lambda uses `name` as the test's name, so it must be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P (
    Layouts,
    UserGuideTest,
    ::testing::Values (GuideCase { "beside_the_executable", "Vandrel/bin", "Vandrel/bin", "Vandrel/bin" },
                       GuideCase { "enclosing_product_folder", "Vandrel.vst3/Contents/x86_64-linux", nullptr, "Vandrel.vst3" },
                       GuideCase { "guide_elsewhere_is_not_searched", "Vandrel.vst3/Contents/x86_64-linux", "Vandrel.vst3/Contents", "Vandrel.vst3" },
                       GuideCase { "executable_folder_named_after_product", "opt/VandrelApp", nullptr, "opt/VandrelApp" },
                       GuideCase { "name_is_case_sensitive", "vandrel/bin", nullptr, nullptr },
                       GuideCase { "a_fifo_is_not_the_guide", "Vandrel/bin", "Vandrel/bin", "Vandrel", GuideKind::fifo },
                       GuideCase { "a_folder_is_not_the_guide", "Vandrel/bin", "Vandrel/bin", "Vandrel", GuideKind::folder }),
    [] (const auto& info) { return std::string (info.param.name); });
