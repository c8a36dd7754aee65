#include "WindowManagerAtoms.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
/** Every processor writes its settings, presets and registry below HOME and
    TMPDIR: a test binary gets folders of its own, so no test ever touches the
    real user's files or sees another binary's. */
std::filesystem::path isolateUserFolders()
{
    char pattern[] = "/tmp/vandrel-tests-XXXXXX";
    const char* made = ::mkdtemp (pattern);
    if (made == nullptr)
        return {};
    const std::filesystem::path root (made);
    std::filesystem::create_directories (root / "home");
    std::filesystem::create_directories (root / "tmp");
    ::setenv ("HOME", (root / "home").c_str(), 1);
    ::setenv ("TMPDIR", (root / "tmp").c_str(), 1);
    return root;
}
} // namespace

// Tests of JUCE code need the message manager; GUI tests run under Xvfb.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    const auto userFolders = isolateUserFolders();
    vandrel::test::internWindowManagerAtoms();
    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juceInitialiser;
        result = RUN_ALL_TESTS();
    }
    if (! userFolders.empty())
    {
        std::error_code ignored;
        std::filesystem::permissions (userFolders, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all (userFolders, ignored);
    }
    return result;
}
