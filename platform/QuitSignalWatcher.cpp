#include "platform/QuitSignalWatcher.h"

#include <juce_events/juce_events.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace OrbekPlatform
{
namespace
{
// The handler may only do async-signal-safe work: it writes one byte into a
// pipe whose other end the message loop watches.
int wakeFds[2] = { -1, -1 };
struct sigaction previousInt {};
struct sigaction previousTerm {};
struct sigaction previousHup {};
bool tookHup = false;

extern "C" void onQuitSignal (int)
{
    const char byte = 1;
    const int savedErrno = errno;
    [[maybe_unused]] const auto written = ::write (wakeFds[1], &byte, 1);
    errno = savedErrno;
}
} // namespace

QuitSignalWatcher::QuitSignalWatcher (std::function<void()> onQuitRequested)
    : callback (std::move (onQuitRequested))
{
    if (wakeFds[0] >= 0 || ::pipe (wakeFds) != 0)
        return;

    for (const int fd : wakeFds)
    {
        ::fcntl (fd, F_SETFL, ::fcntl (fd, F_GETFL) | O_NONBLOCK);
        ::fcntl (fd, F_SETFD, FD_CLOEXEC);
    }

    juce::LinuxEventLoop::registerFdCallback (wakeFds[0], [this] (int) { drain(); });

    struct sigaction action {};
    action.sa_handler = onQuitSignal;
    sigemptyset (&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction (SIGINT, &action, &previousInt);
    ::sigaction (SIGTERM, &action, &previousTerm);

    // A closed terminal hangs up on a program started from it; unless the
    // hang-up is ignored on purpose (nohup), it quits like any other request.
    ::sigaction (SIGHUP, nullptr, &previousHup);
    tookHup = previousHup.sa_handler != SIG_IGN;
    if (tookHup)
        ::sigaction (SIGHUP, &action, nullptr);
    active = true;
}

QuitSignalWatcher::~QuitSignalWatcher()
{
    if (! active)
        return;

    ::sigaction (SIGINT, &previousInt, nullptr);
    ::sigaction (SIGTERM, &previousTerm, nullptr);
    if (tookHup)
        ::sigaction (SIGHUP, &previousHup, nullptr);
    juce::LinuxEventLoop::unregisterFdCallback (wakeFds[0]);
    ::close (wakeFds[0]);
    ::close (wakeFds[1]);
    wakeFds[0] = wakeFds[1] = -1;
}

void QuitSignalWatcher::drain()
{
    char buffer[64];
    bool requested = false;
    while (::read (wakeFds[0], buffer, sizeof (buffer)) > 0)
        requested = true;

    if (requested && callback)
        callback();
}
} // namespace OrbekPlatform
