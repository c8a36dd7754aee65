/*
 * Keeps a JUCE PropertySet in step with one file on disk. Loading recognises the format from the
 * content, whatever storageFormat says; saving follows options.storageFormat. A change marks the
 * store as needing a write and, depending on the delay, starts a timer or saves at once. Each
 * format's saver ends in writeBytes, which replaces the file under the process lock. hasLoaded and
 * keepUnreadableFile carry the outcome of a load over to the next save.
 */
#include "processor/SettingsFile.h"

#include "platform/AtomicFileWriter.h"

#include <cmath>
#include <cstdio>

namespace OrbekSystem
{
namespace
{
// Both headers have four characters, the length that startsWith compares and saveAsBinary writes.
constexpr const char* binaryMagic = "PROP";
constexpr const char* compressedMagic = "CPRP";
const juce::Identifier propertiesTag { "PROPERTIES" };
const juce::Identifier valueTag { "VALUE" };
const juce::Identifier nameAttribute { "name" };
const juce::Identifier valAttribute { "val" };

// The size is checked first, so short content is not read past its end and loadAsBinary can rely
// on having four bytes to skip.
bool startsWith (const juce::MemoryBlock& content, const char* magic)
{
    return content.getSize() >= 4 && std::memcmp (content.getData(), magic, 4) == 0;
}

juce::String jsonValueAsText (const juce::var& value)
{
    // Containers become one-line JSON text, which textAsJsonValue nests again on saving. Other
    // values become plain strings, so the number 5 is written back as "5".
    if (value.isObject() || value.isArray())
        return juce::JSON::toString (value, true, 15);
    return value.toString();
}

// Texts holding a JSON object or array are stored nested, everything else as a string.
juce::var textAsJsonValue (const juce::String& text)
{
    const auto trimmed = text.trimStart();
    if (trimmed.startsWithChar ('{') || trimmed.startsWithChar ('['))
    {
        // Text that only looks like JSON, such as "[draft", fails to parse and stays a string.
        const auto parsed = juce::JSON::parse (text);
        if (parsed.isObject() || parsed.isArray())
            return parsed;
    }
    return text;
}
} // namespace

juce::File SettingsFile::Options::getDefaultFile() const
{
    auto folder = juce::File::getSpecialLocation (commonToAllUsers ? juce::File::commonApplicationDataDirectory
                                                                   : juce::File::userApplicationDataDirectory);
    if (folder == juce::File())
        return {};

    folder = folder.getChildFile (folderName.isNotEmpty() ? folderName : applicationName);

    // The dot is optional: ".cfg" and "cfg" both turn "App" into "App.cfg".
    if (filenameSuffix.startsWithChar ('.'))
        return folder.getChildFile (applicationName).withFileExtension (filenameSuffix);

    return folder.getChildFile (applicationName + "." + filenameSuffix);
}

SettingsFile::SettingsFile (const Options& o)
    : juce::PropertySet (o.ignoreCaseOfKeyNames),
      file (o.getDefaultFile()),
      options (o),
      processLock (o.processLock)
{
    reload();
}

SettingsFile::~SettingsFile()
{
    // The timer stops first, so no callback runs into the destruction; a change still waiting for
    // its delay is written here.
    stopTimer();
    if (needsToBeSaved())
        save();
}

juce::File SettingsFile::getBackupFile() const
{
    return file.getSiblingFile (file.getFileName() + ".bak");
}

bool SettingsFile::needsToBeSaved() const
{
    const juce::ScopedLock sl (getLock());
    return needsWriting;
}

bool SettingsFile::reload()
{
    // Without the lock hasLoaded stays as it was, so after a failed first load save() refuses
    // rather than overwrite a file that was not read.
    OrbekPlatform::NamedProcessLock::ScopedLock scopedProcessLock (processLock);
    if (scopedProcessLock.failed())
        return false;

    hasLoaded = true;
    keepUnreadableFile = false;

    if (! file.exists())
    {
        // A missing file counts as a good load: the store keeps what it has, and a later save can
        // create the file.
        loadedCorrectly = true;
        return true;
    }

    juce::MemoryBlock content;
    if (! file.loadFileAsData (content))
    {
        // It exists but can't be read: keep it rather than overwrite it later.
        keepUnreadableFile = ! file.isDirectory();
        loadedCorrectly = false;
        return false;
    }

    // JSON comes last because it takes whatever the other two turned down.
    if (startsWith (content, binaryMagic) || startsWith (content, compressedMagic))
        loadedCorrectly = loadAsBinary (content);
    else if (loadAsXml (content))
        loadedCorrectly = true;
    else
    {
        loadAsJson (content);
        loadedCorrectly = true;
    }

    return loadedCorrectly;
}

bool SettingsFile::loadAsBinary (const juce::MemoryBlock& content)
{
    // The streams read content in place, without a copy, so it must outlive them.
    juce::MemoryInputStream raw (static_cast<const char*> (content.getData()) + 4, content.getSize() - 4, false);
    std::unique_ptr<juce::InputStream> source;

    if (startsWith (content, compressedMagic))
        source = std::make_unique<juce::GZIPDecompressorInputStream> (
            &raw, false, juce::GZIPDecompressorInputStream::zlibFormat);
    else
        source = std::make_unique<juce::MemoryInputStream> (raw.getData(), raw.getDataSize(), false);

    juce::BufferedInputStream in (*source, 2048);
    char countBytes[4] = {};
    const bool hadCount = in.read (countBytes, 4) == 4;
    auto remaining = static_cast<int> (juce::ByteOrder::littleEndianInt (countBytes));

    int readPairs = 0;
    const auto expected = juce::jmax (0, remaining);
    // A complete file leaves remaining at -1: a count of 2 runs 1, 0, -1. If the data ends after
    // one pair, readPairs is 1 against an expected 2; a negative count such as -5 leaves -6. Both
    // set keepUnreadableFile.
    while (--remaining >= 0 && ! in.isExhausted())
    {
        const auto key = in.readString();
        const auto value = in.readString();
        ++readPairs;
        // A pair with an empty key is dropped but still counted, so it does not mark the file as
        // damaged.
        if (key.isNotEmpty())
            getAllProperties().set (key, value);
    }

    // A truncated or damaged file is kept aside before it is overwritten.
    keepUnreadableFile = ! hadCount || remaining < -1 || readPairs < expected;
    return true;
}

bool SettingsFile::loadAsXml (const juce::MemoryBlock& content)
{
    auto xml = juce::parseXMLIfTagMatches (content.toString(), propertiesTag);
    if (xml == nullptr)
        return false;

    for (auto* child : xml->getChildWithTagNameIterator (valueTag))
    {
        const auto name = child->getStringAttribute (nameAttribute);
        if (name.isEmpty())
            continue;

        // A nested element is itself the value, kept as one-line XML text; saveAsXml parses such
        // text back into a child.
        if (auto* element = child->getFirstChildElement())
            getAllProperties().set (name, element->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()));
        else
            getAllProperties().set (name, child->getStringAttribute (valAttribute));
    }
    return true;
}

