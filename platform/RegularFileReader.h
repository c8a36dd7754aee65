#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <sys/types.h>

namespace OrbekPlatform
{
/** Which version of a file was read: a file exported again under the same
    name differs in one or both. */
struct FileStamp
{
    std::int64_t size = -1;
    std::int64_t modifiedNanoseconds = 0;

    bool isKnown() const noexcept { return size >= 0; }
    bool operator== (const FileStamp& other) const noexcept
    {
        return size == other.size && modifiedNanoseconds == other.modifiedNanoseconds;
    }
    bool operator!= (const FileStamp& other) const noexcept { return ! operator== (other); }
};

/** Why a file was not read. */
enum class FileProblem
{
    none,
    missing,
    notRegular, // a folder, a FIFO, a device or a socket (a link is followed first,
                // unless O_NOFOLLOW refuses it: then the link itself)
    tooLarge,
    unreadable
};

/**
    Opens `path` with `flags` (O_RDONLY, O_RDWR, O_CREAT ...) plus O_NONBLOCK
    and O_CLOEXEC, then checks on the open descriptor that it is a regular
    file: so neither a FIFO (whose open would wait for a writer for good) nor
    one swapped in after an earlier check can hang the caller. Returns the
    descriptor, or -1 with `problem` set. `stamp` (optional) receives the
    descriptor's size and modification time. Any thread but the audio one.
*/
int openRegularFile (const char* path, int flags, mode_t mode, FileProblem& problem, FileStamp* stamp = nullptr);

/** The same, for `name` relative to the open folder `folder` (AT_FDCWD for
    the current one), as openat(2): a caller that has checked the folder
    keeps that check for the file. */
int openRegularFileAt (int folder, const char* name, int flags, mode_t mode, FileProblem& problem, FileStamp* stamp = nullptr);

/**
    Reads the whole regular file at `path` into `content` through
    openRegularFile, refusing one larger than `maxBytes` (checked on the
    descriptor, and again while reading, for a file that grows meanwhile).
    On failure `content` is empty. Any thread but the audio one.
*/
FileProblem readRegularFile (const char* path, std::size_t maxBytes, std::string& content, FileStamp* stamp = nullptr);

/** The stamp of the file at `path` now, unknown when it can't be read. */
FileStamp stampOfFile (const char* path);
} // namespace OrbekPlatform
