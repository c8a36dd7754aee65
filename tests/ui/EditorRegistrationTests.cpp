/*
 * Tests what EditorRegistration objects share across the process: the count of open editors, the
 * default look and feel, and the theme's product images. Each registration is tied to a look and
 * feel, and makeDesktopDefault installs that as the default. The tests then close registrations in
 * different orders, by destruction or by release, and check who holds the default and whether the
 * images survive. They share global state, so each has to leave the count at zero for the next.
 */
#include "ui/EditorRegistration.h"
#include "ui/UiTheme.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using OrbekUI::EditorRegistration;
using OrbekUI::UiTheme;

/** Starts and ends with no editor registered, no default look and feel and
    the theme's images set as a product editor sets them. */
class EditorRegistrationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A registration left over from elsewhere would shift each count below, so the test body
        // is skipped if there is one.
        ASSERT_EQ (EditorRegistration::getNumOpenEditors(), 0);
        const juce::Image image (juce::Image::ARGB, 8, 8, true);
        auto& theme = UiTheme::get();
        theme.productIcon = image;
        theme.makerLogo = image;
        theme.toolBarIcons = image;
    }

    void TearDown() override
    {
        // Null brings back JUCE's own default. This runs before first and second are destroyed, so
        // neither dies while it is the default.
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        UiTheme::get().resetProductImages();
    }

    static bool isDefault (const juce::LookAndFeel& lookAndFeel)
    {
        return &juce::LookAndFeel::getDefaultLookAndFeel() == &lookAndFeel;
    }

    static bool imagesPresent()
    {
        const auto& theme = UiTheme::get();
        return theme.productIcon.isValid() && theme.makerLogo.isValid() && theme.toolBarIcons.isValid();
    }

    static bool imagesReset()
    {
        const auto& theme = UiTheme::get();
        return theme.productIcon.isNull() && theme.makerLogo.isNull() && theme.toolBarIcons.isNull();
    }

    // As fixture members these outlive the registrations, which are locals of the test bodies.
    juce::LookAndFeel_V4 first, second;
};

TEST_F (EditorRegistrationTest, LastOneOpenHandsTheDefaultBackAndResetsTheImages)
{
    // Held by pointer so that the test picks the closing order; here the newer one goes first.
    auto a = std::make_unique<EditorRegistration> (first);
    a->makeDesktopDefault();
    auto b = std::make_unique<EditorRegistration> (second);
    b->makeDesktopDefault();
    EXPECT_EQ (EditorRegistration::getNumOpenEditors(), 2);
    EXPECT_TRUE (isDefault (second));

    b.reset();
    EXPECT_TRUE (isDefault (first));
    EXPECT_TRUE (imagesPresent());

    a.reset();
    EXPECT_FALSE (isDefault (first));
    EXPECT_TRUE (imagesReset());
    EXPECT_EQ (EditorRegistration::getNumOpenEditors(), 0);
}

TEST_F (EditorRegistrationTest, ClosingTheEditorThatSuppliedTheDefaultPassesItOn)
{
    EditorRegistration a (first);
    a.makeDesktopDefault();
    {
        EditorRegistration b (second);
        a.release();
        // b never called makeDesktopDefault, yet it inherits the default because it is the one
        // still open.
        EXPECT_TRUE (isDefault (second));
        EXPECT_TRUE (imagesPresent());
    }
    EXPECT_FALSE (isDefault (second));
    EXPECT_TRUE (imagesReset());
}

TEST_F (EditorRegistrationTest, ADefaultSetByOthersIsLeftAlone)
{
    juce::LookAndFeel_V4 windowLookAndFeel;
    juce::LookAndFeel::setDefaultLookAndFeel (&windowLookAndFeel);
    {
        // Registers without taking the default, so closing it has nothing to hand back but still
        // resets the images.
        EditorRegistration a (first);
    }
    EXPECT_TRUE (isDefault (windowLookAndFeel));
    EXPECT_TRUE (imagesReset());
    // Needed here because windowLookAndFeel is a local and is gone before TearDown runs.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

TEST_F (EditorRegistrationTest, ReleaseCountsOnce)
{
    EditorRegistration a (first);
    EditorRegistration b (second);
    b.release();
    // The count goes from 2 to 1 and stays there; counting this call too would reach 0 with a
    // still open.
    b.release();
    EXPECT_FALSE (b.isRegistered());
    EXPECT_EQ (EditorRegistration::getNumOpenEditors(), 1);
    EXPECT_TRUE (imagesPresent());
    a.release();
    EXPECT_EQ (EditorRegistration::getNumOpenEditors(), 0);
}

TEST_F (EditorRegistrationTest, TwoEditorsSharingOneLookAndFeelKeepItAsDefault)
{
    EditorRegistration a (first);
    a.makeDesktopDefault();
    {
        EditorRegistration b (first);
    }
    // Closing b must not drop the default merely because its look and feel matches: a still uses
    // the same object.
    EXPECT_TRUE (isDefault (first));
    a.release();
    EXPECT_FALSE (isDefault (first));
}
} // namespace
