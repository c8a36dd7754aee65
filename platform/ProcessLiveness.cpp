#include "platform/ProcessLiveness.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <signal.h>
#include <unistd.h>

namespace OrbekPlatform
{
namespace
{
enum class ProcState
{
    running,
    ended,
    unknown
};

// The state letter of /proc/<pid>/stat follows the command name, which is in
// parentheses and may itself contain spaces or parentheses, so look after the
// last closing one.
ProcState readProcState (int processId)
{
    char path[64];
    std::snprintf (path, sizeof (path), "/proc/%d/stat", processId);

    auto* file = std::fopen (path, "re");
    if (file == nullptr)
        return errno == ENOENT ? ProcState::ended : ProcState::unknown;

    char buffer[512] = {};
    const auto length = std::fread (buffer, 1, sizeof (buffer) - 1, file);
    std::fclose (file);
    buffer[length] = 0;

    const char* close = std::strrchr (buffer, ')');
    if (close == nullptr || close[1] != ' ' || close[2] == 0)
        return ProcState::unknown;

    const char state = close[2];
    return (state == 'Z' || state == 'X' || state == 'x') ? ProcState::ended : ProcState::running;
}

bool procIsMounted()
{
    return ::access ("/proc/self/stat", R_OK) == 0;
}
} // namespace

int currentProcessId()
{
    return static_cast<int> (::getpid());
}

bool isProcessRunning (int processId)
{
    if (processId <= 0)
        return false;

    // EPERM means the process exists but belongs to someone else.
    if (::kill (static_cast<pid_t> (processId), 0) != 0 && errno == ESRCH)
        return false;

    if (! procIsMounted())
        return true;

    return readProcState (processId) != ProcState::ended;
}
} // namespace OrbekPlatform
