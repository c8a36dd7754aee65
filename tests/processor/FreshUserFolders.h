/*
 * Points the process at a throwaway folder tree for the length of one test. SetUp saves both
 * variables, makes the folders and only then changes the environment; TearDown puts the variables
 * back before deleting the tree. The environment belongs to the whole process, so a derived
 * fixture that overrides either method must call the one here.
 */
#pragma once

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cstdlib>
#include <string>

namespace vandrel::test
{
/** Gives each test its own empty home and temporary folder (HOME and TMPDIR),
    so data folders, presets, settings and the instance registry start afresh
    and never touch the real user's files. */
class FreshUserFolders : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Saved before the first assertion, because gtest runs TearDown even when SetUp fails.
        saveVariable ("HOME", oldHome, hadHome);
        saveVariable ("TMPDIR", oldTmp, hadTmp);

        // An array, not a pointer to a literal, since mkdtemp writes the final name into it.
        char pattern[] = "/tmp/vandrel-test-XXXXXX";
        const char* made = ::mkdtemp (pattern);
        ASSERT_NE (made, nullptr);
        root = juce::File (made);
        home = root.getChildFile ("home");
        temp = root.getChildFile ("tmp");
        ASSERT_TRUE (home.createDirectory().wasOk());
        ASSERT_TRUE (temp.createDirectory().wasOk());
        ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        ::setenv ("TMPDIR", temp.getFullPathName().toRawUTF8(), 1);
    }

    void TearDown() override
    {
        restoreVariable ("HOME", oldHome, hadHome);
        restoreVariable ("TMPDIR", oldTmp, hadTmp);
        // False when mkdtemp failed and root is still empty, so nothing is deleted then.
        if (root.isDirectory())
        {
            // Tests may leave folders without permissions behind.
            std::system (("chmod -R u+rwx '" + root.getFullPathName() + "' 2>/dev/null").toRawUTF8());
            root.deleteRecursively();
        }
    }

    juce::File documents() const { return home.getChildFile ("Documents"); }
    juce::File dataFolder() const { return documents().getChildFile ("Orbek engineering").getChildFile ("Vandrel"); }
    juce::File presetsFolder() const { return dataFolder().getChildFile ("Presets"); }

    juce::File root, home, temp;

private:
    static void saveVariable (const char* name, std::string& value, bool& had)
    {
        const char* current = std::getenv (name);
        had = current != nullptr;
        value = had ? current : "";
    }

    // A variable that was missing is removed again, because an empty HOME is not the same as none.
    static void restoreVariable (const char* name, const std::string& value, bool had)
    {
        if (had)
            ::setenv (name, value.c_str(), 1);
        else
            ::unsetenv (name);
    }

    std::string oldHome, oldTmp;
    bool hadHome = false, hadTmp = false;
};
} // namespace vandrel::test
