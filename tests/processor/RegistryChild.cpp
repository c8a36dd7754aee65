// A separate process for the registry tests: it registers (or takes the shared
// lock), prints its slot, and leaves when its standard input closes.

#include "processor/settings/InstanceRegistry.h"

#include <cstdio>
#include <cstring>
#include <unistd.h>

int main (int argc, char** argv)
{
    const bool holdLock = argc > 1 && std::strcmp (argv[1], "hold-lock") == 0;

    int exitCode = 0;
    {
        InstanceRegistry registry;
        if (holdLock && ! registry.getLock().enter (-1))
            exitCode = 2;

        std::printf ("%d\n", registry.getOwnSlot());
        std::fflush (stdout);

        char c;
        while (::read (0, &c, 1) > 0)
        {
        }

        if (holdLock && exitCode == 0)
            registry.getLock().exit();
    }
    return exitCode;
}
