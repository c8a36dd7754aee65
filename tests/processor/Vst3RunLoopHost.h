/*
 * Opens the plug-in's shared library, builds component and controller pairs from its factory and
 * embeds their editors in X11 windows. An editor gets a SharedLoopFrame, and asking that frame for
 * a run loop leads to the one SharedRunLoop, where the plug-in registers its descriptors and
 * timers. Nothing is dispatched until the test calls serviceOnce, so it has to keep calling it
 * while an editor is open. Lifetimes nest: the loop outlives its frames, a frame outlives the view
 * using it, and instances go before the module, whose destructor shuts the library down.
 */
#pragma once

// A bare VST3 host of the built module, driven through the SDK's interfaces
// alone, whose plug-in views all get one run loop: the way Ardour hosts
// plug-ins on Linux. JUCE's own hosting hides its run loop; this one shows
// which handlers the plug-in keeps registered.

#include "tests/processor/Vst3TestHost.h"

#include <pluginterfaces/base/funknown.h>
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstmessage.h>

#include <dlfcn.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace vandrel::test
{
/** Objects owned by the test; the plug-in's reference counts are ignored. */
#define VANDREL_TEST_UNCOUNTED                                                                                          \
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }                                                         \
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

/** The host's one run loop: records the plug-in's handlers and calls them
    when their descriptors are readable or their timers are due. Message thread. */
