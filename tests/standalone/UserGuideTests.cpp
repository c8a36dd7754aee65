// The built deliverables carry the user guide where the "User guide" menu
// item looks for it.

#include "processor/settings/UserGuide.h"

#include <gtest/gtest.h>

namespace
{
struct GuideCase
{
    const char* name;
    juce::File moduleFolder; // the folder of the running module
};

class BuiltUserGuide : public ::testing::TestWithParam<GuideCase>
{
};

TEST_P (BuiltUserGuide, IsFoundFromTheModulesFolder)
{
    const auto guide = OrbekSystem::findUserGuide (GetParam().moduleFolder).getChildFile ("userguide.pdf");
    ASSERT_TRUE (guide.existsAsFile()) << guide.getFullPathName();

    juce::MemoryBlock head;
    ASSERT_TRUE (guide.loadFileAsData (head));
    EXPECT_GT (head.getSize(), 4000u) << "more than an empty page";
    EXPECT_TRUE (juce::String::fromUTF8 (static_cast<const char*> (head.getData()), 5) == "%PDF-") << "a PDF file";
}

INSTANTIATE_TEST_SUITE_P (
    Deliverables, BuiltUserGuide,
    ::testing::Values (GuideCase { "standalone", juce::File (VANDREL_STANDALONE_EXE).getParentDirectory() },
                       GuideCase { "vst3", juce::File (VANDREL_VST3_BUNDLE).getChildFile ("Contents/x86_64-linux") }),
    [] (const auto& info) { return std::string (info.param.name); });
} // namespace