void SettingsFile::loadAsJson (const juce::MemoryBlock& content)
{
    const auto text = content.toString();
    const auto parsed = juce::JSON::parse (text);
    auto* object = parsed.getDynamicObject();

    if (object == nullptr)
    {
        // A root array such as [1, 2] parses but is not an object, so the file is kept aside. A
        // blank file holds nothing to keep.
        keepUnreadableFile = text.trim().isNotEmpty();
        return;
    }

    for (const auto& property : object->getProperties())
        setValue (property.name.toString(), jsonValueAsText (property.value));
}

void SettingsFile::propertyChanged()
{
    sendChangeMessage();
    needsWriting = true;
    lastChangeMs = juce::Time::getMillisecondCounterHiRes();

    // Each change restarts the timer, so a burst of changes is written once, after the last. A
    // negative delay leaves the writing to a call of save() or to the destructor.
    if (options.millisecondsBeforeSaving > 0)
        startTimer (options.millisecondsBeforeSaving);
    else if (options.millisecondsBeforeSaving == 0)
        save();
}

void SettingsFile::timerCallback()
{
    // JUCE's timer thread may count time from before a restart and fire a
    // little early under load; the delay is measured from the last change.
    const double remaining = options.millisecondsBeforeSaving - (juce::Time::getMillisecondCounterHiRes() - lastChangeMs);
    // With a delay of 3000 ms and a callback 2990.4 ms after the last change, 9.6 ms remain and
    // the timer restarts with 10.
    if (remaining >= 1.0)
    {
        startTimer (static_cast<int> (std::ceil (remaining)));
        return;
    }

    // save() takes this lock again, which works because JUCE's CriticalSection is re-entrant.
    const juce::ScopedLock sl (getLock());
    if (needsWriting)
        save();
}

