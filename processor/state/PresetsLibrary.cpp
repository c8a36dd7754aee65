/*
 * Holds the default entry, the factory presets and the user presets, copies their states to and
 * from the live parameter tree, and stores user presets as files. init supplies the tree and the
 * process lock, and has to run before presets are loaded or scanned. Entries are looked up by id:
 * currentId names the selected one, and modified records that the tree has changed. The change
 * callback runs through notifyChange under its own lock. The A and B slots hold whole states apart
 * from the preset lists.
 */
#include "processor/state/PresetsLibrary.h"

#include "platform/AtomicFileWriter.h"
#include "processor/settings/DataFolders.h"
#include "processor/state/OutsideDataReader.h"
#include "processor/state/StateIds.h"

#include <algorithm>

namespace
{
juce::String legalPresetName (const juce::String& name)
{
    return juce::File::createLegalFileName (name).trim();
}

// Windows lists a folder by name ignoring case; keep that order everywhere so
// preset ids stay the same from run to run.
bool listedBefore (const juce::File& a, const juce::File& b)
{
    const auto byCase = a.getFileName().compareIgnoreCase (b.getFileName());
    // The case-sensitive comparison settles ties such as "Lead" and "lead", which can lie side by
    // side on some file systems; std::sort alone would leave their order open.
    return byCase != 0 ? byCase < 0 : a.getFileName().compare (b.getFileName()) < 0;
}
} // namespace

PresetsLibrary::PresetsLibrary()
{
    defaultEntry.id = 0;
    defaultEntry.name = "default";
}

void PresetsLibrary::init (juce::AudioProcessorValueTreeState* tree, OrbekPlatform::NamedProcessLock* processLock)
{
    parameterTree = tree;
    lock = processLock;
    defaultEntry.state = parameterTree->copyState();
    factoryPresets.push_back (defaultEntry);
    // Needs the tree and the lock set above: without a tree, sanitise would return early and leave
    // unknown parameters in the entries.
    scanUserPresets();
    parameterTree->state.addListener (this);
}

void PresetsLibrary::addFactoryPresets (const std::vector<FactoryPresetData>& presets)
{
    for (size_t i = 0; i < presets.size(); ++i)
    {
        PresetEntry entry;
        // Ids restart at 1 on each call, so a second call would repeat them and findEntry would
        // keep returning the earlier entry.
        entry.id = static_cast<int> (i) + 1;
        entry.name = juce::String::fromUTF8 (presets[i].name);
        entry.state = juce::ValueTree::readFromData (presets[i].data, static_cast<size_t> (presets[i].size));
        factoryPresets.push_back (entry);
    }
}

void PresetsLibrary::setExtraDataCallbacks (std::function<juce::StringArray()> getExtra,
                                            std::function<void (const juce::StringArray&)> applyExtra)
{
    getExtraCallback = std::move (getExtra);
    applyExtraCallback = std::move (applyExtra);
}

void PresetsLibrary::setChangeCallback (std::function<void()> callback)
{
    const juce::ScopedLock sl (changeCallbackLock);
    changeCallback = std::move (callback);
}

// The pointer leads into one of the vectors, so adding or erasing presets can leave it dangling.
// Use it before the lists change.
const PresetEntry* PresetsLibrary::findEntry (int id) const
{
    for (const auto* list : { &factoryPresets, &userPresets })
        for (const auto& entry : *list)
            if (entry.id == id)
                return &entry;
    return nullptr;
}

PresetEntry* PresetsLibrary::findUserEntry (int id)
{
    for (auto& entry : userPresets)
        if (entry.id == id)
            return &entry;
    return nullptr;
}

const PresetEntry& PresetsLibrary::getCurrentPreset() const
{
    const auto* entry = findEntry (currentId);
    return entry != nullptr ? *entry : defaultEntry;
}

juce::File PresetsLibrary::getPresetFile (const juce::String& name)
{
    return OrbekSystem::getPresetsFolder().getChildFile (juce::File::createLegalFileName (name) + ".preset");
}

