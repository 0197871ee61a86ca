#pragma once

#include <cstdint>
#include <span>

// Whether divisor divides dividend over the integers: dividend = q·divisor for
// some integer polynomial q. Requires both normalised and the divisor nonzero.
// Exact for every input: it runs in 128-bit integers and, should a value leave
// them, starts again in BigInteger. The inputs are not changed.
bool dividesExactly(std::span<const std::int64_t> dividend, std::span<const std::int64_t> divisor);