bool SettingsFile::save()
{
    const juce::ScopedLock sl (getLock());
    // The pending timer is dropped whatever the outcome. A refused or failed save leaves
    // needsWriting set, so the destructor tries again.
    stopTimer();

    if (options.doNotSave || file == juce::File() || file.isDirectory()
        || ! file.getParentDirectory().createDirectory().wasOk())
        return false;

    // Without a load the in-memory store is not what the file holds.
    if (! hasLoaded)
        return false;

    switch (options.storageFormat)
    {
        case storeAsJSON:
            return saveAsJson();
        case storeAsXML:
            return saveAsXml();
        case storeAsBinary:
        case storeAsCompressedBinary:
            return saveAsBinary();
    }
    return false;
}

bool SettingsFile::writeBytes (const juce::MemoryBlock& bytes)
{
    OrbekPlatform::NamedProcessLock::ScopedLock scopedProcessLock (processLock);
    if (scopedProcessLock.failed())
        return false;

    if (keepUnreadableFile && file.existsAsFile())
    {
        // If the unreadable file can't be moved to the backup name, nothing is written, so its
        // content is not lost.
        if (std::rename (file.getFullPathName().toRawUTF8(), getBackupFile().getFullPathName().toRawUTF8()) != 0)
            return false;
    }
    keepUnreadableFile = false;

    if (! OrbekPlatform::replaceFileContent (file, bytes))
        return false;

    needsWriting = false;
    return true;
}

bool SettingsFile::saveAsJson()
{
    // The standalone program's object is nested but laid out on one line; it
    // is written in place of a marker the multi-line writer leaves for it.
    const juce::String oneLineKey ("StandAlone");
    const juce::String marker ("@@vandrel-one-line-value@@");
    juce::var oneLineValue;

    auto object = std::make_unique<juce::DynamicObject>();
    const auto& properties = getAllProperties();
    for (int i = 0; i < properties.size(); ++i)
    {
        auto value = textAsJsonValue (properties.getAllValues()[i]);
        if (properties.getAllKeys()[i] == oneLineKey && value.isObject())
        {
            oneLineValue = value;
            value = marker;
        }
        object->setProperty (properties.getAllKeys()[i], value);
    }

    auto text = juce::JSON::toString (juce::var (object.release()), false, 15);
    // JSON::toString (marker) includes the quotes, so they go too and the object lands as a value,
    // not inside a string.
    if (! oneLineValue.isVoid())
        text = text.replace (juce::JSON::toString (marker), juce::JSON::toString (oneLineValue, true, 15));

    juce::MemoryBlock bytes (text.toRawUTF8(), text.getNumBytesAsUTF8());
    return writeBytes (bytes);
}

bool SettingsFile::saveAsXml()
{
    juce::XmlElement document (propertiesTag);
    const auto& properties = getAllProperties();
    for (int i = 0; i < properties.size(); ++i)
    {
        auto* element = document.createNewChildElement (valueTag);
        element->setAttribute (nameAttribute, properties.getAllKeys()[i]);

        if (auto child = juce::parseXML (properties.getAllValues()[i]))
            element->addChildElement (child.release());
        else
            element->setAttribute (valAttribute, properties.getAllValues()[i]);
    }

    juce::MemoryBlock bytes;
    {
        juce::MemoryOutputStream stream (bytes, false);
        document.writeTo (stream);
    }
    return writeBytes (bytes);
}

bool SettingsFile::saveAsBinary()
{
    const auto& properties = getAllProperties();
    // The inner scope ends the stream before the bytes are used, since its destructor trims the
    // block to the size written.
    juce::MemoryBlock bytes;
    {
        juce::MemoryOutputStream stream (bytes, false);
        const bool compressed = options.storageFormat == storeAsCompressedBinary;
        // The header stays uncompressed because loadAsBinary reads it before choosing whether to
        // decompress.
        stream.write (compressed ? compressedMagic : binaryMagic, 4);

        auto writePairs = [&properties] (juce::OutputStream& out)
        {
            // The count, then key and value in turn, is the order loadAsBinary reads.
            out.writeInt (properties.size());
            for (int i = 0; i < properties.size(); ++i)
            {
                out.writeString (properties.getAllKeys()[i]);
                out.writeString (properties.getAllValues()[i]);
            }
        };

        if (compressed)
        {
            juce::GZIPCompressorOutputStream zipped (stream, 9);
            writePairs (zipped);
            zipped.flush();
        }
        else
        {
            writePairs (stream);
        }
    }
    return writeBytes (bytes);
}
} // namespace OrbekSystem
