#include "platform/DocumentOpener.h"

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace OrbekPlatform
{
namespace
{
// The launcher starts the attempts in the background and exits at once, so
// the attempts belong to init, not to the host. Each program is tried in
// turn until one succeeds; the answer goes to descriptor 3, which the
// programs themselves never see.
constexpr const char* script =
    "(\n"
    "  for program in xdg-open x-www-browser firefox chromium google-chrome; do\n"
    "    command -v \"$program\" >/dev/null 2>&1 || continue\n"
    "    if \"$program\" \"$1\" 3>&-; then echo opened >&3; exit 0; fi\n"
    "  done\n"
    "  echo failed >&3\n"
    ") &\n";

constexpr int answerDescriptor = 3;

struct SpawnSetup
{
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    bool ready = false;

    explicit SpawnSetup (int writeEnd)
    {
        if (posix_spawn_file_actions_init (&actions) != 0)
            return;
        if (posix_spawnattr_init (&attributes) != 0)
        {
            posix_spawn_file_actions_destroy (&actions);
            return;
        }
        ready = true;
        for (int fd = 0; fd < 3; ++fd)
            ready = ready && posix_spawn_file_actions_addopen (&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0) == 0;
        ready = ready && posix_spawn_file_actions_adddup2 (&actions, writeEnd, answerDescriptor) == 0;
        // The host's own descriptors (devices, sockets) stay with the host.
        ready = ready && posix_spawn_file_actions_addclosefrom_np (&actions, answerDescriptor + 1) == 0;

        // A session of its own: the host's terminal and process group never
        // reach the viewer. Signals start as a fresh program expects them.
        sigset_t none, defaults;
        sigemptyset (&none);
        sigemptyset (&defaults);
        sigaddset (&defaults, SIGPIPE);
        sigaddset (&defaults, SIGCHLD);
        sigaddset (&defaults, SIGINT);
        sigaddset (&defaults, SIGTERM);
        ready = ready && posix_spawnattr_setsigmask (&attributes, &none) == 0
                && posix_spawnattr_setsigdefault (&attributes, &defaults) == 0
                && posix_spawnattr_setflags (&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) == 0;
    }

    ~SpawnSetup()
    {
        posix_spawn_file_actions_destroy (&actions);
        posix_spawnattr_destroy (&attributes);
    }
};
} // namespace

DocumentOpener::~DocumentOpener()
{
    forget();
}

bool DocumentOpener::open (const std::string& path)
{
    forget();
    state = State::failed;

    int ends[2];
    if (::pipe2 (ends, O_CLOEXEC) != 0)
        return false;
    // The write end must not already be descriptor 3: a move onto itself
    // would keep its close-on-exec flag.
    const int writeEnd = ::fcntl (ends[1], F_DUPFD_CLOEXEC, answerDescriptor + 1);
    ::close (ends[1]);
    if (writeEnd < 0)
    {
        ::close (ends[0]);
        return false;
    }

    SpawnSetup setup (writeEnd);
    const char* arguments[] = { "/bin/sh", "-c", script, "sh", path.c_str(), nullptr };
    pid_t pid = -1;
    const bool started = setup.ready
                         && posix_spawn (&pid, arguments[0], &setup.actions, &setup.attributes, const_cast<char* const*> (arguments), environ) == 0;
    ::close (writeEnd);
    if (! started)
    {
        ::close (ends[0]);
        return false;
    }

    ::fcntl (ends[0], F_SETFL, O_NONBLOCK);
    answer = ends[0];
    launcher = pid;
    state = State::opening;
    return true;
}

DocumentOpener::State DocumentOpener::poll()
{
    reapLauncher (false);
    if (state != State::opening)
        return state;

    char buffer[64];
    for (;;)
    {
        const auto got = ::read (answer, buffer, sizeof (buffer));
        if (got > 0)
        {
            heard.append (buffer, static_cast<size_t> (got));
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        const bool ended = got == 0 || errno != EAGAIN;
        if (heard.find ("opened") != std::string::npos)
            state = State::opened;
        else if (heard.find ("failed") != std::string::npos || ended)
            state = State::failed; // an attempt that died without a word opened nothing
        break;
    }

    if (state != State::opening)
    {
        ::close (answer);
        answer = -1;
    }
    return state;
}

void DocumentOpener::forget()
{
    if (answer >= 0)
        ::close (answer);
    answer = -1;
    heard.clear();
    reapLauncher (true);
    state = State::idle;
}

void DocumentOpener::reapLauncher (bool wait)
{
    if (launcher <= 0)
        return;
    // The launcher only starts the attempts and exits, so waiting for it is
    // brief. A host that reaps every child itself leaves nothing to wait for.
    int status = 0;
    pid_t result;
    do
        result = ::waitpid (launcher, &status, wait ? 0 : WNOHANG);
    while (result < 0 && errno == EINTR);
    if (result != 0)
        launcher = -1;
}
} // namespace OrbekPlatform