class SharedRunLoop : public Steinberg::Linux::IRunLoop
{
public:
    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override
    {
        if (Steinberg::FUnknownPrivate::iidEqual (iid, Steinberg::Linux::IRunLoop::iid)
            || Steinberg::FUnknownPrivate::iidEqual (iid, Steinberg::FUnknown::iid))
        {
            *obj = this;
            return Steinberg::kResultOk;
        }
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    VANDREL_TEST_UNCOUNTED

    Steinberg::tresult PLUGIN_API registerEventHandler (Steinberg::Linux::IEventHandler* handler,
                                                         Steinberg::Linux::FileDescriptor fd) override
    {
        // Duplicates are kept: a handler registered for two descriptors has two entries and is
        // called for each.
        handlers.emplace_back (handler, fd);
        return Steinberg::kResultOk;
    }

    Steinberg::tresult PLUGIN_API unregisterEventHandler (Steinberg::Linux::IEventHandler* handler) override
    {
        // Removes every entry of the handler, whatever its descriptor: one registered on 5 and 7
        // loses both. An unknown handler changes nothing and still gets kResultOk.
        handlers.erase (std::remove_if (handlers.begin(), handlers.end(),
                                        [handler] (const auto& entry) { return entry.first == handler; }),
                        handlers.end());
        return Steinberg::kResultOk;
    }

    Steinberg::tresult PLUGIN_API registerTimer (Steinberg::Linux::ITimerHandler* handler,
                                                  Steinberg::Linux::TimerInterval milliseconds) override
    {
        // The clock starts now, so the first call is due one full interval later. Registering the
        // same handler again replaces its interval and restarts the clock.
        timers[handler] = { std::chrono::milliseconds (milliseconds), std::chrono::steady_clock::now() };
        return Steinberg::kResultOk;
    }

    Steinberg::tresult PLUGIN_API unregisterTimer (Steinberg::Linux::ITimerHandler* handler) override
    {
        timers.erase (handler);
        return Steinberg::kResultOk;
    }

    // Counts descriptor registrations, not distinct handlers; timers are left out.
    size_t handlerCount() const { return handlers.size(); }

    /** Calls the handlers whose descriptors are readable and the timers that
        are due; returns how many descriptor callbacks ran. */
    int serviceOnce (int waitMilliseconds)
    {
        std::vector<pollfd> fds;
        for (const auto& entry : handlers)
            fds.push_back ({ entry.second, POLLIN, 0 });
        int calls = 0;
        // With no descriptors the poll is skipped, so the call doesn't wait at all. A timeout or
        // an error also falls through to the timers, which can run late by up to waitMilliseconds.
        if (! fds.empty() && ::poll (fds.data(), fds.size(), waitMilliseconds) > 0)
        {
            // A callback may register or unregister handlers and so change the vector; the loop
            // walks a copy instead. It is taken before the first callback, so index i still pairs
            // with fds[i].
            const auto snapshot = handlers;
            for (size_t i = 0; i < fds.size() && i < snapshot.size(); ++i)
                if ((fds[i].revents & POLLIN) != 0)
                {
                    snapshot[i].first->onFDIsSet (snapshot[i].second);
                    ++calls;
                }
        }
        const auto now = std::chrono::steady_clock::now();
        // Iterates over a copy because onTimer may change the map. The count check looks in the
        // live map, so a timer removed by an earlier callback in this pass isn't called.
        for (auto& [handler, timer] : std::map (timers))
            if (now - timer.second >= timer.first && timers.count (handler) != 0)
            {
                // Stamped before the callback: if onTimer unregistered itself, a later
                // timers[handler] would insert it again. Using now drops missed periods: a 10 ms
                // timer serviced after 35 ms fires once and is next due 10 ms from now.
                timers[handler].second = now;
                handler->onTimer();
            }
        // Timer calls aren't included, so 0 doesn't mean that nothing ran.
        return calls;
    }

private:
    std::vector<std::pair<Steinberg::Linux::IEventHandler*, Steinberg::Linux::FileDescriptor>> handlers;
    // For each handler, its interval and the time it last fired or was registered. The handlers
    // aren't owned.
    std::map<Steinberg::Linux::ITimerHandler*, std::pair<std::chrono::milliseconds, std::chrono::steady_clock::time_point>> timers;
};

/** A view's frame: hands out the shared run loop, takes any size. */
class SharedLoopFrame : public Steinberg::IPlugFrame
{
public:
    explicit SharedLoopFrame (SharedRunLoop& loopToShare) : loop (loopToShare) {}

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override
    {
        // Answered by the loop itself, so every frame built on it hands out the same IRunLoop
        // pointer.
        if (Steinberg::FUnknownPrivate::iidEqual (iid, Steinberg::Linux::IRunLoop::iid))
            return loop.queryInterface (iid, obj);
        if (Steinberg::FUnknownPrivate::iidEqual (iid, Steinberg::IPlugFrame::iid)
            || Steinberg::FUnknownPrivate::iidEqual (iid, Steinberg::FUnknown::iid))
        {
            *obj = this;
            return Steinberg::kResultOk;
        }
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    VANDREL_TEST_UNCOUNTED

    Steinberg::tresult PLUGIN_API resizeView (Steinberg::IPlugView* view, Steinberg::ViewRect* size) override
    {
        // Accepts the size by passing it straight back to the view; the host window itself isn't
        // resized.
        return view != nullptr && size != nullptr ? view->onSize (size) : Steinberg::kInvalidArgument;
    }

private:
    SharedRunLoop& loop;
};
#undef VANDREL_TEST_UNCOUNTED

/** The built module, opened once for the whole process. Message thread. */
class RawVst3Module
{
public:
    RawVst3Module()
    {
        const auto library = builtVst3Bundle().getChildFile ("Contents/x86_64-linux/Vandrel.so");
        // RTLD_NOW resolves undefined functions here, so a missing one fails the load instead of a
        // later call. RTLD_LOCAL keeps the module's symbols from resolving those of libraries
        // loaded later.
        handle = ::dlopen (library.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr)
            return;
        using Entry = bool (*) (void*);
        using Factory = Steinberg::IPluginFactory* (*) ();
        const auto entry = reinterpret_cast<Entry> (::dlsym (handle, "ModuleEntry"));
        const auto getFactory = reinterpret_cast<Factory> (::dlsym (handle, "GetPluginFactory"));
        // ModuleEntry has to succeed before the factory is requested. If any step fails factory
        // stays null, which is how callers learn of it.
        if (entry != nullptr && getFactory != nullptr && entry (handle))
            factory = getFactory();
    }

    ~RawVst3Module()
    {
        // The factory is the module's own object, so its reference is given up before ModuleExit
        // runs.
        if (factory != nullptr)
            factory->release();
        if (handle != nullptr)
            if (const auto exit = reinterpret_cast<bool (*)()> (::dlsym (handle, "ModuleExit")))
                exit();
        // Not closed: the module's threads may still be winding down.
    }

