#pragma once

#include "core/primes/modular_arithmetic.h"

#include <bit>
#include <cstdint>

// Montgomery arithmetic modulo a prime p < 2^31 with R = 2^32 on values kept
// in [0, p): p < 2^31 leaves room for the sum of two values and for the
// Montgomery reduction of a product of a value below 2p by one below p.
struct SmallMontgomery {
    std::uint32_t p;
    std::uint32_t inverse; // p^-1 mod 2^32

    explicit SmallMontgomery(std::uint32_t prime) : p(prime), inverse(prime)
    {
        for (int i = 0; i < 5; ++i) {
            inverse *= 2 - prime * inverse; // Newton: doubles the correct low bits
        }
    }

    // x·y / R mod p in [0, p), for x < 2p and y < p. The low halves of x·y
    // and m·p agree, so the high halves differ by the exact quotient, which
    // lies in (-p, p).
    std::uint32_t multiply(std::uint32_t x, std::uint32_t y) const
    {
        const std::uint64_t product = std::uint64_t{x} * y;
        const std::uint32_t m = static_cast<std::uint32_t>(product) * inverse;
        const std::uint32_t high = static_cast<std::uint32_t>(product >> 32);
        const std::uint32_t correction = static_cast<std::uint32_t>((std::uint64_t{m} * p) >> 32);
        return high >= correction ? high - correction : high - correction + p;
    }

    std::uint32_t toForm(std::uint32_t x) const
    {
        return static_cast<std::uint32_t>((std::uint64_t{x} << 32) % p);
    }
    std::uint32_t add(std::uint32_t x, std::uint32_t y) const { return reduce(x + y); }
    std::uint32_t reduce(std::uint32_t x) const { return x >= p ? x - p : x; }
};

// The setup's occasional products and powers modulo p, of residues below 2^31.
inline std::uint32_t mulMod32(std::uint32_t a, std::uint32_t b, std::uint32_t p)
{
    return static_cast<std::uint32_t>(mulMod(a, b, p));
}

inline std::uint32_t powMod32(std::uint32_t base, std::uint64_t exponent, std::uint32_t p)
{
    return static_cast<std::uint32_t>(powMod(base, exponent, p));
}

// The largest power of two dividing p - 1: the longest transform modulo p.
inline int twoAdicity(std::uint32_t p)
{
    return std::countr_zero(p - 1);
}
