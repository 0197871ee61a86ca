#pragma once

#include "core/int128.h"

#include <cstdint>

// Arithmetic modulo a prime p < 2^62, on values kept in [0, p). The bound
// leaves room for a sum of two values and for the lazy range of multiplyBy.

inline std::uint64_t addMod(std::uint64_t a, std::uint64_t b, std::uint64_t p)
{
    const std::uint64_t sum = a + b;
    return sum >= p ? sum - p : sum;
}

// Branch-free: in the inner loops of the gcd the comparison is a coin toss.
inline std::uint64_t subMod(std::uint64_t a, std::uint64_t b, std::uint64_t p)
{
    const std::uint64_t borrow = a < b ? ~std::uint64_t{0} : 0;
    return a - b + (p & borrow);
}

// For occasional use: the 128-bit remainder is a library call, taken only
// when a factor is wider than 32 bits (never modulo the primes below 2^31).
inline std::uint64_t mulMod(std::uint64_t a, std::uint64_t b, std::uint64_t p)
{
    if (((a | b) >> 32) == 0) {
        return a * b % p;
    }
    return static_cast<std::uint64_t>(UInt128{a} * b % p);
}

// base^exponent mod p, for any modulus p >= 1 below 2^64 (the primality test
// takes it to 2^64; everything else stays below 2^62).
std::uint64_t powMod(std::uint64_t base, std::uint64_t exponent, std::uint64_t p);

// value mod p in [0, p), for any signed 64-bit value.
inline std::uint64_t reduceMod(std::int64_t value, std::uint64_t p)
{
    const std::int64_t reduced = value % static_cast<std::int64_t>(p);
    return static_cast<std::uint64_t>(reduced < 0 ? reduced + static_cast<std::int64_t>(p)
                                                  : reduced);
}

// value mod p in [0, p) for a 32-bit value and p below 2^31, as the
// transforms take their operands: above 2^30, value + p (for a negative
// value) lies in (-p, 2p), one correction from the range, with no division;
// a smaller p takes one.
inline std::uint32_t reduceMod32(std::int32_t value, std::uint32_t p)
{
    if (p < (std::uint32_t{1} << 30)) {
        const std::int64_t r = value % std::int64_t{p};
        return static_cast<std::uint32_t>(r < 0 ? r + p : r);
    }
    std::int64_t x = value < 0 ? std::int64_t{value} + p : std::int64_t{value};
    if (x < 0) {
        x += p;
    } else if (x >= std::int64_t{p}) {
        x -= p;
    }
    return static_cast<std::uint32_t>(x);
}

// The representative of r in (-p/2, p/2]: a value whose size is known to
// stay below p/2, read back from its residue. Requires r < p.
inline std::int64_t symmetricResidue(std::uint64_t r, std::uint64_t p)
{
    return r > p / 2 ? static_cast<std::int64_t>(r) - static_cast<std::int64_t>(p)
                     : static_cast<std::int64_t>(r);
}

// a^-1 mod p. Requires a in [1, p) and p prime.
std::uint64_t inverseMod(std::uint64_t a, std::uint64_t p);

// A fixed factor w < p with floor(w·2^64 / p) precomputed (Shoup's method), so
// that multiplying many values by w costs multiplications only, no division.
struct FixedMultiplier {
    std::uint64_t factor;
    std::uint64_t scaledQuotient;
};

inline FixedMultiplier fixedMultiplier(std::uint64_t w, std::uint64_t p)
{
    return FixedMultiplier{w, static_cast<std::uint64_t>((UInt128{w} << 64) / p)};
}

// x·w mod p for any x < 2^64. The estimate of x·w / p is at most one short,
// so the wrapped difference lies in [0, 2p) and one subtraction finishes it.
inline std::uint64_t multiplyBy(const FixedMultiplier& w, std::uint64_t x, std::uint64_t p)
{
    const std::uint64_t estimate =
        static_cast<std::uint64_t>((UInt128{x} * w.scaledQuotient) >> 64);
    const std::uint64_t product = x * w.factor - estimate * p;
    return product >= p ? product - p : product;
}
