/*
 * Creates, measures and maps files that PrivateTempFolder opens. createZeroFilled gives a file its
 * full length first, because open maps whatever length it finds and refuses an empty file. The
 * returned object owns the mapping, and its destructor unmaps it; no descriptor outlives a call.
 */
#include "platform/SharedMappedFile.h"

#include "platform/PrivateTempFolder.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace OrbekPlatform
{
SharedMappedFile::SharedMappedFile (void* a, size_t s) : address (a), size (s) {}

SharedMappedFile::~SharedMappedFile()
{
    ::munmap (address, size);
}

bool SharedMappedFile::createZeroFilled (const char* name, size_t byteCount)
{
    // O_EXCL lets one creator win. For the others the open fails, and an existing name counts as
    // success whatever its size.
    const int fd = PrivateTempFolder::openFile (name, O_RDWR | O_CREAT | O_EXCL);
    if (fd < 0)
        return PrivateTempFolder::fileExists (name);

    const std::vector<char> zeros (byteCount, 0);
    size_t done = 0;
    while (done < byteCount)
    {
        const auto written = ::write (fd, zeros.data() + done, byteCount - done);
        if (written < 0 && errno == EINTR)
            continue;
        // A write may be partial, so the loop resumes at done; a result of 0 ends it too, instead
        // of spinning.
        if (written <= 0)
            break;
        done += static_cast<size_t> (written);
    }
    ::close (fd);

    if (done != byteCount)
    {
        // A short file would never be used; let the next attempt start afresh.
        PrivateTempFolder::removeFile (name);
        return false;
    }
    return true;
}

std::optional<size_t> SharedMappedFile::sizeOfFile (const char* name)
{
    const int fd = PrivateTempFolder::openFile (name, O_RDONLY);
    if (fd < 0)
        return std::nullopt;

    struct stat info {};
    const bool known = ::fstat (fd, &info) == 0 && info.st_size >= 0;
    ::close (fd);
    return known ? std::optional<size_t> (static_cast<size_t> (info.st_size)) : std::nullopt;
}

std::unique_ptr<SharedMappedFile> SharedMappedFile::open (const char* name)
{
    const int fd = PrivateTempFolder::openFile (name, O_RDWR);
    if (fd < 0)
        return {};

    struct stat info {};
    if (::fstat (fd, &info) != 0 || info.st_size <= 0)
    {
        ::close (fd);
        return {};
    }

    const auto length = static_cast<size_t> (info.st_size);
    // MAP_SHARED makes writes visible to the other processes mapping the file. The mapping stays
    // valid after the descriptor is closed.
    void* address = ::mmap (nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    ::close (fd);

    if (address == MAP_FAILED)
        return {};

    return std::unique_ptr<SharedMappedFile> (new SharedMappedFile (address, length));
}
} // namespace OrbekPlatform
