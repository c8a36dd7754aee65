#pragma once

#include <juce_core/juce_core.h>

// The temporary folder is shared by every user of the machine, so files that
// only this user's instances may touch (the registry and its lock) live in a
// folder inside it that only this user can enter. Every file in it is opened
// relative to that checked folder and never through a symbolic link, so no
// other user can read, replace or lock them.

namespace OrbekPlatform
{
struct PrivateTempFolder
{
    /** The folder's path: "<temp folder>/Vandrel-<user id>". It is not created
        or checked by this call. Any thread. */
    static juce::File getPath();

    /** Creates the folder (mode 0700) when missing, checks that it is a real
        folder owned by this user that nobody else can enter, then opens the file
        `name` inside it with the given open(2) flags (O_CREAT makes it mode 0600).
        Returns the descriptor (close-on-exec), or -1 when the folder is unsafe or
        the file can't be opened or is no regular file of this user. Any thread. */
    static int openFile (const char* name, int flags);

    /** True when `name` exists inside the folder (not following links). */
    static bool fileExists (const char* name);

    /** Removes `name` from the folder; true when it is gone afterwards. */
    static bool removeFile (const char* name);

    /** Opens the checked folder itself; -1 when it is missing or unsafe. */
    static int openFolder (bool createWhenMissing);
};
} // namespace OrbekPlatform
