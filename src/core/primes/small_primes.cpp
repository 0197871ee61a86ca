/*
 * Picks how many small primes a bound needs and builds, once, the Garner steps between the first
 * three.
 */
#include "core/primes/small_primes.h"

#include <cassert>

SmallPrimeModulus smallPrimesFor(UInt128 bound)
{
    SmallPrimeModulus result{1, kSmallPrimes[0]};
    // A modulus above twice the bound keeps every value in [-bound, bound] distinct within the
    // symmetric range.
    while (result.modulus <= 2 * bound) {
        assert(result.count < std::size(kSmallPrimes));
        result.modulus *= kSmallPrimes[result.count++];
    }
    return result;
}

const std::array<ResidueExtension, std::size(kSmallPrimes) - 1>& smallPrimeExtensions()
{
    static const std::array<ResidueExtension, std::size(kSmallPrimes) - 1> extensions{
        residueExtension(kSmallPrimes[0], kSmallPrimes[1]),
        residueExtension(UInt128{kSmallPrimes[0]} * kSmallPrimes[1], kSmallPrimes[2])};
    return extensions;
}
