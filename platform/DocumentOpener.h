#pragma once

#include <string>

#include <sys/types.h>

namespace OrbekPlatform
{
/**
    Hands a document to the desktop's opener (`xdg-open`), else to the first
    of a few web browsers that takes it, in a session of its own, and tells
    afterwards whether any of them did: a machine with none of them must be
    able to say so rather than show nothing.

    The programs run in a process that is not this one's child, so nothing
    is left to reap however long a viewer stays open; it reports through a
    pipe. An opener that waits for its viewer to close (xdg-open outside a
    desktop session does) reports only then, so a caller stops asking after
    a while and counts the document as open.

    Message thread (any one thread); never blocks.
*/
class DocumentOpener
{
public:
    enum class State
    {
        idle,    // nothing started
        opening, // no answer yet
        opened,  // a program took the document
        failed   // none could start, or every one failed
    };

    DocumentOpener() = default;
    ~DocumentOpener();

    /** Starts opening `path`; drops any earlier attempt. False (and failed)
        when not even the shell could be started. */
    bool open (const std::string& path);

    /** What is known now. */
    State poll();

    /** Stops listening; the programs run on. */
    void forget();

private:
    void reapLauncher (bool wait);

    State state = State::idle;
    int answer = -1;
    pid_t launcher = -1;
    std::string heard;

    DocumentOpener (const DocumentOpener&) = delete;
    DocumentOpener& operator= (const DocumentOpener&) = delete;
};
} // namespace OrbekPlatform
