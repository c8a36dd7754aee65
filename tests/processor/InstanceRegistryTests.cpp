/*
 * Checks how instances share one small mapped file that records who is running, which slot is
 * master and when updates were last looked for, and how a named lock guards it. The tests act
 * through registry objects in this process, through child processes driven over pipes, and through
 * editShared, which changes the file behind the registry's back. RegistryFile then reads the
 * result as a snapshot, so it has to be reloaded after later changes. Slot numbers start at 1
 * while the array starts at 0; slot number 0 means none, and a process id of 0 marks a free slot.
 */
#include "processor/settings/InstanceRegistry.h"

#include "platform/NamedProcessLock.h"
#include "platform/PrivateTempFolder.h"
#include "platform/ProcessLiveness.h"
#include "tests/processor/FreshUserFolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
using Data = InstanceRegistry::SharedData;

/** A registry child process (tests/processor/RegistryChild.cpp) with a pipe to
    its standard input: closing it makes the child leave. */
struct Child
{
    pid_t pid = -1;
    int toChild = -1;
    // The number the child printed, or -1 if it ended without printing.
    int slot = -1;

    // Returns only after the child has printed its line or closed its output, so a caller can rely
    // on the child having got that far without sleeping.
    static Child start (const char* mode = nullptr)
    {
        // Close-on-exec matters once several children live at the same time. Without it a later
        // child would inherit the write end of an earlier one's input, and closing toChild would
        // no longer give the earlier child an end of file. The dup2 copies on 0 and 1 do not carry
        // the flag and survive the exec.
        int in[2], out[2];
        EXPECT_EQ (::pipe2 (in, O_CLOEXEC), 0);
        EXPECT_EQ (::pipe2 (out, O_CLOEXEC), 0);

        Child child;
        child.pid = ::fork();
        if (child.pid == 0)
        {
            ::dup2 (in[0], 0);
            ::dup2 (out[1], 1);
            ::close (in[1]);
            ::close (out[0]);
            const char* program = VANDREL_REGISTRY_CHILD;
            if (mode != nullptr)
                ::execl (program, program, mode, (char*) nullptr);
            else
                ::execl (program, program, (char*) nullptr);
            ::_exit (127);
        }

        ::close (in[0]);
        ::close (out[1]);
        child.toChild = in[1];

        // The parent has closed its own copy of the write end, so a child that dies silently makes
        // read return 0 instead of blocking for good. The loop stops at 31 characters, which
        // leaves the last zero of the array as terminator.
        char line[32] = {};
        size_t used = 0;
        while (used < sizeof (line) - 1)
        {
            const auto got = ::read (out[0], line + used, 1);
            if (got <= 0 || line[used] == '\n')
                break;
            ++used;
        }
        ::close (out[0]);
        // "3" and a newline give slot 3, as atoi stops at the newline. An empty answer becomes -1,
        // to keep it apart from a printed 0, which means unregistered.
        child.slot = used > 0 ? std::atoi (line) : -1;
        return child;
    }

    /** Closes the child's input and waits for it; returns its exit status. */
    int leave()
    {
        ::close (toChild);
        toChild = -1;
        int status = 0;
        ::waitpid (pid, &status, 0);
        // This is the raw status from waitpid, so callers take it apart with WIFEXITED and
        // WEXITSTATUS.
        return status;
    }
};

class RegistryFile
{
public:
    RegistryFile() { reload(); }

    // The old bytes are dropped first, so a file that has gone leaves an empty snapshot and not
    // the previous contents.
    void reload()
    {
        bytes.reset();
        InstanceRegistry::getRegistryFile().loadFileAsData (bytes);
    }

    // Asks the disk at the time of the call, while size(), data() and at() answer from the last
    // snapshot.
    bool exists() const { return InstanceRegistry::getRegistryFile().existsAsFile(); }
    size_t size() const { return bytes.getSize(); }
    // The snapshot must hold at least a whole SharedData, so check that the file exists where it
    // may have been deleted. The reference goes stale with the next reload().
    const Data& data() const { return *static_cast<const Data*> (bytes.getData()); }

    /** Little-endian integer at a byte offset, read without the struct. */
    int64_t at (size_t offset, size_t width) const
    {
        const auto* p = static_cast<const uint8_t*> (bytes.getData()) + offset;
        // Lower addresses carry lower digits: the bytes 10 02 00 00 give 0x10 + 0x02 * 256 = 528.
        // A width of 4 passes through int32_t so that a negative number keeps its sign when
        // widened.
        uint64_t value = 0;
        for (size_t i = 0; i < width; ++i)
            value |= static_cast<uint64_t> (p[i]) << (8 * i);
        return width == 4 ? static_cast<int64_t> (static_cast<int32_t> (value)) : static_cast<int64_t> (value);
    }

private:
    juce::MemoryBlock bytes;
};

