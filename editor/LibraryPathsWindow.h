#pragma once

#include "editor/PathListEditor.h"
#include "ui/PopupWindow.h"

#include <functional>
#include <vector>

/**
    The "Library Folders" window: the model and impulse-response library
    folders in two lists. Every change goes out through that list's callback
    at once; the window stores nothing and never closes itself: "Ok", the
    close box and the window's close request all run `onClose`, and the owner
    deletes the window (later, not inside that callback). Message thread only.
*/
class LibraryPathsWindow : public OrbekUI::PopupWindow
{
public:
    using PathsCallback = std::function<void (const std::vector<juce::File>&)>;

    LibraryPathsWindow (const std::vector<juce::File>& namFolders, const std::vector<juce::File>& irFolders,
                        PathsCallback onNamFoldersChanged, PathsCallback onIrFoldersChanged,
                        std::function<void()> onClose);

    void resized() override;
    void userTriedToCloseWindow() override;
    float getDesktopScaleFactor() const override { return scale; }

    PathListEditor& getNamEditor() noexcept { return namEditor; }
    PathListEditor& getIrEditor() noexcept { return irEditor; }
    juce::TextButton& getOkButton() noexcept { return okButton; }

private:
    float scale = 1.0f;
    PathListEditor namEditor { "NAM Model Folders" };
    PathListEditor irEditor { "IR Folders" };
    juce::TextButton okButton;
    std::function<void()> onClose;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LibraryPathsWindow)
};
