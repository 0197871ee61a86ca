#include "core/transforms/large_blocks.h"

#include <algorithm>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

constexpr std::size_t kPage = 4096;

// The block's first bytes that take huge pages: its size to the nearest
// whole number of them, so that a tail under half a huge page stays on small
// pages rather than clearing a whole one.
std::size_t onHugePages(std::size_t bytes)
{
    return (bytes + kHugePage / 2) / kHugePage * kHugePage;
}

} // namespace

void* allocateBlock(std::size_t bytes)
{
    const std::size_t huge = onHugePages(bytes);
    if (huge == 0) {
        return ::operator new (bytes, std::align_val_t{kPage});
    }
    void* block = ::operator new (std::max(bytes, huge), std::align_val_t{kHugePage});
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // Advice only: refused, the block takes small pages.
    madvise(block, huge, MADV_HUGEPAGE);
#endif
    return block;
}

void freeBlock(void* block, std::size_t bytes) noexcept
{
    ::operator delete (block, std::align_val_t{onHugePages(bytes) != 0 ? kHugePage : kPage});
}
