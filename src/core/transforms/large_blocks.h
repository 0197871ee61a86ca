#pragma once

#include <cstddef>
#include <new>

// Memory for the transforms' buffers and tables, which run to megabytes.
// Fresh memory costs a fault on its first write, 1.5 to 2 µs a 4 KiB page
// on the virtual machines measured: 4000 of them for the 16 MiB a long
// product's buffers take, 7 ms beside its 9 ms of arithmetic. So a block of
// half a huge page or more takes whole huge pages (2 MiB, one fault each,
// and fewer TLB misses after) where the system has them; without them it
// works all the same. Blocks are page-aligned and uninitialised.
inline constexpr std::size_t kHugePage = std::size_t{1} << 21;

void* allocateBlock(std::size_t bytes);
void freeBlock(void* block, std::size_t bytes) noexcept;

// For vectors kept on such blocks: resizing leaves the new values
// uninitialised (default-initialised), since every user writes them first.
template <typename T> struct BlockAllocator {
    using value_type = T;

    BlockAllocator() = default;
    template <typename U> explicit BlockAllocator(const BlockAllocator<U>& /*other*/) {}

    T* allocate(std::size_t count) { return static_cast<T*>(allocateBlock(count * sizeof(T))); }
    void deallocate(T* block, std::size_t count) noexcept { freeBlock(block, count * sizeof(T)); }
    template <typename U> void construct(U* at) { ::new (static_cast<void*>(at)) U; }
    template <typename U, typename... Args> void construct(U* at, Args&&... args)
    {
        ::new (static_cast<void*>(at)) U(static_cast<Args&&>(args)...);
    }
    friend bool operator==(const BlockAllocator& /*a*/, const BlockAllocator& /*b*/)
    {
        return true;
    }
};
