/*
 * Drives a two-row file chooser: one button picks a folder from the scanned libraries, the other a
 * file in it, and two arrows step through that folder. A rescan replaces the folder trees,
 * rebuilds the folder menu's items and then looks for the current file again. Display paths
 * (showCurrentFile, showSelection, showOutsideFile) only update what is shown, while user choices
 * go through selectAsset, which also reports the file to the owner. The position is held as
 * library index, folder path and asset index, and folder pointers are looked up afresh because a
 * rescan invalidates them. A rescan requested while a choice is being reported is put off until
 * the message loop runs again.
 */
#include "editor/AssetSelector.h"
#include "editor/menu/ExpandableMenuWindow.h"

#include "ui/UiTheme.h"

#include <algorithm>
#include <filesystem>

namespace
{
const char* const noFoldersText = "No folders found";
const char* const noAssetsText = "No assets found";
const char* const assetsInThisFolderText = "assets in this folder";

/** Every link resolved; empty when the file cannot be reached. */
juce::String resolvedPath (const juce::File& file)
{
    // The error_code overload reports a missing file or a broken link through `error` instead of
    // throwing.
    std::error_code error;
    const auto resolved = std::filesystem::canonical (file.getFullPathName().toStdString(), error);
    return error ? juce::String() : juce::String (resolved.string());
}

// Compares folder identities, so "/Lib/Amps" and "/lib/amps" count as one folder, just as they do
// in the scanned tree.
bool sameFolder (const juce::String& a, const juce::String& b)
{
    return AssetScanner::identityOf (a) == AssetScanner::identityOf (b);
}
} // namespace

AssetSelector::AssetSelector()
{
    for (auto* child : std::initializer_list<juce::Component*> { &folderButton, &assetButton, &previousButton,
                                                                  &nextButton })
        addAndMakeVisible (child);

    // The buttons belong to this object, so their callbacks can hold a plain `this`; menu actions,
    // which may run later, hold a SafePointer instead.
    folderButton.onClick = [this] { showFolderMenu(); };
    assetButton.onClick = [this] { onAssetButtonPressed(); };
    previousButton.onClick = [this] { step (-1); };
    nextButton.onClick = [this] { step (1); };
}

AssetSelector::~AssetSelector()
{
    // An open menu would outlive its button and stay on screen after the
    // editor closed.
    auto& modal = *juce::ModalComponentManager::getInstance();
    // Counts down, so a window leaving the modal list as it is hidden doesn't shift the ones still
    // to be looked at. Only menus attached to this selector's own two buttons are closed.
    for (int i = modal.getNumModalComponents(); --i >= 0;)
        if (auto* window = dynamic_cast<ExpandablePopupMenu::HelperClasses::MenuWindow*> (modal.getModalComponent (i)))
            if (window->getAttachedComponent() == &folderButton || window->getAttachedComponent() == &assetButton)
                window->hide (nullptr, true);
}

//==============================================================================
void AssetSelector::setLibrary (const std::vector<juce::File>& roots, const juce::String& wildcard,
                                const juce::String& currentPath)
{
    // A choice is being reported and the folder lists are still in use below
    // it: rescan once it has finished. Only the last such request counts.
    if (notifying > 0)
    {
        // Read before the request is stored: of several requests made during one callback, the
        // first posts the message and later ones merely replace the stored arguments.
        const bool alreadyPosted = pendingLibrary.has_value();
        pendingLibrary = PendingLibrary { roots, wildcard, currentPath };
        if (! alreadyPosted)
        {
            juce::MessageManager::callAsync ([safeThis = juce::Component::SafePointer<AssetSelector> (this)]
            {
                if (safeThis == nullptr || ! safeThis->pendingLibrary.has_value())
                    return;
                // Moved to a local first, because setLibrary resets pendingLibrary while still
                // using these arguments by reference. With the member empty, a call that has to be
                // put off again also posts a new message.
                auto pending = std::move (*safeThis->pendingLibrary);
                safeThis->pendingLibrary.reset();
                safeThis->setLibrary (pending.roots, pending.wildcard, pending.currentPath);
            });
        }
        return;
    }

    // A direct call replaces a request still waiting; the message already posted then finds
    // nothing pending and returns.
    pendingLibrary.reset();
    rescan (roots, wildcard, currentPath);
}

