#pragma once

#include "core/int128.h"

#include <cstdint>
#include <span>
#include <vector>

// a - q·b in full width (a may be shorter than the product, even empty; the
// result has q.size() + b.size() - 1 values), given a bound on the size of
// every value of the result: it is recovered from as many of the transform
// primes as that bound needs. Requires q and b nonempty and the bound below
// 2^91 (small_prime_ntt.h).
std::vector<Int128> wideDifference(std::span<const std::int32_t> a, std::span<const std::int32_t> q,
                                   std::span<const std::int32_t> b, UInt128 bound);
