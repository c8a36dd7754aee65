// Every kind of hostile input through the built Vandrel.vst3, loaded as a
// host loads it, in a child process: a crash or a hang there is this test's
// failure instead of the end of the test run.

#include "tests/processor/ChildRun.h"
#include "tests/processor/FreshUserFolders.h"
#include "tests/processor/Vst3TestHost.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
class Vst3HostileInputTest : public vandrel::test::FreshUserFolders, public ::testing::WithParamInterface<const char*>
{
};
} // namespace

TEST_P (Vst3HostileInputTest, PluginSurvivesEveryInputOfTheKind)
{
    ASSERT_TRUE (vandrel::test::builtVst3Bundle().isDirectory()) << "the plug-in bundle must be built";
    vandrel::test::ChildRun child ({ VANDREL_OUTSIDE_DATA_CHILD, "vst3", VANDREL_VST3_BUNDLE, GetParam() });
    ASSERT_TRUE (child.started());
    child.closeInput();
    const bool ended = child.waitForExit (std::chrono::seconds (180));
    EXPECT_TRUE (ended) << "hung; it printed:\n" << child.printed();
    EXPECT_TRUE (child.exitedCleanly()) << child.ending() << "; it printed:\n" << child.printed();
    EXPECT_NE (child.printed().find ("survived"), std::string::npos) << child.printed();
}

INSTANTIATE_TEST_SUITE_P (Kinds, Vst3HostileInputTest, ::testing::Values ("state", "preset", "settings", "model", "ir", "special files"),
                          [] (const ::testing::TestParamInfo<const char*>& info)
                          {
                              auto name = std::string (info.param);
                              std::replace (name.begin(), name.end(), ' ', '_');
                              return name;
                          });