// Replaces the trees and everything derived from them. References and pointers to the old
// AssetFolder objects are invalid afterwards, which is why setLibrary holds this back while
// selectAsset is reporting. rememberedAssets is keyed by folder identity and survives.
void AssetSelector::rescan (const std::vector<juce::File>& roots, const juce::String& wildcard,
                            const juce::String& currentPath)
{
    // An empty path means "keep the current file", so a plain rescan doesn't lose what is loaded.
    if (currentPath.isNotEmpty())
        currentFile = currentPath;

    libraries = AssetScanner::scanLibraries (roots, wildcard);

    // The library index, the folder path and the menu item indices describe the old scan and must
    // be gone before showCurrentFile looks things up in the new one.
    currentLibrary = -1;
    currentFolderPath.clear();
    currentAsset = -1;
    expandedFolders.clear();
    folderMenuItems.clear();
    folderItemIndex.clear();
    folderAssetsItemIndex.clear();

    for (size_t i = 0; i < libraries.size(); ++i)
    {
        const auto& library = libraries[i];
        // A library without folders gets no section header, but it keeps its place in `libraries`,
        // so `i` stays valid as the index captured by the menu actions.
        if (library.folders.empty())
            continue;

        ExpandablePopupMenu::Item header (library.rootName);
        header.isSectionHeader = true;
        folderMenuItems.push_back (std::move (header));
        addFoldersToMenu (folderMenuItems, (int) i, library.folders, 0, {});
    }

    showCurrentFile();
}

// Shows currentFile in one of three ways: as a library asset, as a file outside the libraries, or
// as nothing loaded when the path is empty. It never calls onFileSelected.
void AssetSelector::showCurrentFile()
{
    showingOutside = false;
    if (! selectFile (currentFile))
    {
        if (currentFile.isNotEmpty())
            showOutsideFile (currentFile);
        else
            showNothingLoaded();
    }
    // Comes last because the mark depends on currentAsset, showingOutside and currentFile, which
    // the branches above settle.
    updateFailureMark();
}

// The mark appears only while the asset button names the failed file. After switching to a folder
// without assets, currentFile still holds the path but the button doesn't show it, so the mark
// goes off.
void AssetSelector::updateFailureMark()
{
    const bool namesTheFile = currentAsset >= 0 || showingOutside;
    assetButton.setShowsFailure (namesTheFile && failedFile.isNotEmpty() && failedFile == currentFile);
}

void AssetSelector::showOutsideFile (const juce::String& path)
{
    // What plays stays what is shown, also when it is no library file: under
    // its own folder's name, with nothing to step to.
    const juce::File file (path);
    // With no library selected, currentFolder() returns null, which makes step() do nothing.
    currentLibrary = -1;
    currentFolderPath.clear();
    currentAsset = -1;
    showingOutside = true;
    folderButton.setButtonText (file.getParentDirectory().getFileName());
    assetButton.setButtonText (file.getFileNameWithoutExtension());
    updateArrows (nullptr);
}