/** Edits the shared file in place, as another instance would. */
void editShared (const std::function<void (Data&)>& edit)
{
    // The edit goes straight into the mapping without taking the registry's lock, so it belongs
    // where no other instance is busy. The size check comes first because the cast trusts the
    // mapping to hold a whole SharedData.
    auto mapping = OrbekPlatform::SharedMappedFile::open (InstanceRegistry::registryFileName);
    ASSERT_NE (mapping, nullptr);
    ASSERT_GE (mapping->getSize(), sizeof (Data));
    edit (*static_cast<Data*> (mapping->getData()));
}

// Gives the id of a process that has ended and been waited for, so not even a zombie is left under
// that number.
pid_t reapedChildPid()
{
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit (0);
    ::waitpid (pid, nullptr, 0);
    return pid;
}

class InstanceRegistryTest : public vandrel::test::FreshUserFolders
{
};
} // namespace

TEST_F (InstanceRegistryTest, FirstInstanceCreatesTheFileWithItsLayout)
{
    ASSERT_FALSE (InstanceRegistry::getRegistryFile().exists());

    // The two clock readings enclose the constructor, so the registration time must lie between
    // them.
    const auto before = juce::Time::currentTimeMillis();
    InstanceRegistry registry;
    const auto after = juce::Time::currentTimeMillis();

    RegistryFile file;
    // The sizes add up as a 16-byte header (two 4-byte numbers and one 8-byte time) and 32 slots
    // of 16 bytes: 16 + 32 * 16 = 528. Slot 1 thus starts at 16 with its time, has its process id
    // at 24, and slot 2 starts at 32. Raw offsets are used so that a changed struct layout fails
    // here.
    ASSERT_EQ (file.size(), 528u);
    EXPECT_EQ (file.at (0, 4), 1);   // instances
    EXPECT_EQ (file.at (4, 4), 1);   // master slot
    EXPECT_EQ (file.at (8, 8), 0);   // last update check
    EXPECT_GE (file.at (16, 8), before);
    EXPECT_LE (file.at (16, 8), after);
    EXPECT_EQ (file.at (24, 4), ::getpid());
    EXPECT_EQ (file.at (28, 4), 0);
    for (size_t offset = 32; offset < 528; offset += 4)
        EXPECT_EQ (file.at (offset, 4), 0) << "offset " << offset;

    EXPECT_EQ (registry.getOwnSlot(), 1);
    EXPECT_TRUE (registry.isActive());
}

TEST_F (InstanceRegistryTest, RegistryFolderIsPrivateToTheUser)
{
    InstanceRegistry registry;

    struct stat folder {}, file {};
    // lstat does not follow links, so a link standing in for the folder or the file would show as
    // a link. The folder must have exactly mode 0700; the file need only deny everything to group
    // and others.
    ASSERT_EQ (::lstat (OrbekPlatform::PrivateTempFolder::getPath().getFullPathName().toRawUTF8(), &folder), 0);
    ASSERT_EQ (::lstat (InstanceRegistry::getRegistryFile().getFullPathName().toRawUTF8(), &file), 0);
    EXPECT_TRUE (S_ISDIR (folder.st_mode));
    EXPECT_EQ (folder.st_mode & 0777, 0700u);
    EXPECT_EQ (file.st_mode & 0077, 0u);
    EXPECT_EQ (InstanceRegistry::getRegistryFile().getParentDirectory().getParentDirectory(), temp);
}

TEST_F (InstanceRegistryTest, TwoInstancesInOneProcessKeepTheirOwnSlots)
{
    // Both registrations carry the same process id, so an instance has to know its slot by more
    // than that.
    auto first = std::make_unique<InstanceRegistry>();
    auto second = std::make_unique<InstanceRegistry>();
    EXPECT_EQ (first->getOwnSlot(), 1);
    EXPECT_EQ (second->getOwnSlot(), 2);

    first.reset();
    RegistryFile file;
    EXPECT_EQ (file.data().instanceCount, 1);
    // The master's leaving clears the role and does not pass it to the second instance; the next
    // arrival picks it up.
    EXPECT_EQ (file.data().masterSlot, 0);
    EXPECT_EQ (file.data().slots[0].processId, 0);
    EXPECT_EQ (file.data().slots[0].registrationTime, 0);
    EXPECT_EQ (file.data().slots[1].processId, ::getpid());

    // The freed slot is reused and, with no master left, becomes the master.
    InstanceRegistry third;
    EXPECT_EQ (third.getOwnSlot(), 1);
    // The snapshot was taken before the third instance registered.
    file.reload();
    EXPECT_EQ (file.data().masterSlot, 1);
    EXPECT_EQ (file.data().instanceCount, 2);
}

