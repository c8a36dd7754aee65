/*
 * Reads a file by its descriptor with pread, at an offset kept in `position`, so the descriptor's
 * own offset is neither used nor moved. The length is asked of fstat at each call, so a file that
 * grows or shrinks meanwhile is seen at its current size.
 */
#include "processor/loading/DescriptorInputStream.h"

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

DescriptorInputStream::DescriptorInputStream (int descriptor) noexcept : fd (descriptor) {}

DescriptorInputStream::~DescriptorInputStream()
{
    if (fd >= 0)
        ::close (fd);
}

juce::int64 DescriptorInputStream::getTotalLength()
{
    struct stat info {};
    return fd >= 0 && ::fstat (fd, &info) == 0 ? static_cast<juce::int64> (info.st_size) : -1;
}

bool DescriptorInputStream::isExhausted()
{
    // Without a length (-1) the stream counts as exhausted, even at position 0.
    return position >= getTotalLength();
}

int DescriptorInputStream::read (void* destination, int maxBytes)
{
    if (fd < 0 || maxBytes <= 0)
        return 0;
    ssize_t got;
    do
        got = ::pread (fd, destination, static_cast<size_t> (maxBytes), static_cast<off_t> (position));
    while (got < 0 && errno == EINTR);
    // End of file and a failed read both give 0 and leave the position where it was.
    if (got <= 0)
        return 0;
    position += got;
    return static_cast<int> (got);
}

juce::int64 DescriptorInputStream::getPosition()
{
    return position;
}

bool DescriptorInputStream::setPosition (juce::int64 newPosition)
{
    // A position past the end is accepted: isExhausted() is then true and read() gives 0.
    if (newPosition < 0)
        return false;
    position = newPosition;
    return true;
}