void AssetSelector::showNothingLoaded()
{
    // The folder being browsed stays, else the default one, so the asset menu
    // and the next arrow offer something to choose.
    const AssetFolder* folder = currentFolder();
    if (folder == nullptr)
    {
        // Takes the first folder with assets in library order and sets currentLibrary along with
        // it, since the display path below is built from that library's root.
        for (size_t i = 0; i < libraries.size() && folder == nullptr; ++i)
        {
            folder = firstFolderWithAssets (libraries[i].folders);
            if (folder != nullptr)
                currentLibrary = (int) i;
        }
    }
    if (folder == nullptr)
    {
        showNothingFound();
        return;
    }

    currentFolderPath = folder->path;
    folderButton.setButtonText (AssetScanner::getFolderDisplayPath (libraries[(size_t) currentLibrary].rootPath,
                                                                    folder->path));
    assetButton.setButtonText (nothingLoadedText);
    // Must be set before updateArrows: index -1 with a folder of assets turns "previous" off and
    // leaves "next" on.
    currentAsset = -1;
    updateArrows (folder);
}

void AssetSelector::setNothingLoadedText (const juce::String& text)
{
    nothingLoadedText = text;
    // The button is rewritten at once only if no file is current and a folder is being browsed;
    // otherwise the text waits for the next showNothingLoaded.
    if (currentFile.isEmpty() && currentAsset < 0 && currentFolder() != nullptr)
        assetButton.setButtonText (text);
}

// Appends the folders and, recursively, their sub-folders as a flat list in display order, with
// depth and parentId carrying the tree structure. It also records each item's position by folder
// identity, so `items` must be the list those positions are later used with.
void AssetSelector::addFoldersToMenu (std::vector<ExpandablePopupMenu::Item>& items, int libraryIndex,
                                      const std::vector<AssetFolder>& folders, int depth, const juce::String& parentId)
{
    std::vector<const AssetFolder*> sorted;
    for (const auto& folder : folders)
        sorted.push_back (&folder);
    // Top-level folders arrive in descending path order, so they are put in name order here.
    // Sorting pointers leaves the scanned tree untouched.
    std::stable_sort (sorted.begin(), sorted.end(), [] (const AssetFolder* a, const AssetFolder* b)
                      { return a->name.compareIgnoreCase (b->name) < 0; });

    for (const auto* folder : sorted)
    {
        // A chain of single sub-folders without assets is one item.
        const AssetFolder* end = folder;
        juce::StringArray names (folder->name);
        // If A holds only B, and B holds only C with files, the menu gets one item "A - B - C"
        // that stands for C. A folder with unusable files ends the chain too, so those files keep
        // a folder item through which they can be seen.
        while (end->assets.empty() && end->unusable.empty() && end->subFolders.size() == 1)
        {
            end = &end->subFolders.front();
            names.add (end->name);
        }

        // Copied for the action, which can run after a rescan has destroyed the folder;
        // selectFolder then looks the path up again.
        const auto path = end->path;
        auto action = [safeThis = juce::Component::SafePointer<AssetSelector> (this), libraryIndex, path]
        {
            if (safeThis != nullptr)
                safeThis->selectFolder (libraryIndex, path);
        };

        ExpandablePopupMenu::Item own (names.joinIntoString (" - "));
        own.depth = depth;
        own.id = path;
        own.parentId = parentId;
        own.hasChildren = ! end->subFolders.empty();
        own.action = action;
        // The size before push_back is the index the item is about to get.
        folderItemIndex[AssetScanner::identityOf (path)] = (int) items.size();
        items.push_back (std::move (own));

        // A folder with both sub-folders and files of its own gets an extra child item for those
        // files. It has no id, so it can't be a parent, and its action is the same as the
        // folder's.
        if (! end->subFolders.empty() && (! end->assets.empty() || ! end->unusable.empty()))
        {
            ExpandablePopupMenu::Item assetsItem (assetsInThisFolderText);
            assetsItem.depth = depth + 1;
            assetsItem.parentId = path;
            assetsItem.action = action;
            folderAssetsItemIndex[AssetScanner::identityOf (path)] = (int) items.size();
            items.push_back (std::move (assetsItem));
        }

        // A merged chain adds one level of depth however many folders it joins; its children hang
        // from the last folder's path.
        addFoldersToMenu (items, libraryIndex, end->subFolders, depth + 1, path);
    }
}

