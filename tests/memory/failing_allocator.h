#pragma once

// A replacement of the global operator new for test programs: once armed,
// it counts allocations and makes the chosen ones fail, as they fail when
// memory runs out (std::bad_alloc, or nullptr from the nothrow forms).

#include <cstddef>
#include <cstdint>

namespace failing_allocator {

enum class Mode {
    fromThenOn, // the chosen allocation and every later one fail
    onlyThatOne // the chosen allocation fails, later ones succeed
};

// Counts from zero and fails allocation number failAt (1-based) as mode says.
// The allocations counted are operator new's, and those made through
// reallocate below.
void arm(std::uint64_t failAt, Mode mode);
// Stops counting and failing.
void disarm();
// Allocations asked for since arm.
std::uint64_t allocations();
// Whether any allocation failed since arm.
bool anyFailed();

// As realloc, counted and failed (nullptr, the block left as it was) as
// operator new is: for C code given a realloc of its own.
void* reallocate(void* memory, std::size_t bytes);

} // namespace failing_allocator
