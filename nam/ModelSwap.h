#pragma once

#include "nam/dsp.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace nam
{
/** Hands models built on one thread to the thread that plays them, with no
    lock or allocation on the playing side. The playing thread announces the
    model it holds; a builder frees only models that are neither the newest
    nor announced, so a model is never freed while it plays. */
class ModelSwap
{
public:
    /** The model to play this block. Playing thread only. */
    DSP* acquire()
    {
        DSP* p = latest.load();
        if (p != current)
        {
            for (;;)
            {
                inUse.store (p);
                DSP* confirmed = latest.load();
                if (confirmed == p)
                    break;
                p = confirmed;
            }
            current = p;
        }
        return current;
    }

    /** The newest model (may not be playing yet). Any thread. */
    DSP* newest() const { return latest.load(); }

    /** Makes `model` the one to play next and frees the ones no longer
        played. Builder threads (serialised by the caller's lock). */
    void publish (std::unique_ptr<DSP> model)
    {
        DSP* raw = model.get();
        owned.push_back (std::move (model));
        latest.store (raw);
        collect();
    }

    /** For Reset, on the playing thread while it is not playing: the newest
        model becomes the one in use at once. */
    DSP* adoptNewest()
    {
        current = latest.load();
        inUse.store (current);
        collect();
        return current;
    }

private:
    void collect()
    {
        DSP* keep1 = latest.load();
        DSP* keep2 = inUse.load();
        std::vector<std::unique_ptr<DSP>> kept;
        for (auto& m : owned)
            if (m.get() == keep1 || m.get() == keep2)
                kept.push_back (std::move (m));
        owned.swap (kept);
    }

    std::vector<std::unique_ptr<DSP>> owned;
    std::atomic<DSP*> latest { nullptr };
    std::atomic<DSP*> inUse { nullptr };
    DSP* current = nullptr;
};
} // namespace nam
