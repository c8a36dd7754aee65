#pragma once

#include <functional>

namespace OrbekPlatform
{
/**
    Turns the operating system's request to end the program (SIGTERM at log-out
    or from a service manager, SIGINT from Ctrl-C in a terminal, SIGHUP when
    that terminal is closed, unless it is ignored) into a call on
    the message thread, where the application can close its windows and save
    like any other quit. Replaces the framework's own SIGINT handling, which
    ends the message loop without asking the application.

    One watcher at a time; create and destroy it on the message thread.
*/
class QuitSignalWatcher
{
public:
    explicit QuitSignalWatcher (std::function<void()> onQuitRequested);
    ~QuitSignalWatcher();

    QuitSignalWatcher (const QuitSignalWatcher&) = delete;
    QuitSignalWatcher& operator= (const QuitSignalWatcher&) = delete;

    /** False when the signals could not be taken over (the program then keeps
        the system's default behaviour). */
    bool isActive() const noexcept { return active; }

private:
    void drain();

    std::function<void()> callback;
    bool active = false;
};
} // namespace OrbekPlatform
