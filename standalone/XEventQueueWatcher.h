#pragma once

/**
    Sees to it that the message loop handles every X event the X library has
    already read off the display connection. The framework reads X events
    only when the connection's socket turns readable, but a reply that the
    message thread waits for elsewhere (a repaint, a window query) reads the
    events that came before it into the library's own queue, and the socket
    then stays quiet: such an event (the window manager's close among them)
    would wait for the next one from the server, on an idle desktop for ever.
    Every event the library queues wakes a pipe that the loop watches, and
    the loop then hands the queue to the framework's X handler.

    One watcher at a time; create it once the display is open, and create and
    destroy it on the message thread.
*/
class XEventQueueWatcher
{
public:
    XEventQueueWatcher();
    ~XEventQueueWatcher();

    XEventQueueWatcher (const XEventQueueWatcher&) = delete;
    XEventQueueWatcher& operator= (const XEventQueueWatcher&) = delete;

    /** False without a display (the program then has no X events to lose). */
    bool isActive() const noexcept { return active; }

private:
    void drain();

    bool active = false;
};
