#pragma once

#include "processor/AssetFileCheck.h"
#include "processor/LoadOutcome.h"
#include "processor/LoaderThreads.h"
#include "processor/PlaybackSettings.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <new>

/**
    Prepares one kind of asset (a model, an impulse response) from a file on
    a loader thread and hands it to the audio thread, which only ever takes a
    pointer that is ready: no lock, no allocation, no file, no wait there.

    The last request wins: a result whose request was superseded by the
    time it is ready is dropped. What the audio thread stops playing is
    deleted off it, by a loader thread or the owner's threads. Loader threads hold only a shared
    state, never the worker or its owner, so a destroyed owner is never
    touched; the destructor waits a bounded time for them and leaves a stuck
    one behind.

    Threads: request(), the getters and collectRetired() run on the owner's
    threads (message or host thread, not the audio one); acquire() on the
    audio thread; setPlaybackSettings(), adoptWhileStopped() and
    replaceWhileStopped() while no block runs (prepareToPlay,
    releaseResources).
*/
template <typename T>
class AssetLoadWorker
{
public:
    using Outcome = LoadOutcome<T>;
    /** Reads and prepares a file; never throws. Loader thread. */
    using Load = Outcome (*) (const juce::File&, const PlaybackSettings&);
    /** Prepares a built object again for other settings; null on failure. */
    using Prepare = std::unique_ptr<T> (*) (std::unique_ptr<T>, const PlaybackSettings&);

    /** onSettled runs on a loader thread (or the requesting thread) each time
        a request finishes, fails or is given up; it must only post. */
    AssetLoadWorker (Load load, Prepare prepare, std::function<void()> onSettled)
        : state (std::make_shared<State>())
    {
        state->load = load;
        state->prepare = prepare;
        state->onSettled = std::move (onSettled);
    }

    /** Waits at most shutdownLimit for the loaders. */
    ~AssetLoadWorker()
    {
        {
            const std::lock_guard<std::mutex> l (state->lock);
            state->closed = true;
            state->onSettled = nullptr;
        }
        state->wake.notify_all();
        threads.shutdown (shutdownLimit);
        delete playing;
    }

    static constexpr std::chrono::milliseconds shutdownLimit { 1000 };

    /** Asks for a file; an empty file or the one playing asks for nothing
        new (and gives up a load in progress). */
    void request (const juce::File& file) noexcept { guardedBegin (file, {}); }

    /** Records a request that fails before any loading (a state naming a
        file that is gone): it supersedes any request before it, and `why` is
        its error. */
    void refuse (const juce::File& file, const juce::String& why) noexcept { guardedBegin (file, why); }

    void setPlaybackSettings (const PlaybackSettings& settings)
    {
        const std::lock_guard<std::mutex> l (state->lock);
        state->settings = settings;
        ++state->generation;
    }

    /** The file of the newest prepared object (playing, or taken by the next
        block); empty when none. */
    juce::File getLoadedFile() const
    {
        const std::lock_guard<std::mutex> l (state->lock);
        return state->loaded;
    }

    /** The requested file while it is being prepared, else the loaded one:
        a failed load is never what a state records. */
    juce::File getSavedFile() const
    {
        const std::lock_guard<std::mutex> l (state->lock);
        return state->pending ? state->requested : state->loaded;
    }

    juce::String getError() const
    {
        const std::lock_guard<std::mutex> l (state->lock);
        return state->error;
    }

    bool isLoading() const
    {
        const std::lock_guard<std::mutex> l (state->lock);
        return state->pending;
    }

    /** The object to play this block (null for none). Audio thread. */
    T* acquire() noexcept
    {
        // Only one object waits to be deleted at a time; a new one is taken
        // once the last is gone (by the next block, as a rule).
        if (state->ready.load (std::memory_order_acquire) != nullptr
            && state->retired.load (std::memory_order_acquire) == nullptr)
        {
            if (T* next = state->ready.exchange (nullptr, std::memory_order_acq_rel); next != nullptr)
            {
                state->retired.store (playing, std::memory_order_release);
                playing = next;
            }
        }
        return playing;
    }

    /** Takes any object that is ready and returns the one to play. */
    T* adoptWhileStopped()
    {
        if (T* next = state->ready.exchange (nullptr); next != nullptr)
        {
            delete playing;
            playing = next;
        }
        collectRetired();
        return playing;
    }

    void replaceWhileStopped (std::unique_ptr<T> object)
    {
        delete playing;
        playing = object.release();
    }

    /** The object a block would play next, ready or playing. Only while no
        block runs. */
    const T* peekWhileStopped() const
    {
        const T* next = state->ready.load();
        return next != nullptr ? next : playing;
    }

    /** Deletes what the audio thread stopped playing. */
    void collectRetired() { delete state->retired.exchange (nullptr); }

    /** How many loader threads are still running (stuck ones included). */
    int runningLoaders() const { return threads.running(); }

private:
    void guardedBegin (const juce::File& file, const juce::String& refusal) noexcept
    {
        try
        {
            begin (file, refusal);
        }
        catch (...)
        {
            // Out of memory for a file name: the request is lost, never the host.
        }
    }

