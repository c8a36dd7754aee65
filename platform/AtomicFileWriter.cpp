#include "platform/AtomicFileWriter.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace OrbekPlatform
{
namespace
{
bool writeAll (int fd, const char* bytes, size_t size)
{
    while (size > 0)
    {
        const auto written = ::write (fd, bytes, size);
        if (written < 0)
        {
            // A signal arrived before any byte was written, so the same range is tried again.
            if (errno == EINTR)
                continue;
            return false;
        }
        // write may accept fewer bytes than asked: if 4096 of 10000 go through, the next pass
        // starts at 4096 with 5904 left.
        bytes += written;
        size -= static_cast<size_t> (written);
    }
    return true;
}

/** Creates "<prefix>XXXXXX" (six random letters and digits, the form that
    removeStaleTemporaryFiles looks for) exclusively, with `mode` before the umask.
    Returns the descriptor, or -1. */
int createTemporaryFile (const std::string& prefix, mode_t mode, std::string& path)
{
    static constexpr char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    juce::Random random;

    for (int attempt = 0; attempt < 100; ++attempt)
    {
        path = prefix;
        for (int i = 0; i < 6; ++i)
            path += letters[random.nextInt (static_cast<int> (sizeof (letters)) - 1)];

        int fd;
        do
            fd = ::open (path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        while (fd < 0 && errno == EINTR);

        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}
} // namespace

// Returns how many files were really deleted. A replace still in progress uses the same name form,
// so this must not run alongside one for a matching target.
int removeStaleTemporaryFiles (const juce::File& folder, const juce::String& targetPattern)
{
    int removed = 0;
    // The same name form replaceFileContent makes: "." + target + "." + six characters.
    for (const auto& leftover : folder.findChildFiles (juce::File::findFiles, false, "." + targetPattern + ".??????"))
        if (! leftover.isSymbolicLink() && leftover.deleteFile())
            ++removed;
    return removed;
}

bool replaceFileContent (const juce::File& requestedTarget, const void* data, size_t size)
{
    // A file the user linked elsewhere is replaced where the link points.
    const auto target = requestedTarget.isSymbolicLink() ? requestedTarget.getLinkedTarget() : requestedTarget;
    const auto folder = target.getParentDirectory();
    if (! folder.isDirectory())
        return false;

    // A replaced file keeps its permissions; a new one gets what the user's
    // umask (and the folder's default ACL) allows, which only the kernel
    // applies: a new file's temporary file is created with 0666 for that, not
    // with mkstemp's 0600. One that replaces a file starts private and gets
    // the old mode only when written.
    std::optional<mode_t> keptMode;
    struct stat existing {};
    if (::stat (target.getFullPathName().toRawUTF8(), &existing) == 0 && S_ISREG (existing.st_mode))
        keptMode = existing.st_mode & 07777;

    std::string temporaryPath;
    const auto prefix = juce::File::addTrailingSeparator (folder.getFullPathName()) + "." + target.getFileName() + ".";
    const int fd = createTemporaryFile (prefix.toStdString(), keptMode.has_value() ? 0600 : 0666, temporaryPath);
    if (fd < 0)
        return false;

    bool ok = writeAll (fd, static_cast<const char*> (data), size);
    ok = ok && (! keptMode.has_value() || ::fchmod (fd, *keptMode) == 0);
    ok = ok && ::fsync (fd) == 0;
    ok = (::close (fd) == 0) && ok;
    ok = ok && ::rename (temporaryPath.c_str(), target.getFullPathName().toRawUTF8()) == 0;

    if (! ok)
    {
        ::unlink (temporaryPath.c_str());
        return false;
    }

    // Make the rename itself durable.
    const int folderFd = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0)
    {
        ::fsync (folderFd);
        ::close (folderFd);
    }
    return true;
}
} // namespace OrbekPlatform
