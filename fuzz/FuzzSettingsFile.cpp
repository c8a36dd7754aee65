// Any bytes as the settings file (the first byte picks the format it is then
// written in): it loads whole, partly or not at all, and after a save every
// key it held reads back from the file written.

#include "fuzz/FuzzSupport.h"
#include "processor/settings/DataFolders.h"
#include "processor/settings/InstanceRegistry.h"
#include "processor/settings/SettingsFile.h"

#include <cstdint>

using OrbekSystem::SettingsFile;

namespace
{
OrbekPlatform::NamedProcessLock* lock = nullptr;

SettingsFile::Options options (SettingsFile::StorageFormat format)
{
    auto o = SettingsFile::Options::forProduct (OrbekSystem::getSettingsFolder(), lock);
    o.millisecondsBeforeSaving = -1;
    o.storageFormat = format;
    return o;
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    vandrel::fuzz::startJuce();
    lock = new OrbekPlatform::NamedProcessLock (InstanceRegistry::lockName);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const auto format = static_cast<SettingsFile::StorageFormat> (data[0] % 4);
    const auto file = options (format).getDefaultFile();
    file.getSiblingFile (file.getFileName() + ".bak").deleteFile();
    if (! file.replaceWithData (data + 1, size - 1))
        return 0;

    juce::StringArray keys;
    {
        SettingsFile settings (options (format));
        settings.setValue ("fuzzed", "1");
        if (! settings.save())
            vandrel::fuzz::fail ("the settings could not be saved");
        keys = settings.getAllProperties().getAllKeys();
    }

    SettingsFile again (options (format));
    if (again.getAllProperties().getAllKeys() != keys)
        vandrel::fuzz::fail ("a key saved did not read back");
    return 0;
}
