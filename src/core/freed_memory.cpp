#include "core/freed_memory.h"

#include <cstddef>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void keepFreedMemory()
{
#if defined(__GLIBC__)
    // The largest threshold the allocator takes; above it a block is a
    // mapping of its own (none of the program's temporaries is).
    constexpr int kFromHeapBelow = 32 << 20;
    constexpr int kKeptFree = 256 << 20;
    mallopt(M_MMAP_THRESHOLD, kFromHeapBelow);
    mallopt(M_TRIM_THRESHOLD, kKeptFree);
#endif
}