// Shows a file chosen elsewhere without reporting it back, and clears an earlier failure. Returns
// true only when the file was found as a library asset, so false for an empty path or an outside
// file.
bool AssetSelector::setCurrentFile (const juce::String& path)
{
    failedFile.clear();
    currentFile = path;
    showCurrentFile();
    return ! showingOutside && currentAsset >= 0;
}

// Makes the file current as well as failed, so the mark and the name on the button refer to the
// same path.
void AssetSelector::setFailedFile (const juce::String& path)
{
    failedFile = path;
    currentFile = path;
    showCurrentFile();
}

//==============================================================================
const AssetFolder* AssetSelector::findFolder (const std::vector<AssetFolder>& folders, const juce::String& path)
{
    // Depth first: a folder is tested before its sub-folders, and those before its next sibling.
    // The pointer returned points into the tree and lasts until the next rescan.
    for (const auto& folder : folders)
    {
        if (sameFolder (folder.path, path))
            return &folder;
        if (const auto* found = findFolder (folder.subFolders, path))
            return found;
    }
    return nullptr;
}

const AssetFolder* AssetSelector::firstFolderWithAssets (const std::vector<AssetFolder>& folders)
{
    for (const auto& folder : folders)
    {
        // Unusable files don't count, since the folder is meant to offer something to choose. A
        // parent with files of its own comes before its sub-folders.
        if (! folder.assets.empty())
            return &folder;
        if (const auto* found = firstFolderWithAssets (folder.subFolders))
            return found;
    }
    return nullptr;
}

// Searches the tree on each call instead of keeping a pointer that a rescan would leave dangling.
// Null when no library is selected or the folder has gone.
const AssetFolder* AssetSelector::currentFolder() const
{
    if (currentLibrary < 0 || (size_t) currentLibrary >= libraries.size())
        return nullptr;
    return findFolder (libraries[(size_t) currentLibrary].folders, currentFolderPath);
}

// Looks for the path as given in all libraries before resolving links, which costs disk access.
// The folder is matched ignoring case, but the file needs its exact full path; the first library
// that has it wins.
bool AssetSelector::selectFile (const juce::String& path)
{
    if (path.isEmpty())
        return false;

    const auto parentPath = juce::File (path).getParentDirectory().getFullPathName();
    for (size_t i = 0; i < libraries.size(); ++i)
    {
        const auto* folder = findFolder (libraries[i].folders, parentPath);
        if (folder == nullptr)
            continue;

        const auto& assets = folder->assets;
        const auto found = std::find_if (assets.begin(), assets.end(),
                                         [&path] (const AssetEntry& a) { return a.file.getFullPathName() == path; });
        if (found != assets.end())
        {
            showSelection ((int) i, *folder, (int) (found - assets.begin()));
            return true;
        }
    }

    return selectFileThroughLinks (path);
}

// Finds a file whose path is spelled differently from the scanned one, for example through a
// linked folder, by comparing fully resolved paths. On success currentFile becomes the library's
// own path for it.
bool AssetSelector::selectFileThroughLinks (const juce::String& path)
{
    const juce::File file (path);
    if (! file.existsAsFile())
        return false;

    const auto target = resolvedPath (file);
    if (target.isEmpty())
        return false;

    // Resolving is only worth it for files of the same name.
    const auto names = juce::StringArray (file.getFileName(), juce::File (target).getFileName());
    // A std::function, so the lambda can call itself for sub-folders. A folder's own assets are
    // tried before its sub-folders.
    std::function<bool (int, const std::vector<AssetFolder>&)> search = [&] (int library, const auto& folders)
    {
        for (const auto& folder : folders)
        {
            for (size_t j = 0; j < folder.assets.size(); ++j)
            {
                const auto& asset = folder.assets[j].file;
                if (names.contains (asset.getFileName()) && resolvedPath (asset) == target)
                {
                    showSelection (library, folder, (int) j);
                    return true;
                }
            }
            if (search (library, folder.subFolders))
                return true;
        }
        return false;
    };

    for (size_t i = 0; i < libraries.size(); ++i)
        if (search ((int) i, libraries[i].folders))
            return true;
    return false;
}

