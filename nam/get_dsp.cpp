/*
 * Turns model text, from memory or from a file, into a built DSP. The path overload reads the file
 * into a string and passes it to the text overload, which checks the size, reserves memory for the
 * parse, parses the JSON and hands the tree to buildModel. Failures leave as exceptions, and the
 * size cap is applied to the file before and after reading as well as to the text.
 */
#include "nam/get_dsp.h"

#include "nam/JsonField.h"
#include "nam/ModelError.h"
#include "nam/ModelLoader.h"
#include "nam/ParseMemoryReservation.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nam
{
namespace
{
std::string tooLarge (const std::string& what)
{
    return what + ": larger than " + std::to_string (maxModelFileBytes >> 20) + " MB, too large for a model file";
}

/** Closes the descriptor however the read ends. */
struct Descriptor
{
    int fd;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close (fd);
    }
};

/** The whole file, read from the one descriptor that was checked. */
std::string readModelText (const std::filesystem::path& modelFile)
{
    const std::string name = modelFile.string();
    // O_NONBLOCK keeps the open from hanging on a FIFO that has no writer; the S_ISREG check below
    // then rejects it.
    const Descriptor file { ::open (modelFile.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) };
    if (file.fd < 0)
        throw ModelError (name + (errno == ENOENT || errno == ENOTDIR ? ": no such model file" : ": cannot be opened"));
    struct stat info {};
    if (::fstat (file.fd, &info) != 0)
        throw ModelError (name + ": its size cannot be read");
    if (! S_ISREG (info.st_mode))
        throw ModelError (name + ": not a regular file, so not a model file");
    if (static_cast<std::uintmax_t> (info.st_size) > maxModelFileBytes)
        throw ModelFileTooLargeError (tooLarge (name));

    // The file may grow between the fstat and the read: one byte past the
    // cap is enough to know it is too large.
    std::string text (static_cast<std::size_t> (info.st_size) + 1, '\0');
    std::size_t got = 0;
    while (got < text.size())
    {
        const ssize_t n = ::read (file.fd, text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw ModelError (name + ": could not be read whole");
        if (n == 0)
            break;
        got += static_cast<std::size_t> (n);
        // A file of 100 bytes gets a buffer of 101, so normally the next read returns 0 and
        // nothing is resized. If byte 101 does arrive, the file has grown and the buffer doubles
        // to 202, limited to one byte past the cap.
        if (got == text.size() && got <= maxModelFileBytes)
            text.resize (std::min<std::size_t> (2 * text.size(), maxModelFileBytes + 1));
    }
    if (got > maxModelFileBytes)
        throw ModelFileTooLargeError (tooLarge (name));
    text.resize (got);
    return text;
}
} // namespace

std::unique_ptr<DSP> get_dsp (const char* data, std::size_t size, const LoadControl& control)
{
    if (size > maxModelFileBytes)
        throw ModelFileTooLargeError (tooLarge ("model text of " + std::to_string (size) + " bytes"));
    // Asked here and again after the parse, because the parse itself is not given control and runs
    // to its end once started.
    control.check();
    // Held until the model is built and the tree freed.
    const ParseMemoryReservation reservation (data, size);
    nlohmann::json root;
    // Only the JSON library's own exceptions become ModelError; std::bad_alloc passes through
    // unchanged.
    try
    {
        root = nlohmann::json::parse (data, data + size);
    }
    catch (const nlohmann::json::exception& e)
    {
        throw ModelError ("not a valid JSON file: " + std::string (e.what()));
    }
    control.check();
    return buildModel (JsonField (root, ""), 0, control);
}

std::unique_ptr<DSP> get_dsp (const std::filesystem::path& modelFile)
{
    const std::string text = readModelText (modelFile);
    return get_dsp (text.data(), text.size(), LoadControl {});
}
} // namespace nam