TEST_F (InstanceRegistryTest, LastInstanceDeletesTheFileAndTheNextCreatesItAgain)
{
    {
        // Locals are destroyed in reverse, so b leaves first and a is the last one, whose leaving
        // removes the file.
        InstanceRegistry a, b;
    }
    EXPECT_FALSE (InstanceRegistry::getRegistryFile().exists());

    InstanceRegistry again;
    EXPECT_EQ (again.getOwnSlot(), 1);
    EXPECT_EQ (RegistryFile().data().instanceCount, 1);
}

TEST_F (InstanceRegistryTest, LeavingClearsOnlyItsOwnRegistration)
{
    auto registry = std::make_unique<InstanceRegistry>();
    ASSERT_EQ (registry->getOwnSlot(), 1);

    // Another instance purged this slot (say after a day) and took it over.
    const auto otherTime = juce::Time::currentTimeMillis() - 5;
    // The parent is a live process with an id different from this one, and the time differs as
    // well, so the slot no longer matches what the registry wrote.
    const int otherPid = ::getppid();
    editShared ([&] (Data& d)
                {
                    d.slots[0].processId = otherPid;
                    d.slots[0].registrationTime = otherTime;
                });

    registry.reset();

    RegistryFile file;
    // The count stayed at 1 for the new owner, so the departing instance must not take itself for
    // the last one and delete the file.
    ASSERT_TRUE (file.exists());
    EXPECT_EQ (file.data().slots[0].processId, otherPid);
    EXPECT_EQ (file.data().slots[0].registrationTime, otherTime);
    EXPECT_EQ (file.data().instanceCount, 1);
}

// One planted registration and whether an arriving instance should leave it in place. The text in
// what also becomes part of the test's name.
struct StaleCase
{
    const char* what;
    bool liveProcess;
    int64_t ageMilliseconds; // negative: registered in the future
    bool kept;
};

class StaleSlotTest : public InstanceRegistryTest, public ::testing::WithParamInterface<StaleCase>
{
};

TEST_P (StaleSlotTest, PurgeKeepsOnlyRecentRegistrationsOfRunningProcesses)
{
    const auto& c = GetParam();
    // The holder keeps slot 1 and makes sure the file exists before it is edited.
    InstanceRegistry holder;
    const int pid = c.liveProcess ? static_cast<int> (::getppid()) : static_cast<int> (reapedChildPid());
    editShared ([&] (Data& d)
                {
                    // Index 5 is slot number 6, which is why the master is set to 6. The count of
                    // 2 stands for the holder and this planted entry.
                    d.slots[5].processId = pid;
                    d.slots[5].registrationTime = juce::Time::currentTimeMillis() - c.ageMilliseconds;
                    d.masterSlot = 6;
                    d.instanceCount = 2;
                });

    InstanceRegistry arrival; // purges on arrival
    EXPECT_EQ (arrival.getOwnSlot(), 2);

    RegistryFile file;
    EXPECT_EQ (file.data().slots[5].processId != 0, c.kept);
    // If the entry is kept, the arrival makes three. If it is purged, the count drops to 1 and
    // rises to 2 again, and the vacant master role goes to the arrival in slot 2, not to the
    // holder.
    EXPECT_EQ (file.data().instanceCount, c.kept ? 3 : 2);
    EXPECT_EQ (file.data().masterSlot, c.kept ? 6 : 2);
    if (! c.kept)
    {
        EXPECT_EQ (file.data().slots[5].registrationTime, 0);
    }
}

