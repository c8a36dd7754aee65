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

    /** Where the last mouse event the framework handed out (to a component
        or a desktop listener) put the pointer. The framework's own pointer
        position is read live from the server, so it says nothing about which
        events have been handled. Message thread. */
    juce::Point<float> lastSeen() const noexcept { return watcher.last; }

    bool wasSeenAt (juce::Point<int> position) const noexcept
    {
        // Within rounding: a window at a zoom keeps positions in its own units.
        return std::abs (watcher.last.x - (float) position.x) <= 1.0f && std::abs (watcher.last.y - (float) position.y) <= 1.0f;
    }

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

    struct Watcher : juce::MouseListener
    {
        Watcher() { juce::Desktop::getInstance().addGlobalMouseListener (this); }
        ~Watcher() override { juce::Desktop::getInstance().removeGlobalMouseListener (this); }
        void mouseEnter (const juce::MouseEvent& e) override { seen (e); }
        void mouseMove (const juce::MouseEvent& e) override { seen (e); }
        void mouseDrag (const juce::MouseEvent& e) override { seen (e); }
        void mouseDown (const juce::MouseEvent& e) override { seen (e); }
        void mouseUp (const juce::MouseEvent& e) override { seen (e); }
        void seen (const juce::MouseEvent& e)
        {
            last = e.eventComponent != nullptr ? e.eventComponent->localPointToGlobal (e.position) : e.position;
        }
        juce::Point<float> last { -100.0f, -100.0f };
    } watcher;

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