    void begin (const juce::File& file, const juce::String& refusal)
    {
        bool wasPending = false, starts = false;
        std::uint64_t serial = 0, generation = 0;
        PlaybackSettings settings;
        {
            const std::lock_guard<std::mutex> l (state->lock);
            if (refusal.isEmpty() && state->pending && file == state->requested)
                return;
            wasPending = state->pending;
            serial = ++state->serial;
            state->requested = file;
            state->error = refusal;
            starts = refusal.isEmpty() && file != juce::File() && file != state->loaded;
            state->pending = starts;
            settings = state->settings;
            generation = state->generation;
        }
        collectRetired();

        if (starts)
        {
            try
            {
                threads.start ([s = state, serial, file, settings, generation] { run (s, serial, file, settings, generation); });
                return;
            }
            catch (...)
            {
                const std::lock_guard<std::mutex> l (state->lock);
                if (state->serial == serial)
                {
                    state->pending = false;
                    state->error = AssetFileCheck::quotedName (file) + " could not be loaded: no thread could be started.";
                }
            }
        }
        if (wasPending || starts || refusal.isNotEmpty())
            settle (*state);
    }

    struct State
    {
        Load load = nullptr;
        Prepare prepare = nullptr;

        mutable std::mutex lock;
        std::condition_variable wake;
        juce::File requested, loaded;
        juce::String error;
        std::uint64_t serial = 0;
        bool pending = false;
        bool closed = false;
        PlaybackSettings settings;
        std::uint64_t generation = 0;
        std::function<void()> onSettled;

        std::atomic<T*> ready { nullptr };
        std::atomic<T*> retired { nullptr };

        ~State()
        {
            delete ready.load();
            delete retired.load();
        }
    };

    static void settle (State& s)
    {
        std::function<void()> notify;
        {
            const std::lock_guard<std::mutex> l (s.lock);
            if (! s.closed)
                notify = s.onSettled;
        }
        if (notify)
            notify();
    }

    static Outcome guardedLoad (const State& s, const juce::File& file, const PlaybackSettings& settings)
    {
        try
        {
            return s.load (file, settings);
        }
        catch (const std::bad_alloc&)
        {
            return { nullptr, "There is not enough memory to load " + AssetFileCheck::quotedName (file) + "." };
        }
        catch (...)
        {
            return { nullptr, AssetFileCheck::quotedName (file) + " could not be loaded." };
        }
    }

    /** Loader thread. */
    static void run (std::shared_ptr<State> s, std::uint64_t serial, juce::File file, PlaybackSettings settings,
                     std::uint64_t generation) noexcept
    {
        try
        {
            Outcome outcome = guardedLoad (*s, file, settings);
            std::unique_ptr<T> replaced;
            T* published = nullptr;
            bool settled = false;
            for (;;)
            {
                std::unique_lock<std::mutex> l (s->lock);
                if (s->closed || serial != s->serial)
                    break; // superseded: dropped here, off the audio thread
                if (outcome.object == nullptr)
                {
                    s->error = outcome.error.isNotEmpty() ? outcome.error
                                                          : AssetFileCheck::quotedName (file) + " could not be loaded.";
                    s->pending = false;
                    settled = true;
                    break;
                }
                if (generation != s->generation)
                {
                    // The rate or block size changed while it was prepared.
                    settings = s->settings;
                    generation = s->generation;
                    l.unlock();
                    outcome.object = s->prepare (std::move (outcome.object), settings);
                    if (outcome.object == nullptr)
                        outcome.error = AssetFileCheck::quotedName (file) + " could not be prepared to play.";
                    continue;
                }
                published = outcome.object.release();
                replaced.reset (s->ready.exchange (published)); // never played
                s->loaded = file;
                s->error = {};
                s->pending = false;
                settled = true;
                break;
            }
            replaced.reset();
            outcome.object.reset();

            if (settled)
                settle (*s);

            // The audio thread takes it at its next block, but only once what
            // it last stopped playing is gone (it has one slot for that): so
            // that is deleted here on every turn, whoever's it was, and what
            // the new one replaces once it is taken.
            if (published != nullptr)
            {
                // The audio thread can't signal; it is polled, briefly.
                std::unique_lock<std::mutex> l (s->lock);
                for (int i = 0; i < 200 && ! s->closed && s->ready.load() == published; ++i)
                {
                    if (T* old = s->retired.exchange (nullptr); old != nullptr)
                    {
                        l.unlock();
                        delete old;
                        l.lock();
                    }
                    s->wake.wait_for (l, std::chrono::milliseconds (5));
                }
                l.unlock();
                delete s->retired.exchange (nullptr);
            }
        }
        catch (...)
        {
            // Nothing may leave a loader thread; the request stays as it is.
        }
    }

    std::shared_ptr<State> state;
    LoaderThreads threads;
    T* playing = nullptr;
};
