#pragma once

// A replacement of the global operator new for test programs: once armed,
// it counts allocations and makes the chosen ones fail, as they fail when
// memory runs out (std::bad_alloc, or nullptr from the nothrow forms).

#include <cstdint>

namespace failing_allocator {

enum class Mode {
    fromThenOn, // the chosen allocation and every later one fail
    onlyThatOne // the chosen allocation fails, later ones succeed
};

// Counts from zero and fails allocation number failAt (1-based) as mode says.
void arm(std::uint64_t failAt, Mode mode);
// Stops counting and failing.
void disarm();
// Allocations asked for since arm.
std::uint64_t allocations();
// Whether any allocation failed since arm.
bool anyFailed();

} // namespace failing_allocator
