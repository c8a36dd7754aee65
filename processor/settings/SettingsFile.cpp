#include "processor/settings/SettingsFile.h"

#include "platform/AtomicFileWriter.h"
#include "processor/state/OutsideDataCheck.h"
#include "processor/state/OutsideDataReader.h"

#include <cmath>
#include <cstdio>

namespace OrbekSystem
{
namespace
{
constexpr const char* binaryMagic = "PROP";
constexpr const char* compressedMagic = "CPRP";
const juce::Identifier propertiesTag { "PROPERTIES" };
const juce::Identifier valueTag { "VALUE" };
const juce::Identifier nameAttribute { "name" };
const juce::Identifier valAttribute { "val" };

bool startsWith (const juce::MemoryBlock& content, const char* magic)
{
    return content.getSize() >= 4 && std::memcmp (content.getData(), magic, 4) == 0;
}

juce::String jsonValueAsText (const juce::var& value)
{
    if (value.isObject() || value.isArray())
        return juce::JSON::toString (value, true, 15);
    return value.toString();
}

// A value nests one level below the file's own object (JSON) or two below
// its root element (XML); deeper values are written as plain text, so that
// the file always reads back.
constexpr int maxJsonValueDepth = OutsideDataCheck::defaultMaxDepth - 1;
constexpr int maxXmlValueDepth = OutsideDataCheck::defaultMaxDepth - 2;

// Texts holding a JSON object or array are stored nested, everything else as a string.
juce::var textAsJsonValue (const juce::String& text)
{
    const auto trimmed = text.trimStart();
    if (trimmed.startsWithChar ('{') || trimmed.startsWithChar ('['))
    {
        const auto parsed = OutsideDataReader::parseJson (text.toRawUTF8(), text.getNumBytesAsUTF8(), maxJsonValueDepth);
        if (parsed.isObject() || parsed.isArray())
            return parsed;
    }
    return text;
}

bool holdsOnlyWhiteSpace (const juce::MemoryBlock& content)
{
    for (size_t i = 0; i < content.getSize(); ++i)
        if (! juce::CharacterFunctions::isWhitespace (static_cast<char> (content[i])))
            return false;
    return true;
}

/** The bytes after a binary file's magic, inflated for the compressed form;
    false when they can't be had or would outgrow any real settings file. */
bool binaryPayload (const juce::MemoryBlock& content, bool compressed, juce::MemoryBlock& payload)
{
    const auto* start = static_cast<const char*> (content.getData()) + 4;
    const auto size = content.getSize() - 4;
    if (! compressed)
    {
        payload.replaceAll (start, size);
        return true;
    }

    juce::MemoryInputStream raw (start, size, false);
    juce::GZIPDecompressorInputStream inflater (&raw, false, juce::GZIPDecompressorInputStream::zlibFormat);
    juce::MemoryOutputStream out (payload, false);
    char buffer[4096];
    for (;;)
    {
        const auto read = inflater.read (buffer, sizeof (buffer));
        if (read <= 0)
            break;
        out.write (buffer, static_cast<size_t> (read));
        if (out.getDataSize() > static_cast<size_t> (OutsideDataReader::maxTextFileBytes))
            return false;
    }
    out.flush();
    return true;
}
} // namespace

SettingsFile::Options SettingsFile::Options::forProduct (const juce::File& folder, OrbekPlatform::NamedProcessLock* lock)
{
    Options options;
    options.applicationName = VANDREL_PRODUCT_NAME;
    options.filenameSuffix = ".cfg";
    options.folderName = folder.getFullPathName();
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = 2000;
    options.storageFormat = storeAsJSON;
    options.processLock = lock;
    return options;
}

juce::File SettingsFile::Options::getDefaultFile() const
{
    auto folder = juce::File::getSpecialLocation (commonToAllUsers ? juce::File::commonApplicationDataDirectory
                                                                   : juce::File::userApplicationDataDirectory);
    if (folder == juce::File())
        return {};

    folder = folder.getChildFile (folderName.isNotEmpty() ? folderName : applicationName);

    if (filenameSuffix.startsWithChar ('.'))
        return folder.getChildFile (applicationName).withFileExtension (filenameSuffix);

    return folder.getChildFile (applicationName + "." + filenameSuffix);
}

SettingsFile::SettingsFile (const Options& o)
    : juce::PropertySet (o.ignoreCaseOfKeyNames),
      file (o.getDefaultFile()),
      options (o),
      processLock (o.processLock),
      lastSeenOnDisk (o.ignoreCaseOfKeyNames)
{
    reload();
}

SettingsFile::~SettingsFile()
{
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

SettingsFile::FileContent SettingsFile::readFile() const
{
    FileContent result { juce::StringPairArray (options.ignoreCaseOfKeyNames) };
    if (! file.exists())
        return result;

    result.exists = true;
    juce::MemoryBlock content;
    if (! OutsideDataReader::loadTextFile (file, content))
    {
        // It exists but can't be read: keep it rather than overwrite it later.
        result.opened = false;
        result.damaged = ! file.isDirectory();
        return result;
    }

    if (startsWith (content, binaryMagic) || startsWith (content, compressedMagic))
        readBinary (content, result);
    else if (! readXml (content, result))
        readJson (content, result);
    return result;
}

bool SettingsFile::reload()
{
    OrbekPlatform::NamedProcessLock::ScopedLock scopedProcessLock (processLock);
    if (scopedProcessLock.failed())
        return false;

    const auto content = readFile();
    {
        const juce::ScopedLock sl (getLock());
        hasLoaded = true;
        keepUnreadableFile = content.damaged;
        getAllProperties().clear();
        getAllProperties().addArray (content.pairs);
        lastSeenOnDisk = content.pairs;
        loadedCorrectly = content.opened;

        // A JSON file is written again in this product's own layout soon after.
        if (content.wasJson && content.pairs.size() > 0)
            propertyChanged();
    }
    return loadedCorrectly;
}

void SettingsFile::readBinary (const juce::MemoryBlock& content, FileContent& result) const
{
    juce::MemoryBlock payload;
    if (! binaryPayload (content, startsWith (content, compressedMagic), payload) || payload.getSize() < 4)
    {
        result.damaged = true;
        return;
    }

    // The pairs are read from the bytes directly: the framework's string
    // reading runs past its buffer on a text that is not valid UTF-8. Such a
    // pair is dropped (the file is kept aside as damaged); the zero bytes
    // between the texts still say where the next pair starts.
    const auto* bytes = static_cast<const char*> (payload.getData());
    const auto size = payload.getSize();
    const auto expected = static_cast<int> (juce::ByteOrder::littleEndianInt (bytes));
    size_t position = 4;
    if (expected < 0)
    {
        result.damaged = true;
        return;
    }

    /** The next zero-terminated text; false at the end of the data. */
    const auto nextText = [bytes, size, &position] (juce::String& text, bool& valid)
    {
        const auto length = OutsideDataCheck::textLength (bytes + position, size - position);
        if (position + length >= size)
            return false;
        valid = OutsideDataCheck::isValidUtf8 (bytes + position, length);
        text = valid ? juce::String::fromUTF8 (bytes + position, static_cast<int> (length)) : juce::String();
        position += length + 1;
        return true;
    };

    juce::StringPairArray pairs (options.ignoreCaseOfKeyNames);
    int readPairs = 0;
    bool damaged = false;
    while (readPairs < expected && position < size)
    {
        juce::String key, value;
        bool keyValid = true, valueValid = true;
        if (! nextText (key, keyValid) || ! nextText (value, valueValid))
            break;
        ++readPairs;
        damaged = damaged || ! keyValid || ! valueValid;
        if (keyValid && valueValid && key.isNotEmpty())
            pairs.set (key, value);
    }

    result.pairs = pairs;
    // A truncated file is kept aside before it is overwritten.
    result.damaged = damaged || readPairs < expected;
}

bool SettingsFile::readXml (const juce::MemoryBlock& content, FileContent& result) const
{
    auto xml = OutsideDataReader::parseXmlIfTagMatches (content.getData(), content.getSize(), propertiesTag.toString());
    if (xml == nullptr)
        return false;

    for (auto* child : xml->getChildWithTagNameIterator (valueTag))
    {
        const auto name = child->getStringAttribute (nameAttribute);
        if (name.isEmpty())
            continue;

        if (auto* element = child->getFirstChildElement())
            result.pairs.set (name, element->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()));
        else
            result.pairs.set (name, child->getStringAttribute (valAttribute));
    }
    return true;
}

void SettingsFile::readJson (const juce::MemoryBlock& content, FileContent& result) const
{
    const auto parsed = OutsideDataReader::parseJson (content.getData(), content.getSize());
    auto* object = parsed.getDynamicObject();

    if (object == nullptr)
    {
        result.damaged = ! holdsOnlyWhiteSpace (content);
        return;
    }

    result.wasJson = true;
    for (const auto& property : object->getProperties())
        result.pairs.set (property.name.toString(), jsonValueAsText (property.value));
}

void SettingsFile::propertyChanged()
{
    sendChangeMessage();
    needsWriting = true;
    lastChangeMs = juce::Time::getMillisecondCounterHiRes();

    if (options.millisecondsBeforeSaving > 0)
        startTimer (options.millisecondsBeforeSaving);
    else if (options.millisecondsBeforeSaving == 0)
    {
        // The caller holds the property lock, which comes after the process
        // lock: saving now may only try for the process lock, never wait.
        if (processLock == nullptr || processLock->enter (0))
        {
            save();
            if (processLock != nullptr)
                processLock->exit();
        }
        else
            startTimer (1);
    }
}

void SettingsFile::timerCallback()
{
    // JUCE's timer thread may count time from before a restart and fire a
    // little early under load; the delay is measured from the last change.
    const double remaining = options.millisecondsBeforeSaving - (juce::Time::getMillisecondCounterHiRes() - lastChangeMs);
    if (remaining >= 1.0)
    {
        startTimer (static_cast<int> (std::ceil (remaining)));
        return;
    }

    if (needsToBeSaved())
        save();
    else
        stopTimer();
}

bool SettingsFile::save()
{
    if (options.doNotSave || file == juce::File() || file.isDirectory()
        || ! file.getParentDirectory().createDirectory().wasOk())
        return false;

    // The process lock comes first, then the property lock, on every path.
    OrbekPlatform::NamedProcessLock::ScopedLock scopedProcessLock (processLock);
    if (scopedProcessLock.failed())
        return false;
    stopTimer();

    // Without a load the in-memory store is not what the file holds.
    if (! hasLoaded)
        return false;

    // Other instances share the file: what they wrote since this one last
    // read it stays, and only the keys this one changed go over it. A file
    // that can't be read cleanly gets this instance's whole store instead.
    const auto content = readFile();
    juce::StringPairArray merged (options.ignoreCaseOfKeyNames);
    {
        const juce::ScopedLock sl (getLock());
        const auto& mine = getAllProperties();
        if (content.exists && content.opened && ! content.damaged)
        {
            merged = content.pairs;
            for (const auto& key : lastSeenOnDisk.getAllKeys())
                if (! mine.containsKey (key))
                    merged.remove (juce::StringRef (key));
            for (int i = 0; i < mine.size(); ++i)
            {
                const auto& key = mine.getAllKeys()[i];
                const auto& value = mine.getAllValues()[i];
                if (! lastSeenOnDisk.containsKey (key) || lastSeenOnDisk[key] != value)
                    merged.set (key, value);
            }
            getAllProperties().clear();
            getAllProperties().addArray (merged);
        }
        else
            merged = mine;
        keepUnreadableFile = content.damaged;
    }

    juce::MemoryBlock bytes;
    switch (options.storageFormat)
    {
        case storeAsJSON: bytes = asJson (merged); break;
        case storeAsXML: bytes = asXml (merged); break;
        case storeAsBinary:
        case storeAsCompressedBinary: bytes = asBinary (merged); break;
    }

    // Every write holds the process lock, so a temporary file left beside the
    // target now is from a write that was cut short.
    if (processLock != nullptr)
    {
        const auto target = file.isSymbolicLink() ? file.getLinkedTarget() : file;
        OrbekPlatform::removeStaleTemporaryFiles (target.getParentDirectory(), target.getFileName());
    }

    if (! writeBytes (bytes))
        return false;

    const juce::ScopedLock sl (getLock());
    lastSeenOnDisk = merged;
    needsWriting = false;
    return true;
}

bool SettingsFile::writeBytes (const juce::MemoryBlock& bytes)
{
    if (keepUnreadableFile && file.existsAsFile())
    {
        if (std::rename (file.getFullPathName().toRawUTF8(), getBackupFile().getFullPathName().toRawUTF8()) != 0)
            return false;
    }
    keepUnreadableFile = false;
    return OrbekPlatform::replaceFileContent (file, bytes);
}

juce::MemoryBlock SettingsFile::asJson (const juce::StringPairArray& properties) const
{
    // The standalone program's object is nested but laid out on one line; it
    // is written in place of a marker the multi-line writer leaves for it.
    const juce::String oneLineKey ("StandAlone");
    const juce::String marker ("@@vandrel-one-line-value@@");
    juce::var oneLineValue;

    auto object = std::make_unique<juce::DynamicObject>();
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
    if (! oneLineValue.isVoid())
        text = text.replace (juce::JSON::toString (marker), juce::JSON::toString (oneLineValue, true, 15));

    return juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

juce::MemoryBlock SettingsFile::asXml (const juce::StringPairArray& properties) const
{
    juce::XmlElement document (propertiesTag);
    for (int i = 0; i < properties.size(); ++i)
    {
        auto* element = document.createNewChildElement (valueTag);
        element->setAttribute (nameAttribute, properties.getAllKeys()[i]);

        const auto& text = properties.getAllValues()[i];
        if (auto child = OutsideDataReader::parseXml (text.toRawUTF8(), text.getNumBytesAsUTF8(), maxXmlValueDepth))
            element->addChildElement (child.release());
        else
            element->setAttribute (valAttribute, properties.getAllValues()[i]);
    }

    juce::MemoryBlock bytes;
    {
        juce::MemoryOutputStream stream (bytes, false);
        document.writeTo (stream);
    }
    return bytes;
}

juce::MemoryBlock SettingsFile::asBinary (const juce::StringPairArray& properties) const
{
    juce::MemoryBlock bytes;
    {
        juce::MemoryOutputStream stream (bytes, false);
        const bool compressed = options.storageFormat == storeAsCompressedBinary;
        stream.write (compressed ? compressedMagic : binaryMagic, 4);

        auto writePairs = [&properties] (juce::OutputStream& out)
        {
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
    return bytes;
}
} // namespace OrbekSystem
