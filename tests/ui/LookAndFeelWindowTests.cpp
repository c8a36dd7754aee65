/*
 * Checks the text editor outline with real keyboard focus, which needs a window on the screen. The
 * fixture shows an editor in a desktop window, asks for the focus and pumps messages until it
 * arrives, while the outline itself is drawn into an image and sampled.
 */
#include "tests/support/MessagePump.h"
#include "ui/MainLookAndFeel.h"
#include "ui/UiTheme.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
using OrbekUI::MainLookAndFeel;
using OrbekUI::UiTheme;

/** Colours that differ only by the rounding of a half-covered pixel. */
bool near (juce::Colour a, juce::Colour b)
{
    // Alpha is left out because outlineColour() makes its sample opaque.
    return std::abs (a.getRed() - b.getRed()) <= 10 && std::abs (a.getGreen() - b.getGreen()) <= 10
        && std::abs (a.getBlue() - b.getBlue()) <= 10;
}

/** A text editor in a window on the screen, where it can hold the keyboard focus. */
class FocusedTextEditorTest : public ::testing::Test
{
protected:
    FocusedTextEditorTest()
    {
        window.setLookAndFeel (&lookAndFeel);
        window.setBounds (100, 100, 200, 60);
        window.addAndMakeVisible (editor);
        window.addAndMakeVisible (other);
        editor.setBounds (10, 10, 100, 30);
        other.setBounds (120, 10, 60, 30);
        window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        window.setVisible (true);
    }

    ~FocusedTextEditorTest() override
    {
        // Runs while the child components still exist: members are destroyed after this body, the
        // look-and-feel last.
        window.removeFromDesktop();
        window.setLookAndFeel (nullptr);
    }

    juce::Colour outlineColour()
    {
        juce::Image image (juce::Image::ARGB, 100, 30, true);
        juce::Graphics g (image);
        lookAndFeel.drawTextEditorOutline (g, 100, 30, editor);
        return image.getPixelAt (50, 1).withAlpha (1.0f);
    }

    bool focusEditor()
    {
        editor.grabKeyboardFocus();
        // The window system grants focus asynchronously, so messages must be pumped until it
        // arrives or two seconds pass.
        return vandrel::test::pumpMessagesUntil ([this] { return editor.hasKeyboardFocus (true); },
                                                 std::chrono::milliseconds (2000));
    }

    MainLookAndFeel lookAndFeel;
    const UiTheme& theme = UiTheme::get();
    juce::Component window;
    juce::TextEditor editor;
    juce::TextButton other { "Other" };
};

TEST_F (FocusedTextEditorTest, OutlineShowsTheFocusUnlessReadOnly)
{
    EXPECT_TRUE (near (outlineColour(), theme.textEditorOutlineColour)) << "without focus";
    if (! focusEditor())
        GTEST_SKIP() << "the X server gave no window the keyboard focus";

    EXPECT_TRUE (near (outlineColour(), theme.textEditorFocusedOutlineColour));
    // The editor keeps its focus here, so read-only alone must bring back the plain outline.
    editor.setReadOnly (true);
    EXPECT_TRUE (near (outlineColour(), theme.textEditorOutlineColour)) << "read-only";
}
} // namespace
