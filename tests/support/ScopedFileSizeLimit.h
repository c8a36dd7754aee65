#pragma once

#include <csignal>

#include <sys/resource.h>

namespace vandrel::test
{
/** While alive, this process can't write a file past `bytes`: writes fail the
    way they do on a full device, even for root. */
class ScopedFileSizeLimit
{
public:
    explicit ScopedFileSizeLimit (rlim_t bytes)
    {
        active = ::getrlimit (RLIMIT_FSIZE, &previous) == 0;
        if (! active)
            return;
        // Past the limit the kernel sends SIGXFSZ, which would end the test.
        previousHandler = std::signal (SIGXFSZ, SIG_IGN);
        rlimit small = previous;
        small.rlim_cur = bytes;
        active = ::setrlimit (RLIMIT_FSIZE, &small) == 0;
    }

    ~ScopedFileSizeLimit()
    {
        ::setrlimit (RLIMIT_FSIZE, &previous);
        std::signal (SIGXFSZ, previousHandler);
    }

    ScopedFileSizeLimit (const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator= (const ScopedFileSizeLimit&) = delete;

    /** False when the limit could not be set. */
    bool isActive() const noexcept { return active; }

private:
    rlimit previous {};
    void (*previousHandler) (int) = SIG_DFL;
    bool active = false;
};
} // namespace vandrel::test
