/*
 * Provides the modular inverse by extended Euclid and exponentiation by repeated squaring, both
 * built on mulMod.
 */
#include "core/primes/modular_arithmetic.h"

#include <cassert>

std::uint64_t inverseMod(std::uint64_t a, std::uint64_t p)
{
    assert(a != 0 && a < p);
    // Extended Euclid; the Bezout coefficients stay within ±p, so int64 holds them.
    std::int64_t coefficient = 0;
    std::int64_t nextCoefficient = 1;
    std::uint64_t remainder = p;
    std::uint64_t nextRemainder = a;
    // Both pairs keep coefficient·a ≡ remainder (mod p). For a = 3, p = 7 the loop ends with
    // coefficient -2, returned as 5.
    while (nextRemainder != 0) {
        const std::uint64_t q = remainder / nextRemainder;
        const std::int64_t newCoefficient =
            coefficient - static_cast<std::int64_t>(q) * nextCoefficient;
        coefficient = nextCoefficient;
        nextCoefficient = newCoefficient;
        const std::uint64_t newRemainder = remainder - q * nextRemainder;
        remainder = nextRemainder;
        nextRemainder = newRemainder;
    }
    assert(remainder == 1);
    return coefficient < 0 ? static_cast<std::uint64_t>(coefficient + static_cast<std::int64_t>(p))
                           : static_cast<std::uint64_t>(coefficient);
}

std::uint64_t powMod(std::uint64_t base, std::uint64_t exponent, std::uint64_t p)
{
    // Here 1 % p gives 0 for p = 1, and base is reduced first so that a base of p or more is
    // accepted.
    std::uint64_t result = 1 % p;
    for (base %= p; exponent != 0; exponent >>= 1) {
        if (exponent & 1) {
            result = mulMod(result, base, p);
        }
        base = mulMod(base, base, p);
    }
    return result;
}
