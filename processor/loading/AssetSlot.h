#pragma once

#include "nam/Handoff.h"
#include "processor/loading/AssetMessages.h"
#include "processor/loading/AssetStatus.h"
#include "processor/loading/BackgroundThread.h"
#include "platform/RegularFileReader.h"
#include "processor/loading/PlaybackSettings.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

/** Asked between a load's steps: true once a newer request (or the slot's
    end) has made the load pointless. Loader thread. */
class LoadCancel
{
public:
    LoadCancel (const std::atomic<std::uint64_t>& current, std::uint64_t mine) noexcept : current (current), mine (mine) {}
    bool requested() const noexcept { return current.load (std::memory_order_acquire) != mine; }

private:
    const std::atomic<std::uint64_t>& current;
    std::uint64_t mine;
};

/**
    One kind of asset (a model, an impulse response): what was chosen, its
    loading, and its hand-off to the audio thread.

    The Recipe says how a file becomes a playing object, in steps:
    - `Raw read (const juce::File&, OrbekPlatform::FileStamp&)`: the file's
      content; the only step that may block in a system call (a share that
      hangs), so it runs on a reader thread of its own that a newer request
      or the slot's end leaves behind;
    - `std::unique_ptr<Object> build (Raw, const juce::File&, const PlaybackSettings&, const LoadCancel&)`;
    - `void prepare (std::unique_ptr<Object>&, const PlaybackSettings&)`:
      for other settings, in place or by replacing it (unchanged when it
      throws, if it is to be kept then);
    - `juce::String describe (std::exception_ptr, const juce::File&) noexcept`:
      any failure of those, in a guitarist's words;
    - for takeWarmed() only, `bool warm (Object&, std::size_t& progress,
      int numFrames) noexcept`: on the audio thread, a block's share of
      readying a new object to play (true, doing nothing, once it is ready);
    - `keepWhenPrepareFails`: whether an object that can't be prepared
      again keeps playing as it was.
    Each step may throw; each thread catches once, where it starts.

    One loader thread per slot builds one request at a time; a newer
    request stops the older at its next step. The last request wins.

    What is saved: a file that a state or preset names (restore) is the
    choice from then on, whether or not it can play (a drive that is away
    must not lose it); a file picked in the browser (pick) becomes the
    choice once it plays, and is saved meanwhile while it loads.

    Threads: pick(), restore(), status(), waitWhileLoading() and
    giveUpLoading() on the owner's threads (message or host thread, and an
    offline render's audio thread); take() on the audio thread;
    setPlaybackSettings() and the ...WhileStopped calls while no block runs.
*/
template <typename Recipe>
class AssetSlot
{
public:
    using Object = typename Recipe::Object;
    using Raw = typename Recipe::Raw;

    /** onSettled runs on a loader or owner thread whenever a load ends,
        fails or is refused; it must only post. */
    explicit AssetSlot (std::function<void()> onSettled) : state (std::make_shared<State>())
    {
        state->onSettled = std::move (onSettled);
    }

    /** Stops the loader and waits for it at most closeLimit: one still
        busy in a long step is left to end by itself, touching only what it
        shares with nobody. */
    ~AssetSlot()
    {
        std::thread loader;
        {
            const std::lock_guard<std::mutex> l (state->lock);
            state->closed = true;
            state->onSettled = nullptr;
            state->current.fetch_add (1);
            loader = std::move (state->loader);
        }
        state->wake.notify_all();
        if (loader.joinable())
        {
            std::unique_lock<std::mutex> l (state->lock);
            const bool ended = state->wake.wait_for (l, closeLimit, [this] { return state->loaderEnded; });
            l.unlock();
            if (ended)
                loader.join();
            else
                BackgroundThread::leaveBehind (std::move (loader));
        }
    }

    static constexpr std::chrono::milliseconds closeLimit { 250 };

    /** The browser's choice: saved once it plays. Empty, or the file playing
        unchanged on disk, gives up any load. */
    void pick (const juce::File& file) noexcept { request (file, false); }

    /** A state's or preset's choice: saved from now on, whether or not it
        plays. */
    void restore (const juce::File& file) noexcept { request (file, true); }

    /** One consistent view of the slot. Frees what the audio thread stopped playing. */
    AssetStatus status() const
    {
        state->handoff.freeRetired();
        const std::lock_guard<std::mutex> l (state->lock);
        AssetStatus s;
        s.loaded = state->loaded;
        s.error = state->error;
        s.loading = state->pending;
        s.requested = state->requested;
        s.saved = state->pending && ! state->job.restored ? state->job.file : state->chosen;
        return s;
    }

    /** Waits until no load is pending, at most `limit`; true when none is. */
    bool waitWhileLoading (std::chrono::milliseconds limit) const
    {
        std::unique_lock<std::mutex> l (state->lock);
        return state->wake.wait_for (l, limit, [this] { return ! state->pending; });
    }

