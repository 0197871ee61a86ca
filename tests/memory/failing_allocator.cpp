/*
 * Replaces every global operator new and delete form so a test can fail chosen allocations. While
 * armed, each allocation request and each reallocate call increments a shared counter, and
 * shouldFail decides from failAt and the mode whether to return nullptr. The throwing forms turn
 * that nullptr into std::bad_alloc, and the nothrow forms pass it on. disarm stops counting but
 * leaves the count and the failed flag readable until the next arm.
 */
#include "failing_allocator.h"

#include <cstddef>
#include <cstdlib>
#include <new>

namespace failing_allocator {
namespace {

bool armed = false;
Mode failMode = Mode::fromThenOn;
std::uint64_t failAt = 0;
std::uint64_t counted = 0;
bool failed = false;

bool shouldFail()
{
    if (!armed) {
        return false;
    }
    ++counted;
    // With failAt 3, fromThenOn fails calls 3, 4, 5 and so on, while onlyThatOne fails call 3
    // alone. With failAt 0, fromThenOn fails every call and onlyThatOne fails none.
    const bool fail = counted == failAt || (failMode == Mode::fromThenOn && counted > failAt);
    // Once set, this stays true until arm clears it.
    failed = failed || fail;
    return fail;
}

void* allocate(std::size_t size, std::size_t alignment)
{
    if (shouldFail()) {
        return nullptr;
    }
    // malloc(0) may return nullptr, which allocateOrThrow would take for a failure.
    size = size == 0 ? 1 : size;
    // malloc already meets these alignments; larger ones go to posix_memalign, whose nonzero
    // result becomes nullptr.
    if (alignment <= alignof(std::max_align_t)) {
        return std::malloc(size);
    }
    void* memory = nullptr;
    return posix_memalign(&memory, alignment, size) == 0 ? memory : nullptr;
}

void* allocateOrThrow(std::size_t size, std::size_t alignment)
{
    void* memory = allocate(size, alignment);
    if (memory == nullptr) {
        throw std::bad_alloc();
    }
    return memory;
}

} // namespace

void arm(std::uint64_t allocation, Mode mode)
{
    failMode = mode;
    failAt = allocation;
    counted = 0;
    failed = false;
    armed = true;
}

void disarm()
{
    armed = false;
}

std::uint64_t allocations()
{
    return counted;
}

bool anyFailed()
{
    return failed;
}

void* reallocate(void* memory, std::size_t bytes)
{
    // On failure realloc is skipped, so the old block stays valid, as with a real failed realloc.
    return shouldFail() ? nullptr : std::realloc(memory, bytes);
}

} // namespace failing_allocator

using failing_allocator::allocate;
using failing_allocator::allocateOrThrow;

// With this alignment the plain forms always take the malloc path.
constexpr std::size_t kPlain = alignof(std::max_align_t);

void* operator new(std::size_t size)
{
    return allocateOrThrow(size, kPlain);
}
void* operator new[](std::size_t size)
{
    return allocateOrThrow(size, kPlain);
}
void* operator new(std::size_t size, std::align_val_t alignment)
{
    return allocateOrThrow(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return allocateOrThrow(size, static_cast<std::size_t>(alignment));
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return allocate(size, kPlain);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return allocate(size, kPlain);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return allocate(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return allocate(size, static_cast<std::size_t>(alignment));
}

// Every block comes from malloc, posix_memalign or realloc, so free releases it whatever size or
// alignment a delete form is given.
void operator delete(void* memory) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory) noexcept
{
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept
{
    std::free(memory);
}
void operator delete(void* memory, std::align_val_t) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory, std::align_val_t) noexcept
{
    std::free(memory);
}
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept
{
    std::free(memory);
}
void operator delete(void* memory, const std::nothrow_t&) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory, const std::nothrow_t&) noexcept
{
    std::free(memory);
}
void operator delete(void* memory, std::align_val_t, const std::nothrow_t&) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory, std::align_val_t, const std::nothrow_t&) noexcept
{
    std::free(memory);
}