// A day is 86400000 ms. The case at the limit stays 2 seconds below it, so the time the test
// itself takes cannot push it over.
INSTANTIATE_TEST_SUITE_P (Cases,
                          StaleSlotTest,
                          ::testing::Values (StaleCase { "recent and running", true, 60 * 60 * 1000, true },
                                             StaleCase { "process gone", false, 1000, false },
                                             StaleCase { "older than a day", true, 86400000 + 60000, false },
                                             StaleCase { "exactly a day", true, 86400000 - 2000, true },
                                             StaleCase { "in the future", true, -60000, false }),
                          [] (const auto& info)
                          {
                              // Test names may hold only letters, digits and underscores, so the
                              // spaces are replaced.
                              juce::String name (info.param.what);
                              return name.replaceCharacter (' ', '_').toStdString();
                          });

TEST_F (InstanceRegistryTest, FullRegistryLeavesTheInstanceUnregistered)
{
    InstanceRegistry holder;
    // The free slots are filled with a running process and the current time, so the purge on
    // arrival finds nothing to clear.
    editShared ([] (Data& d)
                {
                    for (auto& slot : d.slots)
                        if (slot.processId == 0)
                            slot = { juce::Time::currentTimeMillis(), static_cast<int32_t> (::getppid()), 0 };
                    d.instanceCount = InstanceRegistry::numSlots;
                });

    InstanceRegistry extra;
    EXPECT_EQ (extra.getOwnSlot(), 0);
    // Being active means that the shared file is in use, not that a slot was found. The instance
    // without a slot is not counted either.
    EXPECT_TRUE (extra.isActive());
    EXPECT_EQ (RegistryFile().data().instanceCount, InstanceRegistry::numSlots);
}

TEST_F (InstanceRegistryTest, UpdateCheckIsDueOncePerSixHoursAcrossInstances)
{
    InstanceRegistry a, b;
    // Asking also claims the check: a true answer stores the current time, so the next question
    // gets false, whether from the same instance or another.
    EXPECT_TRUE (a.isUpdateCheckDue());
    EXPECT_FALSE (a.isUpdateCheckDue());
    EXPECT_FALSE (b.isUpdateCheckDue());

    struct Case
    {
        int64_t storedAgo;
        bool due;
    };
    const int64_t sixHours = InstanceRegistry::updateCheckInterval;
    // The 2-second margins keep both sides of the limit clear of the test's own running time. A
    // stamp in the future counts as due, so a clock that was set back does not hold off checks
    // until it catches up.
    for (const auto& c : { Case { sixHours - 2000, false }, Case { sixHours + 2000, true }, Case { -60000, true } })
    {
        const auto stored = juce::Time::currentTimeMillis() - c.storedAgo;
        editShared ([&] (Data& d) { d.lastUpdateCheck = stored; });
        EXPECT_EQ (b.isUpdateCheckDue(), c.due) << "stored " << c.storedAgo << " ms ago";
        const auto now = RegistryFile().data().lastUpdateCheck;
        if (c.due)
        {
            EXPECT_NEAR (static_cast<double> (now), static_cast<double> (juce::Time::currentTimeMillis()), 5000.0);
        }
        else
        {
            // A refusal must leave the stamp alone; if each question renewed it, frequent asking
            // would put the check off for ever.
            EXPECT_EQ (now, stored);
        }
    }
}

TEST_F (InstanceRegistryTest, FileOfTheWrongSizeIsMadeAfreshUnderTheLock)
{
    // A crash between creating and filling the file leaves it short or empty.
    for (const size_t size : { size_t (0), size_t (5), size_t (527), size_t (600) })
    {
        const int fd = OrbekPlatform::PrivateTempFolder::openFile (InstanceRegistry::registryFileName, O_RDWR | O_CREAT);
        ASSERT_GE (fd, 0);
        // The filler is not zero, so bytes carried over from the old file would show as a wrong
        // count, a taken slot or a false time.
        const std::vector<char> bytes (size, '\x7f');
        ASSERT_EQ (::write (fd, bytes.data(), size), static_cast<ssize_t> (size));
        ::close (fd);

        {
            InstanceRegistry registry;
            EXPECT_TRUE (registry.isActive()) << size;
            EXPECT_EQ (registry.getOwnSlot(), 1) << size;
            EXPECT_EQ (InstanceRegistry::getRegistryFile().getSize(), 528) << size;
            EXPECT_TRUE (registry.isUpdateCheckDue()) << size;
            EXPECT_FALSE (registry.isUpdateCheckDue()) << size;
        }
        EXPECT_FALSE (InstanceRegistry::getRegistryFile().exists()) << "the last instance leaving removes it";
    }
}