void PresetsLibrary::scanUserPresets()
{
    // Preset files are replaced whole, so reading them without the lock (when
    // it can't be taken) still never sees half a file.
    OrbekPlatform::NamedProcessLock::ScopedLock scoped (lock);

    // Every preset write holds the lock: a temporary file of one left now is
    // from a write that was cut short.
    if (scoped.isLocked())
        OrbekPlatform::removeStaleTemporaryFiles (OrbekSystem::getPresetsFolder(), "*.preset");

    auto files = OrbekSystem::getPresetsFolder().findChildFiles (juce::File::findFiles, false, "*.preset");
    std::sort (files.begin(), files.end(), listedBefore);

    int nextId = firstUserId + static_cast<int> (userPresets.size()) + 1;
    for (const auto& file : files)
    {
        juce::MemoryBlock content;
        // Files that can't be read or parsed are passed over before an id is taken, so they leave
        // no gap in the numbering.
        if (! OrbekSystem::OutsideDataReader::loadTextFile (file, content))
            continue;

        const auto json = OrbekSystem::OutsideDataReader::parseJson (content.getData(), content.getSize());
        if (json.isVoid())
            continue;

        PresetEntry entry;
        entry.id = nextId++;
        // Only a fallback: readJson replaces it when the file holds a preset name.
        entry.name = file.getFileNameWithoutExtension();
        entry.file = file;
        entry.readJson (json);
        sanitise (entry);
        userPresets.push_back (std::move (entry));
    }
}

void PresetsLibrary::sanitise (PresetEntry& entry) const
{
    if (parameterTree == nullptr)
        return;

    // The index moves on only when the child stays. Removing child 2 shifts child 3 into its
    // place, and a plain count would miss it.
    for (int i = 0; i < entry.state.getNumChildren();)
    {
        auto child = entry.state.getChild (i);
        if (child.hasType (StateIds::PARAM) && child.hasProperty (StateIds::id) && child.hasProperty (StateIds::value))
        {
            auto* parameter = parameterTree->getParameter (child.getProperty (StateIds::id).toString());
            if (parameter == nullptr)
            {
                entry.state.removeChild (i, nullptr);
                continue;
            }
            // The default is held as 0 to 1 but the tree stores real units: on a linear range of 0
            // to 10, a default of 0.5 is written as 5.
            if (child.getProperty (StateIds::value).isVoid())
                child.setProperty (StateIds::value, parameter->convertFrom0to1 (parameter->getDefaultValue()), nullptr);
        }
        ++i;
    }
}

bool PresetsLibrary::writePresetFile (PresetEntry& entry)
{
    OrbekPlatform::NamedProcessLock::ScopedLock scoped (lock);

    // A preset that already has a file keeps it, whatever its name; only a new one gets a file
    // derived from the name.
    if (entry.file == juce::File())
        entry.file = getPresetFile (entry.name);
    else if (! entry.file.getParentDirectory().isDirectory())
        entry.file.getParentDirectory().createDirectory();

    juce::MemoryOutputStream stream;
    juce::JSON::writeToStream (stream, entry.toJson(), false, 15);

    if (scoped.isLocked())
        OrbekPlatform::removeStaleTemporaryFiles (entry.file.getParentDirectory(), entry.file.getFileName());

    // A failed write keeps the preset in memory and the old file as it was;
    // the caller is told, since the preset would be gone after a restart.
    if (OrbekPlatform::replaceFileContent (entry.file, stream.getData(), stream.getDataSize()))
    {
        lastWriteError.clear();
        return true;
    }
    lastWriteError = "The preset \"" + entry.name + "\" could not be saved to " + entry.file.getFullPathName()
                     + ". It stays available until Vandrel is closed.";
    return false;
}

juce::StringArray PresetsLibrary::currentExtras() const
{
    return getExtraCallback ? getExtraCallback() : juce::StringArray();
}

void PresetsLibrary::notifyChange()
{
    // Held while the client runs, so a client going away on another thread
    // waits until it has finished.
    const juce::ScopedLock sl (changeCallbackLock);
    if (changeCallback)
        changeCallback();
}

void PresetsLibrary::selectPreset (int id, bool load)
{
    const auto* entry = findEntry (id);
    // An unknown id selects the default entry, unlike in restoreCurrentPreset, which then keeps
    // the selection. With load false, the parameters and the modified flag stay as they are.
    currentId = entry != nullptr ? id : 0;
    if (entry == nullptr)
        entry = &defaultEntry;

    if (load && parameterTree != nullptr)
    {
        const auto extras = entry->extras;
        // A ValueTree refers to shared data. Without the copy, later parameter changes would be
        // written into the stored preset.
        parameterTree->replaceState (entry->state.createCopy());
        // Cleared after the replacement, since a property change reported during it would set the
        // flag again.
        modified = false;
        if (applyExtraCallback)
            applyExtraCallback (extras);
    }

    notifyChange();
}

