/*
 * Passes audio calls to the variant now in use and builds its replacement under builderLock, which
 * process does not take, so a slow build does not hold up a block.
 */
#include "nam/SwappableModel.h"

namespace nam
{
void SwappableModel::start (const Choice& initial)
{
    const std::lock_guard<std::mutex> lock (builderLock);
    chosen = initial;
    swap.publish (build (initial));
    swap.takeWhileStopped();
}

void SwappableModel::Reset (double newSampleRate, int newMaxBlockSize)
{
    const std::lock_guard<std::mutex> lock (builderLock);
    noteReset (newSampleRate, newMaxBlockSize);
    DSP* model = swap.takeWhileStopped();
    model->SetPrewarmOnReset (GetPrewarmOnReset());
    model->Reset (newSampleRate, newMaxBlockSize);
}

void SwappableModel::process (float** input, float** output, int numFrames)
{
    swap.take()->process (input, output, numFrames);
}

void SwappableModel::ClearHistory()
{
    swap.take()->ClearHistory();
}

int SwappableModel::GetPrewarmSamples() const
{
    return swap.newest()->GetPrewarmSamples();
}

void SwappableModel::SetSlimmableSize (double size)
{
    const std::lock_guard<std::mutex> lock (builderLock);
    const Choice next = choose (size);
    if (next == chosen)
        return;
    std::unique_ptr<DSP> model = build (next);
    // Readied before publishing, since the next block may play it; with no Reset yet, the later
    // Reset does this.
    if (maxBlockSize > 0)
    {
        model->SetPrewarmOnReset (GetPrewarmOnReset());
        model->Reset (sampleRate, maxBlockSize);
    }
    swap.publish (std::move (model));
    // Set last, so a build or Reset that throws leaves the old choice standing.
    chosen = next;
}
} // namespace nam