TEST_F (InstanceRegistryTest, FileThatCannotBeMappedLeavesTheInstanceOutsideAndChecksAlwaysDue)
{
    // The private folder is made as the product makes it, then a folder stands
    // where the registry file should be.
    const int folder = OrbekPlatform::PrivateTempFolder::openFolder (true);
    ASSERT_GE (folder, 0);
    ::close (folder);
    ASSERT_TRUE (InstanceRegistry::getRegistryFile().createDirectory().wasOk());

    InstanceRegistry registry;
    EXPECT_FALSE (registry.isActive());
    EXPECT_EQ (registry.getOwnSlot(), 0);
    // With no shared file there is nowhere to store the time of a check, so asking again still
    // gives true.
    EXPECT_TRUE (registry.isUpdateCheckDue());
    EXPECT_TRUE (registry.isUpdateCheckDue());
}

TEST_F (InstanceRegistryTest, ChildProcessesRegisterSeeEachOtherAndLeave)
{
    std::vector<Child> children;
    for (int i = 0; i < 3; ++i)
        children.push_back (Child::start());

    std::vector<int> slots;
    for (const auto& child : children)
        slots.push_back (child.slot);
    // Sorting leaves the check independent of which child got which slot; only the set 1, 2, 3
    // matters.
    std::sort (slots.begin(), slots.end());
    EXPECT_EQ (slots, (std::vector<int> { 1, 2, 3 }));

    InstanceRegistry own;
    EXPECT_EQ (own.getOwnSlot(), 4);

    RegistryFile file;
    EXPECT_EQ (file.data().instanceCount, 4);
    for (const auto& child : children)
        EXPECT_EQ (file.data().slots[child.slot - 1].processId, child.pid);

    for (auto& child : children)
    {
        // leave() waits for the child to end, so the registrations are already cleared when the
        // file is reloaded. The instance in this process keeps the file from being deleted with
        // the last child.
        const int status = child.leave();
        EXPECT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == 0);
    }

    file.reload();
    EXPECT_EQ (file.data().instanceCount, 1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (file.data().slots[i].processId, 0);
    EXPECT_EQ (file.data().slots[3].processId, ::getpid());
}

TEST_F (InstanceRegistryTest, KilledChildCountsAsGoneWhetherReapedOrNot)
{
    auto child = Child::start();
    ASSERT_EQ (child.slot, 1);
    ASSERT_EQ (::kill (child.pid, SIGKILL), 0);

    // Wait until it has died but leave it unreaped: a zombie.
    siginfo_t info {};
    // WNOWAIT reports the death but leaves the child waitable. A zombie still answers a plain kill
    // (pid, 0), so the liveness check has to look further than that.
    ASSERT_EQ (::waitid (P_PID, static_cast<id_t> (child.pid), &info, WEXITED | WNOWAIT), 0);
    EXPECT_FALSE (OrbekPlatform::isProcessRunning (child.pid));

    {
        InstanceRegistry arrival;
        EXPECT_EQ (arrival.getOwnSlot(), 1) << "the dead child's slot was purged and reused";
        EXPECT_EQ (RegistryFile().data().instanceCount, 1);
    }

    child.leave(); // reaps it
    EXPECT_FALSE (OrbekPlatform::isProcessRunning (child.pid));
}

TEST (ProcessLiveness, KnowsRunningEndedAndInvalidProcesses)
{
    EXPECT_TRUE (OrbekPlatform::isProcessRunning (OrbekPlatform::currentProcessId()));
    EXPECT_TRUE (OrbekPlatform::isProcessRunning (static_cast<int> (::getppid())));
    EXPECT_FALSE (OrbekPlatform::isProcessRunning (static_cast<int> (reapedChildPid())));
    // For kill(), 0 means the caller's process group and -1 every process it may signal, so a
    // plain probe could succeed for either although neither names a single process.
    EXPECT_FALSE (OrbekPlatform::isProcessRunning (0));
    EXPECT_FALSE (OrbekPlatform::isProcessRunning (-1));
}

class NamedProcessLockTest : public InstanceRegistryTest
{
};

