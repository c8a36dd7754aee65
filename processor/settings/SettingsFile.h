#pragma once

#include "platform/NamedProcessLock.h"

#include <juce_events/juce_events.h>

#include <atomic>

namespace OrbekSystem
{
/**
    The per-user settings store: key/value texts loaded from one file when it is
    made, written back about `millisecondsBeforeSaving` after the last change and
    when it is destroyed. Reads the framework's binary, compressed binary and XML
    property files as well as JSON, and writes the configured format.

    Several instances share the file: a save reads it (under the process
    lock, which is always taken before the store's own lock), keeps what the
    others wrote since this one last read it and writes only the keys this one
    changed over it; the store then holds the merged set. A key such as
    "StandAlone" is one value, so two instances changing it end last-wins.

    A save never leaves a half-written file behind: the new content goes to a
    file beside it that is then renamed into place. A file that exists but could
    not be read is moved aside to getBackupFile() before anything replaces it,
    and a store whose file was never loaded (its lock could not be taken) is
    never saved over that file.

    Message thread only.
*/
class SettingsFile : public juce::PropertySet,
                     public juce::ChangeBroadcaster,
                     private juce::Timer
{
public:
    enum StorageFormat
    {
        storeAsBinary = 0,
        storeAsCompressedBinary = 1,
        storeAsXML = 2,
        storeAsJSON = 3
    };

    struct Options
    {
        juce::String applicationName;
        juce::String filenameSuffix;
        juce::String folderName;
        juce::String osxLibrarySubFolder;
        bool commonToAllUsers = false;
        bool ignoreCaseOfKeyNames = false;
        bool doNotSave = false;
        int millisecondsBeforeSaving = 3000;
        StorageFormat storageFormat = storeAsJSON;
        OrbekPlatform::NamedProcessLock* processLock = nullptr;

        /** The file these options name; empty when the application-data
            folder can't be determined. An absolute folderName names the folder. */
        juce::File getDefaultFile() const;

        /** The product's own settings file: "<product>.cfg" in `folder`, JSON,
            per user, key names as written, saved 2 s after a change, read and
            written under `lock`. Tests and tools start from these too. */
        static Options forProduct (const juce::File& folder, OrbekPlatform::NamedProcessLock* lock);
    };

    explicit SettingsFile (const Options& options);
    ~SettingsFile() override;

    /** Loads the file again; false when its lock could not be taken. */
    bool reload();

    /** Writes the file in the configured format; true on success. */
    bool save();

    /** Whether the last load read the file (or found none). */
    bool isValidFile() const noexcept { return loadedCorrectly; }

    bool needsToBeSaved() const;
    const juce::File& getFile() const noexcept { return file; }
    const Options& getOptions() const noexcept { return options; }

    /** Where an unreadable settings file is kept before it is replaced. */
    juce::File getBackupFile() const;

protected:
    void propertyChanged() override;

private:
    /** What the file holds now. */
    struct FileContent
    {
        juce::StringPairArray pairs;
        bool exists = false;
        bool opened = true;  // false: it exists but could not be read
        bool damaged = false; // to be kept aside before it is replaced
        bool wasJson = false;
    };

    void timerCallback() override;

    FileContent readFile() const;
    void readBinary (const juce::MemoryBlock& content, FileContent& result) const;
    bool readXml (const juce::MemoryBlock& content, FileContent& result) const;
    void readJson (const juce::MemoryBlock& content, FileContent& result) const;
    bool writeBytes (const juce::MemoryBlock& bytes);
    juce::MemoryBlock asJson (const juce::StringPairArray& properties) const;
    juce::MemoryBlock asXml (const juce::StringPairArray& properties) const;
    juce::MemoryBlock asBinary (const juce::StringPairArray& properties) const;

    juce::File file;
    Options options;
    OrbekPlatform::NamedProcessLock* processLock;
    bool loadedCorrectly = false;
    bool needsWriting = false;
    bool hasLoaded = false;
    bool keepUnreadableFile = false;
    /** The pairs the file held when this instance last read or wrote it;
        what differs from them in memory is what this instance changed. */
    juce::StringPairArray lastSeenOnDisk;
    std::atomic<double> lastChangeMs { 0.0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsFile)
};
} // namespace OrbekSystem
