/*
 * Replaces a file's content by writing a hidden temporary file beside it and renaming that over
 * the target. Up to the rename, a failure removes the temporary and leaves the old content in
 * place. A process that dies midway can leave its temporary behind, and removeStaleTemporaryFiles
 * clears those by their name form.
 */
#include "platform/AtomicFileWriter.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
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

    // Keep the target's permissions; a new file gets the usual ones (umask).
    mode_t mode = 0666;
    struct stat existing {};
    if (::stat (target.getFullPathName().toRawUTF8(), &existing) == 0 && S_ISREG (existing.st_mode))
        mode = existing.st_mode & 07777;

    // The temporary sits in the target's own folder because rename cannot cross file systems.
    const auto pattern = folder.getChildFile ("." + target.getFileName() + ".XXXXXX").getFullPathName();
    // mkostemp overwrites the six X characters in place, so it needs a writable, terminated copy
    // of the path.
    juce::HeapBlock<char> temporaryPath (pattern.getNumBytesAsUTF8() + 1, true);
    pattern.copyToUTF8 (temporaryPath.get(), pattern.getNumBytesAsUTF8() + 1);

    const int fd = ::mkostemp (temporaryPath.get(), O_CLOEXEC);
    if (fd < 0)
        return false;

    bool ok = writeAll (fd, static_cast<const char*> (data), size);
    ok = ok && ::fchmod (fd, mode) == 0;
    // The data must reach the disk before the rename, or a crash could leave the target's name on
    // incomplete content.
    ok = ok && ::fsync (fd) == 0;
    // close stands first so that the descriptor is released even when an earlier step failed.
    ok = (::close (fd) == 0) && ok;
    ok = ok && ::rename (temporaryPath.get(), target.getFullPathName().toRawUTF8()) == 0;

    if (! ok)
    {
        ::unlink (temporaryPath.get());
        return false;
    }

    // Make the rename itself durable.
    const int folderFd = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new content is already in place, so failing to open or sync the folder does not turn the
    // result into false.
    if (folderFd >= 0)
    {
        ::fsync (folderFd);
        ::close (folderFd);
    }
    return true;
}
} // namespace OrbekPlatform
