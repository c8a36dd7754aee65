#pragma once

#include <cstddef>
#include <memory>
#include <optional>

namespace OrbekPlatform
{
/**
    A small file in the private temporary folder, mapped for reading and
    writing and shared with every other process that maps it. The file is
    opened without following links (see PrivateTempFolder).
*/
class SharedMappedFile
{
public:
    ~SharedMappedFile();

    /** Creates the file filled with `size` zero bytes unless it exists already.
        True when it exists afterwards. */
    static bool createZeroFilled (const char* name, size_t size);

    /** Maps the whole file; null when it is missing, unsafe or empty. */
    static std::unique_ptr<SharedMappedFile> open (const char* name);

    /** The size of the file when it is a regular file of this user that open()
        accepts, whatever its size (0 too); nothing when it is missing or unsafe. */
    static std::optional<size_t> sizeOfFile (const char* name);

    void* getData() const noexcept { return address; }
    size_t getSize() const noexcept { return size; }

private:
    SharedMappedFile (void* address, size_t size);

    void* address;
    size_t size;
};
} // namespace OrbekPlatform
