#pragma once

#include <atomic>
#include <cstddef>
#include <memory>

namespace nam
{
/**
    Hands objects built on one thread to the one thread that plays them,
    with no lock, allocation or wait on the playing side.

    A builder publishes an object into one slot; the player takes it at its
    next turn and pushes what it stops playing onto a retire list, which any
    other thread frees (the builder does at its next publish). An object
    published but never taken is replaced at once and freed by the builder.
    Nothing is ever freed on the playing thread.

    The player may warm an object before it plays it (take (warm)): it
    holds it aside and calls warm on it at each turn, playing the one
    before meanwhile, until warm says it is done; a newer publish replaces
    the one warming. With nothing playing it plays at once: silence or the
    dry signal meanwhile would be worse than a slow first turn.

    Threads: publish() and freeRetired() on builder or owner threads (one at
    a time for publish, serialised by the caller); take() on the playing
    thread; the ...WhileStopped calls only while the player is not playing.
    The model runtime's variant switch and the processor's model and
    impulse-response slots both hand over through this.
*/
template <typename T>
class Handoff
{
public:
    Handoff() = default;
    Handoff (const Handoff&) = delete;
    Handoff& operator= (const Handoff&) = delete;

    ~Handoff()
    {
        freeRetired();
        delete ready.exchange (nullptr);
        delete warming;
        delete playing;
    }

    /** Makes `object` the next one to play. Builder thread. */
    void publish (std::unique_ptr<T> object)
    {
        auto* node = new Node { std::move (object), nullptr, 0 };
        delete ready.exchange (node, std::memory_order_acq_rel); // never played
        freeRetired();
    }

    /** The object to play now (null for none). Playing thread. */
    T* take() noexcept
    {
        return take ([] (T&, std::size_t&) { return true; });
    }

    /** The object to play now, warming a new one first: `warm (T&, progress)`
        does one turn's share, keeping its place in progress (0 at first),
        and returns true, doing nothing, once it is all done. Playing thread;
        warm must not allocate or wait. */
    template <class Warm>
    T* take (Warm&& warm) noexcept
    {
        if (ready.load (std::memory_order_relaxed) != nullptr)
            if (Node* next = ready.exchange (nullptr, std::memory_order_acq_rel); next != nullptr)
            {
                retire (warming);
                warming = next;
            }
        const bool nothingPlays = playing == nullptr || playing->object == nullptr;
        if (warming != nullptr && (nothingPlays || warming->object == nullptr || warm (*warming->object, warming->warmed)))
        {
            retire (playing);
            playing = warming;
            warming = nullptr;
        }
        return playing != nullptr ? playing->object.get() : nullptr;
    }

    /** Frees what the player stopped playing. Any thread but the playing one. */
    void freeRetired() noexcept
    {
        Node* node = retired.exchange (nullptr, std::memory_order_acquire);
        while (node != nullptr)
        {
            Node* next = node->nextRetired;
            delete node;
            node = next;
        }
    }


    /** The newest object: published and not yet taken, else playing. Any
        thread, for reading what stays constant after the build. */
    const T* newest() const noexcept
    {
        const Node* next = ready.load (std::memory_order_acquire);
        if (next == nullptr)
            next = warming;
        if (next == nullptr)
            next = playing;
        return next != nullptr ? next->object.get() : nullptr;
    }

    /** Takes what is ready and frees what is retired. While not playing. */
    T* takeWhileStopped()
    {
        if (warming != nullptr)
        {
            delete playing;
            playing = warming;
            warming = nullptr;
        }
        if (Node* next = ready.exchange (nullptr); next != nullptr)
        {
            delete playing;
            playing = next;
        }
        freeRetired();
        return playing != nullptr ? playing->object.get() : nullptr;
    }

    /** The playing object itself, to be prepared anew; null for none. While not playing. */
    std::unique_ptr<T>* playingWhileStopped() noexcept { return playing != nullptr ? &playing->object : nullptr; }

private:
    struct Node
    {
        std::unique_ptr<T> object;
        Node* nextRetired;
        std::size_t warmed = 0; // the player's progress warming it
    };

    /** Playing thread: a push onto a list that others only ever empty whole,
        so no node is seen twice and none is lost. */
    void retire (Node* node) noexcept
    {
        if (node == nullptr)
            return;
        node->nextRetired = retired.load (std::memory_order_relaxed);
        while (! retired.compare_exchange_weak (node->nextRetired, node, std::memory_order_release, std::memory_order_relaxed))
        {
        }
    }

    std::atomic<Node*> ready { nullptr };
    std::atomic<Node*> retired { nullptr };
    Node* playing = nullptr; // the player's own
    Node* warming = nullptr; // the player's own, to play once warmed
};
} // namespace nam
