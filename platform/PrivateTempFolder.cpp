/*
 * Keeps this user's files in one checked folder: openFolder makes and verifies it, and the other
 * operations act relative to the descriptor it returns. The folder that passed the checks is
 * therefore the one used, even if its path is swapped meanwhile. Nothing is kept between calls.
 */
#include "platform/PrivateTempFolder.h"

#include "platform/RegularFileReader.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace OrbekPlatform
{
juce::File PrivateTempFolder::getPath()
{
    return juce::File::getSpecialLocation (juce::File::tempDirectory)
        .getChildFile (juce::String (VANDREL_PRODUCT_NAME "-") + juce::String (static_cast<juce::int64> (::geteuid())));
}

int PrivateTempFolder::openFolder (bool createWhenMissing)
{
    const auto path = getPath().getFullPathName();

    // EEXIST is fine, since another instance may have made the folder first; the checks below
    // judge whatever is there.
    if (createWhenMissing && ::mkdir (path.toRawUTF8(), 0700) != 0 && errno != EEXIST)
        return -1;

    const int folder = ::open (path.toRawUTF8(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0)
        return -1;

    struct stat info {};
    // The mask covers the group and other bits: 0700 & 0077 is 0 and passes, 0750 & 0077 leaves
    // 0050 and is refused.
    if (::fstat (folder, &info) != 0 || ! S_ISDIR (info.st_mode) || info.st_uid != ::geteuid()
        || (info.st_mode & 0077) != 0)
    {
        ::close (folder);
        return -1;
    }

    return folder;
}

int PrivateTempFolder::openFile (const char* name, int flags)
{
    // Only a call that may create the file may create the folder.
    const int folder = openFolder ((flags & O_CREAT) != 0);
    if (folder < 0)
        return -1;

    // Never through a link; a FIFO in the file's place is refused, not waited on.
    FileProblem problem;
    const int fd = openRegularFileAt (folder, name, flags | O_NOFOLLOW | O_NOCTTY, 0600, problem);
    ::close (folder);

    if (fd < 0)
        return -1;

    struct stat info {};
    if (::fstat (fd, &info) != 0 || info.st_uid != ::geteuid())
    {
        ::close (fd);
        return -1;
    }

    return fd;
}

bool PrivateTempFolder::fileExists (const char* name)
{
    const int folder = openFolder (false);
    if (folder < 0)
        return false;

    struct stat info {};
    const bool exists = ::fstatat (folder, name, &info, AT_SYMLINK_NOFOLLOW) == 0;
    ::close (folder);
    return exists;
}

bool PrivateTempFolder::removeFile (const char* name)
{
    const int folder = openFolder (false);
    if (folder < 0)
        return false;

    // A file that was already missing counts as gone. errno is read before close, which could
    // overwrite it.
    const bool gone = ::unlinkat (folder, name, 0) == 0 || errno == ENOENT;
    ::close (folder);
    return gone;
}
} // namespace OrbekPlatform
