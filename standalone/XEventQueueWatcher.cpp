// The framework's X classes (its display) are visible only with this set.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "standalone/XEventQueueWatcher.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_events/native/juce_linux_EventLoopInternal.h>

#include <X11/Xproto.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

namespace
{
using WireToEvent = Bool (*) (Display*, XEvent*, xEvent*);
using SetWireToEvent = WireToEvent (*) (Display*, int, WireToEvent);
using EventsQueued = int (*) (Display*, int);

// The X library calls the converters with its display lock held, on whichever
// thread reads the connection: the hook only writes a byte into a pipe.
std::atomic<Display*> watchedDisplay { nullptr };
std::array<WireToEvent, LASTEvent> previousConverters {};
int wakeFds[2] = { -1, -1 };
std::atomic<bool> wakePending { false };
void* library = nullptr;
SetWireToEvent setWireToEvent = nullptr;
EventsQueued eventsQueued = nullptr;

// The core events, from key presses to keyboard-mapping changes; extensions'
// events reach the framework through calls of its own.
constexpr int firstHookedEvent = 2; // X's KeyPress, a name the framework takes for itself
constexpr int lastHookedEvent = MappingNotify;

extern "C" Bool onEventRead (Display* display, XEvent* event, xEvent* wire)
{
    const int type = wire->u.u.type & 0x7f;
    const auto previous = previousConverters[static_cast<size_t> (type)];
    const Bool queued = previous != nullptr ? previous (display, event, wire) : False;
    if (queued && display == watchedDisplay.load() && ! wakePending.exchange (true))
    {
        const char byte = 1;
        const int savedErrno = errno;
        [[maybe_unused]] const auto written = ::write (wakeFds[1], &byte, 1);
        errno = savedErrno;
    }
    return queued;
}
} // namespace

XEventQueueWatcher::XEventQueueWatcher()
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    if (display == nullptr || watchedDisplay.load() != nullptr)
        return;

    // The library the framework opened; this only takes another reference.
    library = ::dlopen ("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (library != nullptr)
    {
        setWireToEvent = reinterpret_cast<SetWireToEvent> (::dlsym (library, "XESetWireToEvent"));
        eventsQueued = reinterpret_cast<EventsQueued> (::dlsym (library, "XEventsQueued"));
    }
    if (setWireToEvent == nullptr || eventsQueued == nullptr || ::pipe (wakeFds) != 0)
    {
        if (library != nullptr)
            ::dlclose (library);
        library = nullptr;
        return;
    }

    for (const int fd : wakeFds)
    {
        ::fcntl (fd, F_SETFL, ::fcntl (fd, F_GETFL) | O_NONBLOCK);
        ::fcntl (fd, F_SETFD, FD_CLOEXEC);
    }
    juce::LinuxEventLoop::registerFdCallback (wakeFds[0], [this] (int) { drain(); });

    watchedDisplay = display;
    for (int type = firstHookedEvent; type <= lastHookedEvent; ++type)
        previousConverters[static_cast<size_t> (type)] = setWireToEvent (display, type, onEventRead);
    active = true;

    // What was read before the hooks were in place.
    wakePending = true;
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write (wakeFds[1], &byte, 1);
}

XEventQueueWatcher::~XEventQueueWatcher()
{
    if (! active)
        return;

    auto* display = watchedDisplay.load();
    for (int type = firstHookedEvent; type <= lastHookedEvent; ++type)
    {
        // A converter set after ours (which calls ours in turn) stays; ours
        // then passes events straight on.
        const auto current = setWireToEvent (display, type, previousConverters[static_cast<size_t> (type)]);
        if (current != onEventRead)
            setWireToEvent (display, type, current);
    }
    watchedDisplay = nullptr;

    juce::LinuxEventLoop::unregisterFdCallback (wakeFds[0]);
    ::close (wakeFds[0]);
    ::close (wakeFds[1]);
    wakeFds[0] = wakeFds[1] = -1;
    ::dlclose (library);
    library = nullptr;
}

void XEventQueueWatcher::drain()
{
    char buffer[64];
    while (::read (wakeFds[0], buffer, sizeof (buffer)) > 0)
    {
    }
    // Cleared before the queue is looked at, so an event read from here on
    // wakes the loop again.
    wakePending = false;

    auto* display = watchedDisplay.load();
    if (display != nullptr && eventsQueued (display, QueuedAlready) > 0)
        juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (ConnectionNumber (display));
}
