#pragma once

#include "editor/AssetScanner.h"
#include "editor/AssetSelectorButton.h"
#include "editor/menu/ExpandablePopupMenu.h"

#include <map>
#include <optional>
#include <set>

/**
    The browser through which the user picks a model or an impulse response:
    a folder row that opens a tree menu of every folder of every library root,
    and an asset row that opens a flat menu of the current folder's assets,
    with arrows that step through them.

    It owns the scan result and the whole selection: current folder and asset,
    the asset last chosen in every folder, and the folders left open in the
    tree menu. It reports a choice only through onFileSelected, and only for
    the user's own choices: it never chooses by itself, so showing it never
    changes what plays. Its owner tells it what is current through
    setCurrentFile, which never reports back. A current file outside every
    library folder is shown under its own folder's name; with no current file
    the asset row says that nothing is loaded.

    Folders are found by their identity (the lower-cased path), the rule the
    scan merges them by. A current file reached through a folder link is
    recognised as the library file it resolves to.

    Message thread only: the scan runs synchronously inside setLibrary.
*/
class AssetSelector : public juce::Component
{
public:
    /** A square button with a left- or right-pointing triangle. */
    class NavArrowButton : public juce::Button
    {
    public:
        /** 0: previous, pointing left; 1: next, pointing right. Starts disabled. */
        explicit NavArrowButton (int direction);

        /** The tip, then the two base corners, for a button of this size. */
        static std::array<juce::Point<float>, 3> triangle (int width, int height, int direction);

        void paintButton (juce::Graphics& g, bool highlighted, bool pressed) override;

        const int direction;
    };

    AssetSelector();
    ~AssetSelector() override;

    /** Runs when the user chooses an asset (menus, arrows). It may call
        setLibrary on this selector: the rescan then runs once the choice has
        finished. */
    std::function<void (const juce::File&)> onFileSelected;

    /** Rescans the roots and shows the current file; never notifies. An empty
        current path keeps the previous current file. */
    void setLibrary (const std::vector<juce::File>& roots, const juce::String& wildcard,
                     const juce::String& currentPath);

    /** Shows the file (empty: nothing loaded); never notifies. True when the
        library holds it, false when it is shown from outside the library or
        there is none. */
    bool setCurrentFile (const juce::String& path);

    /** Shows the file the user picked that could not be loaded, in the
        warning colour, and browses from it (its folder, the arrows, the asset
        menu); never notifies. The mark stays through rescans until another
        file is shown or picked. */
    void setFailedFile (const juce::String& path);
    /** True while the asset row names a file that could not be loaded. */
    bool isShowingFailedFile() const noexcept { return assetButton.showsFailure(); }

    /** What the asset row says while no file is current ("No model loaded"). */
    void setNothingLoadedText (const juce::String& text);
    /** True while the current file lies outside every library folder. */
    bool isShowingOutsideFile() const noexcept { return showingOutside; }

    /** Height of each of the two rows; the selector becomes 2 x rowHeight + 4 high. */
    void setRowHeight (int newRowHeight);
    void setMenuScale (float newScale);

    void resized() override;

    //==============================================================================
    AssetSelectorButton& getFolderButton() noexcept { return folderButton; }
    AssetSelectorButton& getAssetButton() noexcept { return assetButton; }
    NavArrowButton& getPreviousButton() noexcept { return previousButton; }
    NavArrowButton& getNextButton() noexcept { return nextButton; }

    const std::vector<AssetLibrary>& getLibraries() const noexcept { return libraries; }
    int getCurrentLibrary() const noexcept { return currentLibrary; }
    const juce::String& getCurrentFolderPath() const noexcept { return currentFolderPath; }
    int getCurrentAsset() const noexcept { return currentAsset; }
    const juce::String& getCurrentFile() const noexcept { return currentFile; }
    const std::set<juce::String>& getExpandedFolders() const noexcept { return expandedFolders; }

    /** The folder menu's items as setLibrary built them. */
    const std::vector<ExpandablePopupMenu::Item>& getFolderMenuItems() const noexcept { return folderMenuItems; }
    /** The menus as the two buttons would open them now (the current item
        ticked, the current folder's ancestors expanded). */
    ExpandablePopupMenu createFolderMenu();
    ExpandablePopupMenu createAssetMenu();

private:
    struct PendingLibrary
    {
        std::vector<juce::File> roots;
        juce::String wildcard;
        juce::String currentPath;
    };

    void rescan (const std::vector<juce::File>& roots, const juce::String& wildcard, const juce::String& currentPath);
    void addFoldersToMenu (std::vector<ExpandablePopupMenu::Item>& items, int libraryIndex,
                           const std::vector<AssetFolder>& folders, int depth, const juce::String& parentId);
    bool selectFile (const juce::String& path);
    bool selectFileThroughLinks (const juce::String& path);
    void showSelection (int libraryIndex, const AssetFolder& folder, int assetIndex);
    void selectFolder (int libraryIndex, const juce::String& folderPath);
    void selectAsset (const AssetFolder& folder, int index);
    void step (int delta);
    const AssetFolder* currentFolder() const;
    static const AssetFolder* findFolder (const std::vector<AssetFolder>& folders, const juce::String& path);
    static const AssetFolder* firstFolderWithAssets (const std::vector<AssetFolder>& folders);
    void showNothingFound();
    void showOutsideFile (const juce::String& path);
    void showNothingLoaded();
    void showCurrentFile();
    void updateArrows (const AssetFolder* folder);
    void updateFailureMark();
    juce::PopupMenu::Options menuOptions (juce::Component& target);
    void showFolderMenu();
    void onAssetButtonPressed();

    int rowHeight = 30;
    float menuScale = 1.0f;
    std::vector<AssetLibrary> libraries;
    int currentLibrary = -1;
    std::vector<ExpandablePopupMenu::Item> folderMenuItems;
    juce::String currentFolderPath;
    std::map<juce::String, int> folderItemIndex;        // by folder identity
    std::map<juce::String, int> folderAssetsItemIndex;  // by folder identity
    int currentAsset = -1;
    juce::String currentFile;
    juce::String failedFile;
    juce::String nothingLoadedText { "Nothing loaded" };
    bool showingOutside = false;
    std::map<juce::String, juce::String> rememberedAssets; // folder identity to asset name; never cleared
    std::set<juce::String> expandedFolders;
    AssetSelectorButton folderButton;
    AssetSelectorButton assetButton;
    NavArrowButton previousButton { 0 };
    NavArrowButton nextButton { 1 };

    /** Set while onFileSelected runs: a setLibrary then waits until it is done. */
    int notifying = 0;
    std::optional<PendingLibrary> pendingLibrary;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AssetSelector)
};