    /** Ends a pending load as failed (a file on a share that hangs): the
        choice stays, and its result, if it ever comes, is dropped. */
    void giveUpLoading (const juce::String& why)
    {
        {
            const std::lock_guard<std::mutex> l (state->lock);
            if (! state->pending)
                return;
            state->current.fetch_add (1);
            state->pending = false;
            state->error = why;
        }
        settled (*state);
    }

    void setPlaybackSettings (const PlaybackSettings& settings)
    {
        const std::lock_guard<std::mutex> l (state->lock);
        state->settings = settings;
        ++state->generation;
    }

    /** The object to play this block (null for none); a new one plays at
        once (an offline render, where the block it starts at matters).
        Audio thread. */
    Object* take() noexcept { return state->handoff.take(); }

    /** The same, but a new object replacing another is first warmed over
        the next blocks of numFrames while the one before plays on, so its
        first block costs no more than any other (Recipe::warm). Audio thread. */
    Object* takeWarmed (int numFrames) noexcept
    {
        return state->handoff.take ([numFrames] (Object& o, std::size_t& progress) { return Recipe::warm (o, progress, numFrames); });
    }

    /** Takes what is ready and prepares it, with what plays, for the
        settings set last. Only while no block runs; the caller's thread's
        failure boundary for this step. */
    Object* prepareWhileStopped() noexcept
    {
        PlaybackSettings settings;
        {
            const std::lock_guard<std::mutex> l (state->lock);
            settings = state->settings;
        }
        state->handoff.takeWhileStopped();
        if (auto* playing = state->handoff.playingWhileStopped(); playing != nullptr && *playing != nullptr)
        {
            try
            {
                Recipe::prepare (*playing, settings);
            }
            catch (...)
            {
                if (! Recipe::keepWhenPrepareFails)
                    playing->reset();
            }
        }
        return state->handoff.takeWhileStopped();
    }

    /** The object the next block plays. Only while no block runs. */
    const Object* peekWhileStopped() const { return state->handoff.newest(); }


private:
    struct Job
    {
        std::uint64_t serial = 0;
        juce::File file;
        bool restored = false;
        PlaybackSettings settings;
        std::uint64_t generation = 0;
    };

    struct State
    {
        mutable std::mutex lock;
        mutable std::condition_variable wake; // requests, loads settled, reads done, the end
        std::function<void()> onSettled;
        std::thread loader;
        bool loaderEnded = false;
        bool closed = false;

        std::atomic<std::uint64_t> current { 0 }; // the serial of the newest request
        bool pending = false;
        Job job; // the newest request, while pending
        juce::File chosen, loaded, requested;
        OrbekPlatform::FileStamp loadedStamp;
        juce::String error;
        PlaybackSettings settings;
        std::uint64_t generation = 0;

        nam::Handoff<Object> handoff;
    };

    void request (const juce::File& file, bool restored) noexcept
    {
        bool notify = false;
        try
        {
            notify = begin (file, restored);
        }
        catch (...)
        {
            // Out of memory for a name or a thread: the request is lost, never the host.
            const std::lock_guard<std::mutex> l (state->lock);
            state->current.fetch_add (1);
            state->pending = false;
            state->error = Recipe::describe (std::current_exception(), file);
            notify = true;
        }
        state->handoff.freeRetired();
        if (notify)
            settled (*state);
    }

    /** True when the request settled at once. */
    bool begin (const juce::File& file, bool restored)
    {
        // The disk is asked outside the lock: a stat on a share can be slow.
        const bool exists = file != juce::File() && file.exists();
        const auto stamp = OrbekPlatform::stampOfFile (file.getFullPathName().toRawUTF8());

        const std::lock_guard<std::mutex> l (state->lock);
        if (state->closed)
            return false;
        if (state->pending && file == state->job.file && restored == state->job.restored)
            return false;

        const bool wasPending = state->pending;
        const auto serial = state->current.fetch_add (1) + 1;
        state->pending = false;
        state->error = {};
        state->requested = file;
        if (restored)
            state->chosen = file;

        if (file == juce::File())
            return wasPending;
        if (! exists)
        {
            state->error = AssetMessages::missing (file);
            return true;
        }
        if (file == state->loaded && stamp == state->loadedStamp)
        {
            state->chosen = file;
            return wasPending;
        }

        state->job = { serial, file, restored, state->settings, state->generation };
        state->pending = true;
        if (! state->loader.joinable())
            state->loader = BackgroundThread::start ([s = state] { loaderMain (s); });
        state->wake.notify_all();
        return false;
    }

    static void settled (State& s)
    {
        std::function<void()> notify;
        {
            const std::lock_guard<std::mutex> l (s.lock);
            if (! s.closed)
                notify = s.onSettled;
        }
        s.wake.notify_all();
        if (notify)
            notify();
    }

