#include "tests/support/AllocationCounter.h"

#include <cstdlib>
#include <new>

// glibc's own entry points, declared by hand. Calling malloc from the replacements instead would
// recurse without end.
extern "C"
{
void* __libc_malloc (std::size_t);
void* __libc_calloc (std::size_t, std::size_t);
void* __libc_realloc (void*, std::size_t);
void* __libc_memalign (std::size_t, std::size_t);
void __libc_free (void*);
}

namespace
{
// Plain thread-locals of the executable need no allocation to reach, so the
// allocator below can touch them safely.
thread_local bool counting = false;
thread_local std::size_t allocations = 0;
thread_local std::size_t releaseCount = 0;

inline void note()
{
    if (counting)
        ++allocations;
}

inline void release (void* p)
{
    if (counting && p != nullptr)
        ++releaseCount;
    __libc_free (p);
}

// A size of 0 is raised to 1 because operator new must return a non-null pointer. Going straight
// to __libc_malloc makes one new count once, not twice.
void* allocate (std::size_t size)
{
    note();
    if (void* p = __libc_malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    note();
    if (void* p = __libc_memalign (static_cast<std::size_t> (alignment), size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
} // namespace

namespace vandrel::test
{
ScopedAllocationCount::ScopedAllocationCount()
    : startCount (allocations), startReleases (releaseCount), wasCounting (counting)
{
    counting = true;
}

// Restores the previous state rather than switching off, so an enclosing scope goes on counting.
ScopedAllocationCount::~ScopedAllocationCount()
{
    counting = wasCounting;
}

// Must be called on the thread that created the scope, as the counter belongs to the thread.
std::size_t ScopedAllocationCount::count() const
{
    return allocations - startCount;
}

std::size_t ScopedAllocationCount::releases() const
{
    return releaseCount - startReleases;
}

bool allocationCountingAvailable()
{
    return true;
}
} // namespace vandrel::test

// The replacements must be seen by the shared libraries too (the C++ runtime,
// JUCE's system libraries), whatever the build's default visibility.
#define VANDREL_EXPORT __attribute__ ((visibility ("default")))

extern "C"
{
VANDREL_EXPORT void* malloc (std::size_t size)
{
    note();
    return __libc_malloc (size);
}

VANDREL_EXPORT void* calloc (std::size_t n, std::size_t size)
{
    note();
    return __libc_calloc (n, size);
}

// Counts as one allocation even when the block is resized in place.
VANDREL_EXPORT void* realloc (void* p, std::size_t size)
{
    note();
    return __libc_realloc (p, size);
}

VANDREL_EXPORT void free (void* p)
{
    release (p);
}

VANDREL_EXPORT void* memalign (std::size_t alignment, std::size_t size)
{
    note();
    return __libc_memalign (alignment, size);
}

VANDREL_EXPORT void* aligned_alloc (std::size_t alignment, std::size_t size)
{
    note();
    return __libc_memalign (alignment, size);
}

// Reports failure by its return value and leaves *out untouched in that case.
VANDREL_EXPORT int posix_memalign (void** out, std::size_t alignment, std::size_t size)
{
    note();
    void* p = __libc_memalign (alignment, size);
    if (p == nullptr)
        return 12; // ENOMEM
    *out = p;
    return 0;
}
}

VANDREL_EXPORT void* operator new (std::size_t size) { return allocate (size); }
VANDREL_EXPORT void* operator new[] (std::size_t size) { return allocate (size); }
// The nothrow forms return null on failure, so they cannot go through allocate, which throws.
VANDREL_EXPORT void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    note();
    return __libc_malloc (size == 0 ? 1 : size);
}
VANDREL_EXPORT void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    note();
    return __libc_malloc (size == 0 ? 1 : size);
}
VANDREL_EXPORT void* operator new (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }
VANDREL_EXPORT void* operator new[] (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }

VANDREL_EXPORT void operator delete (void* p) noexcept { release (p); }
VANDREL_EXPORT void operator delete[] (void* p) noexcept { release (p); }
VANDREL_EXPORT void operator delete (void* p, std::size_t) noexcept { release (p); }
VANDREL_EXPORT void operator delete[] (void* p, std::size_t) noexcept { release (p); }
VANDREL_EXPORT void operator delete (void* p, std::align_val_t) noexcept { release (p); }
VANDREL_EXPORT void operator delete[] (void* p, std::align_val_t) noexcept { release (p); }
VANDREL_EXPORT void operator delete (void* p, std::size_t, std::align_val_t) noexcept { release (p); }
VANDREL_EXPORT void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { release (p); }