TEST_F (NamedProcessLockTest, TwoLocksOfOneNameExcludeEachOtherInOneProcess)
{
    // Two objects with one name stand for two instances loaded into the same host.
    OrbekPlatform::NamedProcessLock a (InstanceRegistry::lockName), b (InstanceRegistry::lockName);
    ASSERT_TRUE (a.enter());
    EXPECT_TRUE (a.enter()) << "the holder may enter again";

    // Starts as true so that the expectation fails unless the thread really ran and was turned
    // away. The thread exits the lock if it does get it, which keeps enter and exit balanced.
    std::atomic<bool> otherGotIt { true };
    std::thread other ([&] { otherGotIt = b.enter (100); if (otherGotIt) b.exit(); });
    other.join();
    EXPECT_FALSE (otherGotIt);

    a.exit();
    std::thread stillHeld ([&] { otherGotIt = b.enter (50); if (otherGotIt) b.exit(); });
    stillHeld.join();
    EXPECT_FALSE (otherGotIt) << "one exit of two keeps the lock";

    // The second exit matches the second enter, and now the other object can get the lock.
    a.exit();
    EXPECT_TRUE (b.enter (1000));
    b.exit();
}

TEST_F (NamedProcessLockTest, OneLockObjectExcludesOtherThreads)
{
    // The right to enter again belongs to the holding thread, not to the object, so another thread
    // using the same object is kept out.
    OrbekPlatform::NamedProcessLock lock (InstanceRegistry::lockName);
    ASSERT_TRUE (lock.enter());
    std::atomic<bool> otherGotIt { true };
    std::thread other ([&] { otherGotIt = lock.enter (100); if (otherGotIt) lock.exit(); });
    other.join();
    EXPECT_FALSE (otherGotIt);
    lock.exit();
}

TEST_F (NamedProcessLockTest, ExcludesOtherProcesses)
{
    auto child = Child::start ("hold-lock");
    // Here the number is no registry slot to compare; it shows that the child answered before the
    // lock is tried.
    ASSERT_GE (child.slot, 0);

    OrbekPlatform::NamedProcessLock lock (InstanceRegistry::lockName);
    EXPECT_FALSE (lock.enter (200));

    // leave() returns after the child has ended, so the lock can no longer be held by it when it
    // is tried again.
    const int status = child.leave();
    EXPECT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == 0);
    EXPECT_TRUE (lock.enter (2000));
    lock.exit();
}

struct UnsafeFolderCase
{
    const char* what;
    const char* shellSetup; // run with $F = the private folder's path, $T = the temporary folder
    bool needsRoot = false;   // only root can give a folder to another user
};

class UnsafeFolderTest : public InstanceRegistryTest, public ::testing::WithParamInterface<UnsafeFolderCase>
{
};

TEST_P (UnsafeFolderTest, LockFailsInsteadOfPretending)
{
    // Without root the chown in the setup would fail, so the case is skipped and not reported as a
    // failure.
    if (GetParam().needsRoot && geteuid() != 0)
        GTEST_SKIP() << "only root can make a folder that another user owns";
    const auto folder = OrbekPlatform::PrivateTempFolder::getPath().getFullPathName();
    // The two paths become shell variables in single quotes, and the case's own commands follow in
    // the same shell. This runs before the lock and the registry are created, so they meet the
    // folder in its prepared state.
    const auto command = juce::String ("F='") + folder + "'; T='" + temp.getFullPathName() + "'; " + GetParam().shellSetup;
    ASSERT_EQ (std::system (command.toRawUTF8()), 0);

    OrbekPlatform::NamedProcessLock lock (InstanceRegistry::lockName);
    EXPECT_FALSE (lock.enter (100));

    // The registry must stay out as well: without the lock it takes no slot and does not count
    // itself as active.
    InstanceRegistry registry;
    EXPECT_FALSE (registry.isActive());
    EXPECT_EQ (registry.getOwnSlot(), 0);
}

// The names already use underscores, so they serve as test names unchanged. In the case with the
// linked lock file the folder itself is in order, which leaves the link as the reason for the
// refusal.
INSTANTIATE_TEST_SUITE_P (Cases,
                          UnsafeFolderTest,
                          ::testing::Values (UnsafeFolderCase { "file_in_its_place", "echo x > \"$F\"" },
                                             UnsafeFolderCase { "open_to_others", "mkdir -m 0777 \"$F\"" },
                                             UnsafeFolderCase { "link_to_elsewhere", "mkdir -m 0700 \"$T/elsewhere\" && ln -s \"$T/elsewhere\" \"$F\"" },
                                             UnsafeFolderCase { "lock_file_is_a_link", "mkdir -m 0700 \"$F\" && ln -s /etc/hostname \"$F/VandrelSharedDataLock\"" },
                                             UnsafeFolderCase { "owned_by_another_user", "mkdir -m 0700 \"$F\" && chown 12345 \"$F\"", true }),
                          [] (const auto& info) { return std::string (info.param.what); });
