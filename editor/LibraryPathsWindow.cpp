/*
 * Builds and lays out a window with two folder lists and an "Ok" button. The constructor fills the
 * lists, connects them to the owner's callbacks and sets the size last, which runs resized() once
 * the children are in place. Closing only calls the owner back.
 */
#include "editor/LibraryPathsWindow.h"

namespace
{
constexpr int outerInset = 16;
constexpr int buttonBottomGap = 12;
constexpr int topGap = 12;
constexpr int listGap = 32;
} // namespace

// The base is built before the members, so it receives closeCallback before the move into onClose
// empties it.
LibraryPathsWindow::LibraryPathsWindow (const std::vector<juce::File>& namFolders,
                                        const std::vector<juce::File>& irFolders,
                                        PathsCallback onNamFoldersChanged, PathsCallback onIrFoldersChanged,
                                        std::function<void()> closeCallback)
    : OrbekUI::PopupWindow ("Library Folders", closeCallback, true, true),
      onClose (std::move (closeCallback))
{
    okButton.setButtonText ("Ok");
    okButton.setWantsKeyboardFocus (true);
    okButton.setMouseClickGrabsKeyboardFocus (false);
    okButton.addShortcut (juce::KeyPress (juce::KeyPress::returnKey));
    okButton.onClick = [this] {
        if (onClose)
            onClose();
    };

    setResizable (true);
    setAlwaysOnTop (true);

    addToContent (&okButton);
    // The lists are filled before their callbacks are attached, so this first filling can't reach
    // the owner as a change.
    namEditor.setPaths (namFolders);
    irEditor.setPaths (irFolders);
    namEditor.onPathsChanged = std::move (onNamFoldersChanged);
    irEditor.onPathsChanged = std::move (onIrFoldersChanged);
    addToContent (&namEditor);
    addToContent (&irEditor);

    setSize (460, 420);
    setResizeLimits (360, 360, 1000, 800);
}

void LibraryPathsWindow::resized()
{
    OrbekUI::PopupWindow::resized();

    auto& lookAndFeel = getLookAndFeel();
    const int buttonHeight = lookAndFeel.getAlertWindowButtonHeight();
    const int buttonWidth = lookAndFeel.getTextButtonWidthToFitText (okButton, buttonHeight);
    const auto content = getContentBounds();
    okButton.setBounds (content.getWidth() - buttonWidth - outerInset,
                        content.getHeight() - buttonHeight - buttonBottomGap, buttonWidth, buttonHeight);

    auto area = content.reduced (outerInset);
    area.setSize (juce::jmax (0, area.getWidth()), juce::jmax (0, area.getHeight()));
    area.removeFromBottom (buttonHeight + buttonBottomGap);
    area.removeFromTop (topGap);

    // The lists share what the gap leaves: a height of 300 gives 134, a gap of 32 and 134. At a
    // height of 20 the half would be -6, so the first list gets 0 and the gap shrinks to 20.
    namEditor.setBounds (area.removeFromTop (juce::jlimit (0, area.getHeight(), (area.getHeight() - listGap) / 2)));
    area.removeFromTop (juce::jmin (listGap, area.getHeight()));
    irEditor.setBounds (area);
}

void LibraryPathsWindow::userTriedToCloseWindow()
{
    if (onClose)
        onClose();
}
