/*
 * Sorts a file into a Problem by its path's status, then words that problem for the user. check
 * returns the first obstacle it meets, so the kind of file is settled before its size and
 * permission.
 */
#include "processor/AssetFileCheck.h"

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

AssetFileCheck::Problem AssetFileCheck::check (const juce::File& file, std::uint64_t maxBytes)
{
    const auto path = file.getFullPathName();
    if (path.isEmpty())
        return Problem::missing;

    struct stat info {};
    // EACCES here means a folder on the way can't be searched, so whether the file exists is
    // unknown.
    if (::stat (path.toRawUTF8(), &info) != 0)
        return errno == EACCES ? Problem::unreadable : Problem::missing;
    if (! S_ISREG (info.st_mode))
        return Problem::notRegular;
    if (maxBytes > 0 && static_cast<std::uint64_t> (info.st_size) > maxBytes)
        return Problem::tooLarge;
    if (::access (path.toRawUTF8(), R_OK) != 0)
        return Problem::unreadable;
    return Problem::none;
}

juce::String AssetFileCheck::quotedName (const juce::File& file)
{
    return "\"" + file.getFileName() + "\"";
}

juce::String AssetFileCheck::describe (Problem problem, const juce::File& file, std::uint64_t maxBytes)
{
    const auto name = quotedName (file);
    switch (problem)
    {
        case Problem::missing:
            return name + " could not be found.";
        case Problem::notRegular:
            return name + " is not a regular file.";
        case Problem::tooLarge:
            // Shifting by 20 divides by 1048576 and rounds down: a limit of 104857600 reads as 100
            // MB, 1572864 as 1 MB.
            return name + " is larger than " + juce::String (static_cast<juce::int64> (maxBytes >> 20))
                   + " MB, too large to load.";
        case Problem::unreadable:
            return name + " could not be read (no permission).";
        case Problem::none:
            break;
    }
    return {};
}