// Takes over a found asset as the current one without telling the owner. `folder` must belong to
// the library at libraryIndex, and assetIndex must be within its assets, as neither is checked.
void AssetSelector::showSelection (int libraryIndex, const AssetFolder& folder, int assetIndex)
{
    const auto& asset = folder.assets[(size_t) assetIndex];
    showingOutside = false;
    currentLibrary = libraryIndex;
    currentFolderPath = folder.path;
    folderButton.setButtonText (AssetScanner::getFolderDisplayPath (libraries[(size_t) libraryIndex].rootPath,
                                                                    folder.path));
    assetButton.setButtonText (asset.name);
    // Lets selectFolder return to this asset when the folder is picked again.
    rememberedAssets[AssetScanner::identityOf (folder.path)] = asset.name;
    currentAsset = assetIndex;
    currentFile = asset.file.getFullPathName();
    updateArrows (&folder);
}

// Choosing a folder also chooses an asset in it, the one last used there or else the first, and so
// reports a file through selectAsset. A folder without assets reports nothing and leaves
// currentFile as it was.
void AssetSelector::selectFolder (int libraryIndex, const juce::String& folderPath)
{
    // Index and path were captured when the menu items were built, and a rescan may since have
    // removed the library or the folder.
    if (libraryIndex < 0 || (size_t) libraryIndex >= libraries.size())
        return;
    const auto& library = libraries[(size_t) libraryIndex];
    const auto* folder = findFolder (library.folders, folderPath);
    if (folder == nullptr)
        return;

    currentLibrary = libraryIndex;
    currentFolderPath = folder->path;
    showingOutside = false;
    folderButton.setButtonText (AssetScanner::getFolderDisplayPath (library.rootPath, folder->path));

    if (folder->assets.empty())
    {
        assetButton.setButtonText (noAssetsText);
        currentAsset = -1;
        updateArrows (nullptr);
        updateFailureMark();
        return;
    }

    int index = 0;
    const auto remembered = rememberedAssets.find (AssetScanner::identityOf (folder->path));
    if (remembered != rememberedAssets.end())
    {
        const auto& assets = folder->assets;
        const auto found = std::find_if (assets.begin(), assets.end(), [&remembered] (const AssetEntry& a)
                                         { return a.name == remembered->second; });
        // A remembered asset that is no longer in the folder falls back to the first; index 0
        // exists because empty folders returned above.
        index = found != assets.end() ? (int) (found - assets.begin()) : 0;
    }
    selectAsset (*folder, index);
}

// The path for user choices: updates the display and state, then calls the owner. Unlike
// showSelection it leaves currentLibrary and currentFolderPath alone, so `folder` has to be the
// current one already.
void AssetSelector::selectAsset (const AssetFolder& folder, int index)
{
    if (index < 0 || (size_t) index >= folder.assets.size())
        return;

    const auto& asset = folder.assets[(size_t) index];
    showingOutside = false;
    assetButton.setButtonText (asset.name);
    rememberedAssets[AssetScanner::identityOf (folder.path)] = asset.name;
    currentAsset = index;
    currentFile = asset.file.getFullPathName();
    // Cleared before the callback, so that a setFailedFile call made from inside it isn't wiped
    // out afterwards.
    failedFile.clear();
    updateFailureMark();

    if (onFileSelected)
    {
        // The owner may rescan this selector or even delete it from here.
        const juce::Component::SafePointer<AssetSelector> safeThis (this);
        // File and callback are copied because deleting the selector during the call would destroy
        // both originals while they are in use.
        const auto chosen = asset.file;
        const auto callback = onFileSelected;
        // While this is above zero, setLibrary postpones its rescan, which keeps `folder` valid
        // for updateArrows below. A counter rather than a flag, so nested choices are handled too.
        ++notifying;
        callback (chosen);
        // After deletion no member may be touched, not even the counter.
        if (safeThis == nullptr)
            return;
        --notifying;
    }

    updateArrows (&folder);
}