    Steinberg::IPluginFactory* getFactory() const { return factory; }

private:
    void* handle = nullptr;
    Steinberg::IPluginFactory* factory = nullptr;
};

/** One plug-in instance: its component and edit controller, connected. */
class RawVst3Instance
{
public:
    explicit RawVst3Instance (Steinberg::IPluginFactory& factory)
    {
        for (Steinberg::int32 i = 0; i < factory.countClasses(); ++i)
        {
            Steinberg::PClassInfo info;
            // The factory lists controllers as classes too; the category picks out the audio
            // component. Wrapping it in std::string compares the characters, not the array's
            // address.
            if (factory.getClassInfo (i, &info) == Steinberg::kResultOk
                && std::string (info.category) == "Audio Module Class")
                factory.createInstance (info.cid, Steinberg::Vst::IComponent::iid, reinterpret_cast<void**> (&component));
        }
        if (component == nullptr || component->initialize (nullptr) != Steinberg::kResultOk)
            return;

        Steinberg::TUID controllerId {};
        // The conditions run in order: find the controller's id, create it, then initialise it.
        // Failure ends the setup before the two halves are connected.
        if (component->getControllerClassId (controllerId) != Steinberg::kResultOk
            || factory.createInstance (controllerId, Steinberg::Vst::IEditController::iid,
                                       reinterpret_cast<void**> (&controller)) != Steinberg::kResultOk
            || controller == nullptr || controller->initialize (nullptr) != Steinberg::kResultOk)
            return;

        component->queryInterface (Steinberg::Vst::IConnectionPoint::iid, reinterpret_cast<void**> (&componentPoint));
        controller->queryInterface (Steinberg::Vst::IConnectionPoint::iid, reinterpret_cast<void**> (&controllerPoint));
        // Connection points are optional in VST3. When both exist each is given the other, since
        // one connect call sets up only one direction.
        if (componentPoint != nullptr && controllerPoint != nullptr)
        {
            componentPoint->connect (controllerPoint);
            controllerPoint->connect (componentPoint);
        }
    }

    ~RawVst3Instance()
    {
        // Undoes the setup backwards: disconnect, release the queried points, then terminate and
        // release the controller before the component. The points hold references of their own, so
        // releasing the controller and component alone wouldn't balance them.
        if (componentPoint != nullptr && controllerPoint != nullptr)
        {
            componentPoint->disconnect (controllerPoint);
            controllerPoint->disconnect (componentPoint);
        }
        for (auto* point : { componentPoint, controllerPoint })
            if (point != nullptr)
                point->release();
        if (controller != nullptr)
        {
            controller->terminate();
            controller->release();
        }
        if (component != nullptr)
        {
            component->terminate();
            component->release();
        }
    }

    /** The editor view, attached to `parent` (an X11 window) with `frame`, or null. */
    Steinberg::IPlugView* openEditor (Steinberg::IPlugFrame& frame, void* parent)
    {
        if (controller == nullptr)
            return nullptr;
        auto* view = controller->createView (Steinberg::Vst::ViewType::kEditor);
        if (view == nullptr)
            return nullptr;
        // Set before attached, so the plug-in can already reach the run loop through the frame
        // while it attaches.
        view->setFrame (&frame);
        if (view->attached (parent, Steinberg::kPlatformTypeX11EmbedWindowID) != Steinberg::kResultOk)
        {
            view->setFrame (nullptr);
            view->release();
            return nullptr;
        }
        return view;
    }

    static void closeEditor (Steinberg::IPlugView* view)
    {
        // removed() comes first, while the frame is still set, so the plug-in can unregister from
        // the loop. The release gives back the reference createView returned, so view must not be
        // used afterwards.
        view->removed();
        view->setFrame (nullptr);
        view->release();
    }

private:
    Steinberg::Vst::IComponent* component = nullptr;
    Steinberg::Vst::IEditController* controller = nullptr;
    Steinberg::Vst::IConnectionPoint* componentPoint = nullptr;
    Steinberg::Vst::IConnectionPoint* controllerPoint = nullptr;
};
} // namespace vandrel::test
