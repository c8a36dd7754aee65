#pragma once

#include "platform/NamedProcessLock.h"
#include "processor/state/FactoryPresetData.h"
#include "processor/state/PresetEntry.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <vector>

/**
    The processor's presets: the default entry, the factory presets and the
    user presets, one ".preset" JSON file each in the "Presets" folder. Knows
    the current preset and whether the parameters changed since it was loaded,
    holds the A/B comparison slots and tells its client about every change.

    Preset files are replaced whole (written beside and renamed into place), so
    a failed write never damages a stored preset. Each user preset acts on the
    file it was read from or last written to.

    Message thread, except what a host's thread may do while it restores a
    state or chooses a program: setModified, restoreCurrentPreset and
    selectPreset. The current id and the modified flag may be read on any
    thread; the change callback runs on the thread that made the change.
*/
class PresetsLibrary : private juce::ValueTree::Listener
{
public:
    static constexpr int firstUserId = 100;

    PresetsLibrary();

    /** Captures the default entry from the tree's current state, scans the
        user presets and starts listening to the tree. */
    void init (juce::AudioProcessorValueTreeState* tree, OrbekPlatform::NamedProcessLock* processLock);

    void addFactoryPresets (const std::vector<FactoryPresetData>& presets);

    void setExtraDataCallbacks (std::function<juce::StringArray()> getExtra,
                                std::function<void (const juce::StringArray&)> applyExtra);
    /** Runs on the thread of each change; a client that shows it posts to the
        message thread itself. Setting a new one waits for a running call. */
    void setChangeCallback (std::function<void()> callback);

    const std::vector<PresetEntry>& getFactoryPresetList() const noexcept { return factoryPresets; }
    const std::vector<PresetEntry>& getUserPresetList() const noexcept { return userPresets; }

    /** The current entry, or the default entry when the current id names none. */
    const PresetEntry& getCurrentPreset() const;
    int getCurrentId() const noexcept { return currentId; }
    bool isUserPreset() const noexcept { return currentId >= firstUserId; }
    bool isModified() const noexcept { return modified; }

    /** Makes the preset current (the default entry when the id names none);
        with `load`, its state and extras replace the current ones. */
    void selectPreset (int id, bool load);

    /** Makes an existing preset current without loading it, as a restored
        plug-in state does, and notifies. */
    void restoreCurrentPreset (int id);

    /** Adds a user preset and writes its file; returns its id. A name that is
        empty once made legal for a file name is refused: -1, nothing written
        or changed. The new preset is not made current. When its file could
        not be written the preset is still added (it lasts until the program
        closes) and getLastWriteError() says so. */
    int addUserPreset (const juce::String& name, const juce::ValueTree& state, const juce::StringArray& extras);

    /** Stores new content in the current user preset and writes its file.
        False when the file could not be written (the new content stays in
        memory; getLastWriteError() says what failed). True when there is no
        current user preset (nothing to write). */
    bool saveUserPreset (const juce::ValueTree& state, const juce::StringArray& extras);

    /** Why the last preset file write failed, for a "Warning" message box;
        empty after a write that succeeded. */
    const juce::String& getLastWriteError() const noexcept { return lastWriteError; }

    /** Deletes the current user preset and its file; false (and nothing
        changed) when there is none or its file can't be removed. */
    bool deleteUserPreset();

    void setModified (bool isNowModified);

    void switchAbSlot (int slot);
    void copyAbSlot();
    int getCurrentAbSlot() const noexcept { return currentSlot; }
    const AbSlot& getAbSlot (int slot) const { return slots[slot == 0 ? 0 : 1]; }

    /** The file a user preset of this name is written to. */
    static juce::File getPresetFile (const juce::String& name);

private:
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override;

    void scanUserPresets();
    void sanitise (PresetEntry& entry) const;
    bool writePresetFile (PresetEntry& entry);
    const PresetEntry* findEntry (int id) const;
    PresetEntry* findUserEntry (int id);
    juce::StringArray currentExtras() const;
    void notifyChange();

    juce::AudioProcessorValueTreeState* parameterTree = nullptr;
    std::function<void()> changeCallback;
    juce::CriticalSection changeCallbackLock;
    std::function<juce::StringArray()> getExtraCallback;
    std::function<void (const juce::StringArray&)> applyExtraCallback;
    std::vector<PresetEntry> factoryPresets;
    std::vector<PresetEntry> userPresets;
    PresetEntry defaultEntry;
    AbSlot slots[2];
    int currentSlot = 0;
    std::atomic<int> currentId { 0 };
    std::atomic<bool> modified { false };
    OrbekPlatform::NamedProcessLock* lock = nullptr;
    juce::String lastWriteError;

    JUCE_DECLARE_NON_COPYABLE (PresetsLibrary)
};