// Moves within the current folder and stops at its ends without wrapping. "Previous" does nothing
// while no asset is selected.
void AssetSelector::step (int delta)
{
    const auto* folder = currentFolder();
    if (folder == nullptr || (currentAsset < 0 && delta < 0))
        return;

    // With nothing loaded, "next" takes the folder's first asset.
    const auto target = currentAsset < 0 ? 0 : currentAsset + delta;
    if (target >= 0 && (size_t) target < folder->assets.size())
        selectAsset (*folder, target);
}

void AssetSelector::showNothingFound()
{
    folderButton.setButtonText (noFoldersText);
    assetButton.setButtonText (noAssetsText);
    currentAsset = -1;
    updateArrows (nullptr);
}

// Reads currentAsset, so callers set that first. With 3 assets, index 0 enables only "next", 1
// enables both and 2 only "previous". Index -1 enables "next" if the folder has assets; a null
// folder counts as 0, and -1 < -1 turns it off.
void AssetSelector::updateArrows (const AssetFolder* folder)
{
    const auto count = folder != nullptr ? (int) folder->assets.size() : 0;
    previousButton.setEnabled (currentAsset > 0);
    nextButton.setEnabled (currentAsset < count - 1);
}

//==============================================================================
juce::PopupMenu::Options AssetSelector::menuOptions (juce::Component& target)
{
    // The deletion check turns a choice made after this selector is gone into
    // no choice; the actions hold safe pointers as well.
    return juce::PopupMenu::Options()
        .withTargetComponent (&target)
        .withMinimumWidth (OrbekUI::UiTheme::get().presetButtonWidth)
        .withMaximumNumColumns (1)
        .withDeletionCheck (*this);
}

ExpandablePopupMenu AssetSelector::createFolderMenu()
{
    // A copy, so the tick and highlight set below don't stay in the stored items for the next
    // menu.
    auto items = folderMenuItems;

    int current = -1;
    const auto key = AssetScanner::identityOf (currentFolderPath);
    // Where a folder has its own "assets in this folder" item, that one is ticked rather than the
    // folder item above it.
    if (const auto found = folderAssetsItemIndex.find (key); found != folderAssetsItemIndex.end())
        current = found->second;
    else if (const auto own = folderItemIndex.find (key); own != folderItemIndex.end())
        current = own->second;

    // Also a copy: the parents opened below make the current item visible in this menu without
    // being written to expandedFolders here.
    auto expanded = expandedFolders;
    if (current >= 0 && (size_t) current < items.size())
    {
        items[(size_t) current].isTicked = true;
        items[(size_t) current].highlighted = true;

        // Maps item ids to parent ids so the walk can climb from the current item. With A above B
        // and B current, A is opened; if B's files have an item of their own, B is opened as well.
        // An empty parentId marks the top level and ends the walk.
        std::map<juce::String, juce::String> parentOf;
        for (const auto& item : items)
            if (item.id.isNotEmpty())
                parentOf[item.id] = item.parentId;

        // Bounded by the item count: a malformed chain can never loop.
        auto id = items[(size_t) current].parentId;
        for (size_t guard = 0; id.isNotEmpty() && guard <= items.size(); ++guard)
        {
            expanded.insert (id);
            const auto next = parentOf.find (id);
            if (next == parentOf.end())
                break;
            id = next->second;
        }
    }

    ExpandablePopupMenu menu;
    menu.setItems (items);
    menu.setExpandedItems (std::move (expanded));
    // Keeps what the user opened or closed for the next menu; a rescan clears it.
    menu.onExpandedItemsChanged = [safeThis = juce::Component::SafePointer<AssetSelector> (this)] (const auto& set)
    {
        if (safeThis != nullptr)
            safeThis->expandedFolders = set;
    };
    menu.setLookAndFeel (&getLookAndFeel());
    menu.setScale (menuScale);
    return menu;
}