    struct Built
    {
        std::unique_ptr<Object> object;
        OrbekPlatform::FileStamp stamp;
        juce::String error;
    };

    /** The loader thread: one request at a time, the newest. */
    static void loaderMain (std::shared_ptr<State> s) noexcept
    {
        std::unique_lock<std::mutex> l (s->lock);
        std::uint64_t started = 0;
        for (;;)
        {
            s->wake.wait (l, [&] { return s->closed || (s->pending && s->job.serial != started); });
            if (s->closed)
                break;
            Job job = s->job;
            started = job.serial;
            l.unlock();

            Built built = load (s, job);

            l.lock();
            publishIfCurrent (*s, l, job, built);
        }
        s->loaderEnded = true;
        l.unlock();
        s->wake.notify_all();
    }

    /** Reads and builds; the loader thread's failure boundary. */
    static Built load (const std::shared_ptr<State>& s, const Job& job) noexcept
    {
        Built built;
        try
        {
            const LoadCancel cancel (s->current, job.serial);
            std::optional<Raw> raw = readOnItsOwnThread (s, job, built.stamp);
            if (! raw.has_value() || cancel.requested())
                return built;
            built.object = Recipe::build (std::move (*raw), job.file, job.settings, cancel);
        }
        catch (...)
        {
            built.object.reset();
            built.error = Recipe::describe (std::current_exception(), job.file);
        }
        return built;
    }

    /** What a reader thread hands back. Guarded by the slot's lock. */
    struct ReadResult
    {
        bool done = false;
        std::optional<Raw> raw;
        OrbekPlatform::FileStamp stamp;
        std::exception_ptr failure;
    };

    /** The read, on a thread of its own, waited for until it ends or the
        request is superseded. Nothing when superseded; throws what the read threw. */
    static std::optional<Raw> readOnItsOwnThread (const std::shared_ptr<State>& s, const Job& job, OrbekPlatform::FileStamp& stamp)
    {
        auto result = std::make_shared<ReadResult>();
        std::thread reader = BackgroundThread::start ([s, result, file = job.file]() noexcept
        {
            std::optional<Raw> raw;
            OrbekPlatform::FileStamp readStamp;
            std::exception_ptr failure;
            try
            {
                raw.emplace (Recipe::read (file, readStamp));
            }
            catch (...)
            {
                failure = std::current_exception();
            }
            {
                const std::lock_guard<std::mutex> l (s->lock);
                result->raw = std::move (raw);
                result->stamp = readStamp;
                result->failure = failure;
                result->done = true;
            }
            s->wake.notify_all();
        });

        std::unique_lock<std::mutex> l (s->lock);
        s->wake.wait (l, [&] { return result->done || s->closed || s->current.load() != job.serial; });
        const bool done = result->done;
        l.unlock();
        if (! done)
        {
            // Stuck in a read, or just slow: it ends by itself, its result unread.
            BackgroundThread::leaveBehind (std::move (reader));
            return std::nullopt;
        }
        reader.join();
        if (result->failure)
            std::rethrow_exception (result->failure);
        stamp = result->stamp;
        return std::move (result->raw);
    }

    /** Under the lock; may unlock it to prepare again or to free. */
    static void publishIfCurrent (State& s, std::unique_lock<std::mutex>& l, Job& job, Built& built)
    {
        for (;;)
        {
            if (s.closed || ! s.pending || s.job.serial != job.serial)
                break; // superseded or given up: dropped below, off the audio thread
            if (built.object == nullptr)
            {
                s.error = built.error.isNotEmpty() ? built.error : AssetMessages::couldNotBeLoaded (job.file);
                s.pending = false;
                notifyUnlocked (s, l);
                return;
            }
            if (s.generation != job.generation)
            {
                // The rate or block size changed while it was built.
                const auto settings = s.settings;
                const auto generation = s.generation;
                l.unlock();
                prepareAgain (built, settings, job.file);
                l.lock();
                job.generation = generation;
                continue;
            }
            s.handoff.publish (std::move (built.object));
            s.loaded = s.chosen = job.file;
            s.loadedStamp = built.stamp;
            s.error = {};
            s.pending = false;
            notifyUnlocked (s, l);
            return;
        }
        l.unlock();
        built.object.reset();
        l.lock();
    }

    static void prepareAgain (Built& built, const PlaybackSettings& settings, const juce::File& file) noexcept
    {
        try
        {
            Recipe::prepare (built.object, settings);
        }
        catch (...)
        {
            built.object.reset();
            built.error = Recipe::describe (std::current_exception(), file);
        }
    }

    static void notifyUnlocked (State& s, std::unique_lock<std::mutex>& l)
    {
        l.unlock();
        settled (s);
        s.handoff.freeRetired();
        l.lock();
    }

    std::shared_ptr<State> state;
};
