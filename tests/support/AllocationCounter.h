#pragma once

#include <cstddef>

namespace vandrel::test
{
/** Counts heap allocations made by the calling thread while it is alive.
    Only test binaries whose file name ends in RealtimeTests.cpp link the
    replacement allocator that feeds it; elsewhere the count stays zero.
    Counting is per thread, so JUCE's own threads don't disturb a test. */
class ScopedAllocationCount
{
public:
    ScopedAllocationCount();
    ~ScopedAllocationCount();

    ScopedAllocationCount (const ScopedAllocationCount&) = delete;
    ScopedAllocationCount& operator= (const ScopedAllocationCount&) = delete;

    /** Allocations (operator new, malloc, calloc, realloc, aligned forms) so far. */
    std::size_t count() const;

    /** Blocks given back (operator delete, free) so far: as costly on the
        audio thread as an allocation, and the sign of an object deleted there. */
    std::size_t releases() const;

private:
    std::size_t startCount, startReleases;
    bool wasCounting;
};

/** True when the replacement allocator is linked into this binary. */
bool allocationCountingAvailable();
} // namespace vandrel::test
