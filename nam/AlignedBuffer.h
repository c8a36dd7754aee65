#pragma once

#include <cstddef>
#include <new>
#include <vector>

namespace nam
{
/** Allocator giving every buffer a cache-line start, so vector loads of a
    frame never straddle two lines. */
template <class T>
struct CacheLineAllocator
{
    using value_type = T;
    static constexpr std::align_val_t alignment { 64 };

    CacheLineAllocator() = default;
    template <class U>
    CacheLineAllocator (const CacheLineAllocator<U>&) noexcept {}

    T* allocate (std::size_t n) { return static_cast<T*> (::operator new (n * sizeof (T), alignment)); }
    void deallocate (T* p, std::size_t) noexcept { ::operator delete (p, alignment); }

    template <class U>
    bool operator== (const CacheLineAllocator<U>&) const noexcept { return true; }
    template <class U>
    bool operator!= (const CacheLineAllocator<U>&) const noexcept { return false; }
};

using AlignedBuffer = std::vector<float, CacheLineAllocator<float>>;

/** Rows are padded to whole vectors of 8 floats, so kernels never need tails. */
constexpr int padRows (int rows)
{
    return (rows + 7) / 8 * 8;
}
} // namespace nam
