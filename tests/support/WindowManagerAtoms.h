#pragma once

#include <dlfcn.h>

#include <initializer_list>

namespace vandrel::test
{
// Held for the whole run; a global keeps it reachable for the leak checker.
inline void* heldWindowManagerDisplay = nullptr;

// Without a window manager a fresh X server lacks the window-manager atoms,
// which JUCE 7 looks up only if they exist and then uses anyway: the first
// window dies with BadAtom. Interning them before JUCE opens its display, and
// holding the connection so the server keeps them, gives the bare Xvfb of the
// test run what a desktop always has.
inline void internWindowManagerAtoms()
{
    void* library = dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        return;

    using OpenDisplay = void* (*) (const char*);
    using InternAtom = unsigned long (*) (void*, const char*, int);
    using Sync = int (*) (void*, int);
    auto openDisplay = reinterpret_cast<OpenDisplay> (dlsym (library, "XOpenDisplay"));
    auto internAtom = reinterpret_cast<InternAtom> (dlsym (library, "XInternAtom"));
    auto sync = reinterpret_cast<Sync> (dlsym (library, "XSync"));
    void* display = openDisplay != nullptr ? openDisplay (nullptr) : nullptr;
    if (display == nullptr || internAtom == nullptr)
        return;

    for (const char* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
                              "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN" })
        internAtom (display, name, 0);
    if (sync != nullptr)
        sync (display, 0);
    // The connection stays open for the whole run, so the atoms stay defined.
    heldWindowManagerDisplay = display;
}
} // namespace vandrel::test