// Built from the current state for each opening. Without an outside file or a current folder, the
// menu has no items.
ExpandablePopupMenu AssetSelector::createAssetMenu()
{
    ExpandablePopupMenu menu;

    if (showingOutside)
    {
        // The file playing from outside the library, as the one choice there is.
        ExpandablePopupMenu::Item item (juce::File (currentFile).getFileNameWithoutExtension());
        // Ticked but given no action, because this file is already the current one.
        item.isTicked = true;
        item.highlighted = true;
        menu.addItem (std::move (item));
    }
    else if (const auto* folder = currentFolder())
    {
        for (size_t i = 0; i < folder->assets.size(); ++i)
        {
            const auto& asset = folder->assets[i];
            ExpandablePopupMenu::Item item (asset.name);
            // Found again when chosen: the library may have been scanned anew
            // while the menu was open.
            item.action = [safeThis = juce::Component::SafePointer<AssetSelector> (this), folderPath = folder->path,
                           file = asset.file]
            {
                // A choice made after another folder became current is dropped, since its file no
                // longer belongs to what is shown.
                if (safeThis == nullptr || ! sameFolder (safeThis->currentFolderPath, folderPath))
                    return;
                const auto* now = safeThis->currentFolder();
                if (now == nullptr)
                    return;
                const auto& assets = now->assets;
                // Searches by file instead of using the old index, which a rescan may have
                // shifted.
                const auto found = std::find_if (assets.begin(), assets.end(),
                                                 [&file] (const AssetEntry& a) { return a.file == file; });
                if (found != assets.end())
                    safeThis->selectAsset (*now, (int) (found - assets.begin()));
            };
            if ((int) i == currentAsset)
            {
                item.isTicked = true;
                item.highlighted = true;
            }
            menu.addItem (std::move (item));
        }

        // Files that can't be chosen are named, greyed, with the reason.
        for (const auto& asset : folder->unusable)
        {
            ExpandablePopupMenu::Item item (asset.name + " (" + asset.unusableReason + ")");
            item.isEnabled = false;
            menu.addItem (std::move (item));
        }
    }

    menu.setLookAndFeel (&getLookAndFeel());
    menu.setScale (menuScale);
    return menu;
}

void AssetSelector::showFolderMenu()
{
    createFolderMenu().showMenuAsync (menuOptions (folderButton));
}

void AssetSelector::onAssetButtonPressed()
{
    createAssetMenu().showMenuAsync (menuOptions (assetButton));
}

//==============================================================================
void AssetSelector::setRowHeight (int newRowHeight)
{
    rowHeight = newRowHeight;
    // Two rows and the 4-pixel gap between them: a row height of 24 gives 52. The width is left to
    // the parent.
    setSize (getWidth(), 2 * rowHeight + 4);
}

void AssetSelector::setMenuScale (float newScale)
{
    // Read when a menu is created, so a menu already open keeps its scale.
    menuScale = newScale;
}

void AssetSelector::resized()
{
    const auto w = getWidth();
    const auto h = rowHeight;
    folderButton.setBounds (0, 0, w, h);
    // The asset button gets what the two square arrows and two 4-pixel gaps leave. With w = 200
    // and h = 24 it is 144 wide, "previous" spans 148 to 172 and "next" 176 to 200. The max keeps
    // the width from going negative in a narrow parent.
    assetButton.setBounds (0, h + 4, std::max (0, w - 2 * h - 8), h);
    previousButton.setBounds (w - 2 * h - 4, h + 4, h, h);
    nextButton.setBounds (w - h, h + 4, h, h);
}
