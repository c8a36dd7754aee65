/*
 * Opens files so that the checks apply to the descriptor later read, not to a path that may change
 * in between. readRegularFile goes through openRegularFile, which is openRegularFileAt on the
 * current folder; failures come back as a FileProblem. stampOfFile builds its stamp the same way
 * from the path, so it can be compared with one taken at opening.
 */
#include "platform/RegularFileReader.h"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace OrbekPlatform
{
namespace
{
FileProblem problemFromErrno (int error) noexcept
{
    switch (error)
    {
        case ENOENT:
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP:
            return FileProblem::missing;
        case ENXIO:   // a FIFO opened for writing with no reader
        case EISDIR:
        case ENODEV:
            return FileProblem::notRegular;
        default:
            return FileProblem::unreadable;
    }
}

FileStamp stampFrom (const struct stat& info) noexcept
{
    // Seconds are widened to 64 bits before multiplying; 2 s and 5 ns give 2000000005.
    return { static_cast<std::int64_t> (info.st_size),
             static_cast<std::int64_t> (info.st_mtim.tv_sec) * 1000000000 + static_cast<std::int64_t> (info.st_mtim.tv_nsec) };
}

// Owns a descriptor so that each early return of readRegularFile closes it.
struct Descriptor
{
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close (fd);
    }
};
} // namespace

int openRegularFile (const char* path, int flags, mode_t mode, FileProblem& problem, FileStamp* stamp)
{
    return openRegularFileAt (AT_FDCWD, path, flags, mode, problem, stamp);
}

int openRegularFileAt (int folder, const char* path, int flags, mode_t mode, FileProblem& problem, FileStamp* stamp)
{
    problem = FileProblem::none;
    if (path == nullptr || *path == '\0')
    {
        problem = FileProblem::missing;
        return -1;
    }

    int fd;
    // A signal can interrupt the open before it finishes; that is no failure of the file, so it is
    // tried again.
    do
        fd = ::openat (folder, path, flags | O_NONBLOCK | O_CLOEXEC, mode);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
    {
        // A link refused by O_NOFOLLOW is there, just not to be opened.
        problem = errno == ELOOP && (flags & O_NOFOLLOW) != 0 ? FileProblem::notRegular : problemFromErrno (errno);
        return -1;
    }

    struct stat info {};
    if (::fstat (fd, &info) != 0 || ! S_ISREG (info.st_mode))
    {
        ::close (fd);
        problem = FileProblem::notRegular;
        return -1;
    }
    if (stamp != nullptr)
        *stamp = stampFrom (info);
    return fd;
}

FileProblem readRegularFile (const char* path, std::size_t maxBytes, std::string& content, FileStamp* stamp)
{
    content.clear();
    FileProblem problem;
    FileStamp opened;
    Descriptor file { openRegularFile (path, O_RDONLY, 0, problem, &opened) };
    if (file.fd < 0)
        return problem;
    if (opened.size < 0 || static_cast<std::uint64_t> (opened.size) > maxBytes)
        return FileProblem::tooLarge;

    // Room for one byte past the limit: a file that grew since the check is refused too.
    content.resize (static_cast<std::size_t> (opened.size) + 1);
    // The spare byte also lets an unchanged file end without growing the buffer: 10 bytes get room
    // for 11, the first full read leaves one free, and the next read returns 0.
    std::size_t filled = 0;
    for (;;)
    {
        if (filled == content.size())
        {
            // A full buffer above the limit proves the file is too large. Otherwise it doubles,
            // capped one past the limit: with maxBytes 100 and 40 bytes at opening, the sizes are
            // 41, 82, 101, and filling 101 is refused.
            if (content.size() > maxBytes)
            {
                content.clear();
                return FileProblem::tooLarge;
            }
            content.resize (std::min (maxBytes + 1, content.size() * 2));
        }
        const auto got = ::read (file.fd, content.data() + filled, content.size() - filled);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
        {
            content.clear();
            return FileProblem::unreadable;
        }
        if (got == 0)
            break;
        filled += static_cast<std::size_t> (got);
    }
    if (filled > maxBytes)
    {
        content.clear();
        return FileProblem::tooLarge;
    }
    content.resize (filled);
    // This stamp dates from before the reading, so a change made meanwhile can show up against a
    // later stampOfFile. On failure the caller's stamp is left untouched.
    if (stamp != nullptr)
        *stamp = opened;
    return FileProblem::none;
}

FileStamp stampOfFile (const char* path)
{
    struct stat info {};
    // stat follows links, so a link gets its target's stamp. The default stamp has size -1, which
    // isKnown reports as unknown.
    if (path == nullptr || ::stat (path, &info) != 0 || ! S_ISREG (info.st_mode))
        return {};
    return stampFrom (info);
}
} // namespace OrbekPlatform
