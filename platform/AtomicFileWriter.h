#pragma once

#include <juce_core/juce_core.h>

namespace OrbekPlatform
{
/** Replaces the content of `target` with `size` bytes from `data` so that the
    target holds either its old content or the whole new one, never a part:
    the bytes go to a new file beside it, are flushed to the disk and then
    renamed over the target. On any failure (no folder, a full disk, a target
    that can't be replaced) the temporary file is removed, the target is left
    as it was and the result is false. The parent folder must exist. A target
    that is a symbolic link is replaced where the link points. Any thread. */
bool replaceFileContent (const juce::File& target, const void* data, size_t size);

inline bool replaceFileContent (const juce::File& target, const juce::MemoryBlock& bytes)
{
    return replaceFileContent (target, bytes.getData(), bytes.getSize());
}

/** Removes the temporary files that replaceFileContent leaves behind when it
    is interrupted (a crash, a power cut) for targets in `folder` whose names
    match `targetPattern` (a wildcard such as "*.preset"). Only while holding
    the lock every writer of those targets holds: then no write is under way
    and every such file is stale. Returns how many were removed. */
int removeStaleTemporaryFiles (const juce::File& folder, const juce::String& targetPattern);
} // namespace OrbekPlatform
