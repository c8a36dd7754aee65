#pragma once

#include "platform/NamedProcessLock.h"
#include "platform/SharedMappedFile.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>

/**
    Lets every running instance of this user (standalone programs and plug-ins
    in any number of hosts) share which processes run an instance and when the
    last automatic update check happened. The shared state is a 528-byte file in
    the user's private temporary folder, mapped by every instance; the named
    lock guards it, and also the settings file and the preset files.

    Message thread only.
*/
class InstanceRegistry
{
public:
    static constexpr int numSlots = 32;
    static constexpr const char* registryFileName = VANDREL_PRODUCT_NAME "Shared.dat";
    static constexpr const char* lockName = VANDREL_PRODUCT_NAME "SharedDataLock";

    /** The shared file's layout; all integers little-endian. */
    struct SharedData
    {
        struct Slot
        {
            int64_t registrationTime; // ms since 1970 UTC; 0 = free
            int32_t processId;        // 0 = free
            int32_t padding;
        };

        int32_t instanceCount;
        int32_t masterSlot; // 1-based; 0 = none
        int64_t lastUpdateCheck; // ms since 1970 UTC; 0 = never
        Slot slots[numSlots];
    };

    /** Creates the file when missing, maps it, purges stale slots and registers. */
    InstanceRegistry();

    /** Leaves the registry; the last instance to leave deletes the file. */
    ~InstanceRegistry();

    /** True when an automatic update check should run now; a true answer records
        the current time, so every instance gets false for the next six hours. */
    bool isUpdateCheckDue();

    /** The named lock shared by every instance of this user. Enter it with an
        unlimited wait and leave it on every path. */
    OrbekPlatform::NamedProcessLock& getLock() noexcept { return lock; }

    /** The 1-based slot this instance registered in; 0 when not registered. */
    int getOwnSlot() const noexcept { return ownSlot; }

    /** Whether this instance takes part (the shared file is mapped). */
    bool isActive() const noexcept { return data != nullptr; }

    /** The registry file's path, inside the private temporary folder. */
    static juce::File getRegistryFile();

    static constexpr int64_t staleSlotAge = 86400000;          // one day
    static constexpr int64_t updateCheckInterval = 21600000;   // six hours

private:
    void purgeStaleSlots();
    void registerInstance();

    std::unique_ptr<OrbekPlatform::SharedMappedFile> mapping;
    OrbekPlatform::NamedProcessLock lock { lockName };
    SharedData* data = nullptr;
    int ownSlot = 0;
    int64_t ownRegistrationTime = 0;

    JUCE_DECLARE_NON_COPYABLE (InstanceRegistry)
};
