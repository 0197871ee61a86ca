#pragma once

#include "core/int128.h"
#include "core/primes/chinese_remainder.h"

#include <array>
#include <cstddef>
#include <cstdint>

// The transform primes of the products, the divisions and the proofs, and
// how many of them a bound takes.

// The primes k·2^24 + 1 below 2^31, largest first: each exceeds 2^30.9, so
// their product exceeds 2^92, beyond twice any coefficient of a product of
// 32-bit operands within the degree limit (2^62·2^19).
inline constexpr std::uint32_t kSmallPrimes[] = {2130706433, 2113929217, 2013265921};

// The first `count` of them, the fewest whose product `modulus` exceeds twice
// the bound: a value of at most that size is then its symmetric residue.
// A bound of 0 (every value zero, as for a constant operand less its
// middle) takes one prime. Requires the bound within the three primes
// (below 2^91).
struct SmallPrimeModulus {
    std::size_t count;
    UInt128 modulus;
};
SmallPrimeModulus smallPrimesFor(UInt128 bound);

// Garner's steps over them: [i] extends residues modulo the first i + 1
// primes by the next one.
const std::array<ResidueExtension, std::size(kSmallPrimes) - 1>& smallPrimeExtensions();
