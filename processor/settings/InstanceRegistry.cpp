#include "processor/settings/InstanceRegistry.h"

#include "platform/PrivateTempFolder.h"
#include "platform/ProcessLiveness.h"

#include <cstddef>
#include <optional>

static_assert (sizeof (InstanceRegistry::SharedData) == 528, "the registry file is 528 bytes");
static_assert (offsetof (InstanceRegistry::SharedData, lastUpdateCheck) == 8, "registry layout");
static_assert (offsetof (InstanceRegistry::SharedData, slots) == 16, "registry layout");
static_assert (sizeof (InstanceRegistry::SharedData::Slot) == 16, "registry layout");
#if ! JUCE_LITTLE_ENDIAN
  #error "the registry file is read in place and is little-endian"
#endif

namespace
{
int64_t now()
{
    return juce::Time::currentTimeMillis();
}

// Differences are compared unsigned, so a time in the future counts as old.
bool isOlderThan (int64_t time, int64_t currentTime, int64_t limit)
{
    return static_cast<uint64_t> (currentTime - time) > static_cast<uint64_t> (limit);
}
} // namespace

juce::File InstanceRegistry::getRegistryFile()
{
    return OrbekPlatform::PrivateTempFolder::getPath().getChildFile (registryFileName);
}

InstanceRegistry::InstanceRegistry()
{
    // Creating, mapping and registering happen in one hold of the lock: a last
    // instance leaving in between would otherwise delete the file this one has
    // just mapped, and the registration would land in an orphaned file.
    OrbekPlatform::NamedProcessLock::ScopedLock scoped (&lock);
    if (! scoped.isLocked())
        return;

    if (! OrbekPlatform::SharedMappedFile::createZeroFilled (registryFileName, sizeof (SharedData)))
        return;

    mapping = OrbekPlatform::SharedMappedFile::open (registryFileName);
    const auto size = mapping != nullptr ? std::optional<size_t> (mapping->getSize())
                                         : OrbekPlatform::SharedMappedFile::sizeOfFile (registryFileName);
    if (size.has_value() && *size != sizeof (SharedData))
    {
        // A crash between creating and filling the file leaves it short or
        // empty (an empty file can't be mapped at all), and such a file would
        // keep every later instance out for good. Under the lock no other
        // instance is using it: it is made afresh.
        mapping.reset();
        if (OrbekPlatform::PrivateTempFolder::removeFile (registryFileName)
            && OrbekPlatform::SharedMappedFile::createZeroFilled (registryFileName, sizeof (SharedData)))
            mapping = OrbekPlatform::SharedMappedFile::open (registryFileName);
    }
    if (mapping == nullptr || mapping->getSize() != sizeof (SharedData))
    {
        mapping.reset();
        return;
    }

    data = static_cast<SharedData*> (mapping->getData());
    purgeStaleSlots();
    registerInstance();
}

InstanceRegistry::~InstanceRegistry()
{
    if (data != nullptr)
    {
        OrbekPlatform::NamedProcessLock::ScopedLock scoped (&lock);
        if (scoped.isLocked())
        {
            if (ownSlot > 0)
            {
                auto& slot = data->slots[ownSlot - 1];

                // After a purge another instance may have taken this slot over;
                // only a slot that still holds this registration is cleared.
                const bool stillOurs = slot.processId == OrbekPlatform::currentProcessId()
                                       && slot.registrationTime == ownRegistrationTime;
                if (stillOurs)
                {
                    if (data->masterSlot == ownSlot)
                        data->masterSlot = 0;
                    slot = {};
                    data->instanceCount = juce::jmax (0, data->instanceCount - 1);
                }
                ownSlot = 0;
            }

            if (data->instanceCount == 0)
            {
                data = nullptr;
                mapping.reset();
                OrbekPlatform::PrivateTempFolder::removeFile (registryFileName);
            }
        }
    }

    data = nullptr;
    mapping.reset();
}

void InstanceRegistry::purgeStaleSlots()
{
    const auto currentTime = now();
    int kept = 0;

    for (int i = 0; i < numSlots; ++i)
    {
        auto& slot = data->slots[i];
        if (slot.processId == 0)
            continue;

        const bool fresh = ! isOlderThan (slot.registrationTime, currentTime, staleSlotAge);
        if (fresh && OrbekPlatform::isProcessRunning (slot.processId))
        {
            ++kept;
            continue;
        }

        slot.processId = 0;
        slot.registrationTime = 0;
        if (data->masterSlot == i + 1)
            data->masterSlot = 0;
    }

    data->instanceCount = kept;
}

void InstanceRegistry::registerInstance()
{
    for (int i = 0; i < numSlots; ++i)
    {
        auto& slot = data->slots[i];
        if (slot.processId != 0)
            continue;

        ownRegistrationTime = now();
        slot.processId = OrbekPlatform::currentProcessId();
        slot.registrationTime = ownRegistrationTime;
        slot.padding = 0;
        ++data->instanceCount;
        ownSlot = i + 1;

        if (data->masterSlot == 0)
            data->masterSlot = ownSlot;
        return;
    }
}

bool InstanceRegistry::isUpdateCheckDue()
{
    if (data == nullptr)
        return true;

    OrbekPlatform::NamedProcessLock::ScopedLock scoped (&lock);
    if (! scoped.isLocked())
        return true;

    const auto currentTime = now();
    if (! isOlderThan (data->lastUpdateCheck, currentTime, updateCheckInterval))
        return false;

    data->lastUpdateCheck = currentTime;
    return true;
}