void PresetsLibrary::restoreCurrentPreset (int id)
{
    if (findEntry (id) == nullptr)
        return;
    currentId = id;
    notifyChange();
}

int PresetsLibrary::addUserPreset (const juce::String& name, const juce::ValueTree& state, const juce::StringArray& extras)
{
    lastWriteError.clear();
    if (legalPresetName (name).isEmpty())
        return -1;

    int largest = firstUserId;
    for (const auto& entry : userPresets)
        largest = juce::jmax (largest, entry.id);

    // Takes the lowest free id: with firstUserId + 1 and + 3 in use, the new preset gets + 2. If
    // there is no gap, the loop stops at largest + 1.
    int id = firstUserId + 1;
    while (id <= largest && findUserEntry (id) != nullptr)
        ++id;

    PresetEntry entry;
    entry.id = id;
    entry.name = name;
    entry.state = state.createCopy();
    entry.extras = extras;
    sanitise (entry);
    // Runs before the move below because it fills in entry.file. A failed write still adds the
    // preset and returns its id; the failure shows only in lastWriteError.
    writePresetFile (entry);
    userPresets.push_back (std::move (entry));
    return id;
}

bool PresetsLibrary::saveUserPreset (const juce::ValueTree& state, const juce::StringArray& extras)
{
    lastWriteError.clear();
    auto* entry = findUserEntry (currentId);
    // With no user preset selected there is nothing to write, which counts as success.
    if (entry == nullptr)
        return true;

    entry->state = state.createCopy();
    entry->extras = extras;
    sanitise (*entry);
    const bool written = writePresetFile (*entry);

    if (modified.exchange (false))
        notifyChange();
    return written;
}

bool PresetsLibrary::deleteUserPreset()
{
    if (currentId < firstUserId)
        return false;

    const auto found = std::find_if (userPresets.begin(), userPresets.end(),
                                     [id = currentId.load()] (const PresetEntry& e) { return e.id == id; });
    if (found == userPresets.end())
        return false;

    {
        OrbekPlatform::NamedProcessLock::ScopedLock scoped (lock);
        const auto& file = found->file;
        // A file that is already gone counts as deleted. If it can't be removed, the entry stays
        // in the list and the selection is unchanged.
        if (file.exists() && ! (file.deleteFile() && ! file.exists()))
            return false;
    }

    // Selects the entry before the deleted one, or the default if it was the first. This has to
    // precede erase, which invalidates found. The parameters are not reloaded.
    currentId = found == userPresets.begin() ? 0 : std::prev (found)->id;
    userPresets.erase (found);
    return true;
}

void PresetsLibrary::setModified (bool isNowModified)
{
    // exchange returns the old value, so the callback runs only when the flag really changes.
    if (modified.exchange (isNowModified) == isNowModified)
        return;
    notifyChange();
}

void PresetsLibrary::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&)
{
    // Parameter changes can come in quick succession; only the first after the flag was cleared
    // notifies.
    if (modified.exchange (true))
        return;
    notifyChange();
}

void PresetsLibrary::switchAbSlot (int slot)
{
    if (slot != 0 && slot != 1)
        return;
    if (slot == currentSlot || parameterTree == nullptr)
        return;

    // The slot being left is stored before the other one is loaded, or its latest changes would be
    // lost.
    auto& current = slots[currentSlot];
    current.state = parameterTree->copyState();
    current.extras = currentExtras();
    current.valid = true;

    const auto& target = slots[slot];
    // On the first switch to B the slot is still empty unless copyAbSlot filled it, so the present
    // sound carries over and is stored when B is left.
    if (target.valid)
    {
        const auto extras = target.extras;
        parameterTree->replaceState (target.state.createCopy());
        if (applyExtraCallback)
            applyExtraCallback (extras);
    }

    currentSlot = slot;
}

void PresetsLibrary::copyAbSlot()
{
    if (parameterTree == nullptr)
        return;

    // 1 - currentSlot turns 0 into 1 and 1 into 0. The live state goes to the slot not in use,
    // replacing what it held, and the current slot stays selected.
    auto& other = slots[1 - currentSlot];
    other.state = parameterTree->copyState();
    other.extras = currentExtras();
    other.valid = true;
}
