/*
 * Drives the X pointer and its first button through functions looked up at run time, so nothing
 * links against the X libraries. The constructor ends either with every function found and a
 * display open, or with display null, which isAvailable() reports. moveTo(), press() and release()
 * don't check this themselves, so callers must ask first. Each of them flushes its request at
 * once, and the down flag lets the destructor release a button left pressed.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <dlfcn.h>

namespace vandrel::test
{
/** Real pointer input on the test's X server (through the XTest extension,
    loaded at run time), so a menu sees the events a user's mouse makes:
    through the window system, into the framework's mouse sources. */
class FakeMouse
{
public:
    FakeMouse()
    {
        x11 = dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        xtst = dlopen ("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
        if (x11 == nullptr || xtst == nullptr)
            return;

        openDisplay = reinterpret_cast<OpenDisplay> (dlsym (x11, "XOpenDisplay"));
        closeDisplay = reinterpret_cast<CloseDisplay> (dlsym (x11, "XCloseDisplay"));
        flush = reinterpret_cast<Flush> (dlsym (x11, "XFlush"));
        fakeMotion = reinterpret_cast<FakeMotion> (dlsym (xtst, "XTestFakeMotionEvent"));
        fakeButton = reinterpret_cast<FakeButton> (dlsym (xtst, "XTestFakeButtonEvent"));
        // A null name makes Xlib use the display named by the DISPLAY variable.
        if (openDisplay && closeDisplay && flush && fakeMotion && fakeButton)
            display = openDisplay (nullptr);
    }

    ~FakeMouse()
    {
        if (display != nullptr)
        {
            if (down)
                release();
            // Must come before the dlclose calls, because closeDisplay points into the loaded
            // library.
            closeDisplay (display);
        }
        if (xtst != nullptr)
            dlclose (xtst);
        if (x11 != nullptr)
            dlclose (x11);
    }

    bool isAvailable() const noexcept { return display != nullptr; }

    /** Screen position in the framework's (unscaled) coordinates. */
    void moveTo (juce::Point<int> position)
    {
        // The server counts physical pixels: at scale 2, (100, 50) is sent as (200, 100).
        const auto physical = (position.toFloat() * scale()).roundToInt();
        // Screen -1 means the one the pointer is on; the last 0 is no delay.
        fakeMotion (display, -1, physical.x, physical.y, 0);
        flush (display);
    }

    void press()
    {
        fakeButton (display, 1, 1, 0);
        flush (display);
        down = true;
    }

    void release()
    {
        fakeButton (display, 1, 0, 0);
        flush (display);
        down = false;
    }

private:
    static float scale()
    {
        const auto* main = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
        return main != nullptr ? (float) main->scale : 1.0f;
    }

    using OpenDisplay = void* (*) (const char*);
    using CloseDisplay = int (*) (void*);
    using Flush = int (*) (void*);
    using FakeMotion = int (*) (void*, int, int, int, unsigned long);
    using FakeButton = int (*) (void*, unsigned int, int, unsigned long);

    void* x11 = nullptr;
    void* xtst = nullptr;
    void* display = nullptr;
    bool down = false;
    OpenDisplay openDisplay = nullptr;
    CloseDisplay closeDisplay = nullptr;
    Flush flush = nullptr;
    FakeMotion fakeMotion = nullptr;
    FakeButton fakeButton = nullptr;
};
} // namespace vandrel::test
