#pragma once

#include "core/int128.h"
#include "core/primes/modular_arithmetic.h"

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>

// Chinese remaindering, one prime at a time: the core's one way back from
// residues to values, whatever the primes. The only other is a specialised
// kernel of the products (recoverFromFirstTwoSmallPrimes in two_prime_recovery.h), which
// relies on its two primes differing by 2^24 to run on vector lanes.

// Extends residues modulo `modulus` by residues modulo a further prime, giving
// residues modulo modulus·prime (Garner's step). Requires the prime coprime to
// the modulus, prime < 2^62 and modulus·prime < 2^127. The factors are fixed
// multipliers (modular_arithmetic.h), so extending a residue divides nothing.
struct ResidueExtension {
    UInt128 modulus;
    std::uint64_t prime;
    FixedMultiplier modulusInverse; // modulus^-1 mod prime
    FixedMultiplier one;            // reduces a word modulo prime
    FixedMultiplier wordModPrime;   // 2^64 mod prime
};

ResidueExtension residueExtension(UInt128 modulus, std::uint64_t prime);

// The x in [0, modulus·prime) with x ≡ residue (mod modulus) and
// x ≡ primeResidue (mod prime). Requires residue < modulus, primeResidue < prime.
inline UInt128 extendResidue(const ResidueExtension& extension, UInt128 residue,
                             std::uint64_t primeResidue)
{
    assert(residue < extension.modulus && primeResidue < extension.prime);
    const std::uint64_t p = extension.prime;
    const auto low = static_cast<std::uint64_t>(residue);
    const auto high = static_cast<std::uint64_t>(residue >> 64);
    std::uint64_t reduced = multiplyBy(extension.one, low, p);
    if (high != 0) {
        reduced = addMod(reduced, multiplyBy(extension.wordModPrime, high, p), p);
    }
    const std::uint64_t step =
        multiplyBy(extension.modulusInverse, subMod(primeResidue, reduced, p), p);
    return residue + extension.modulus * step;
}

// The representative of x in (-modulus/2, modulus/2]. Requires x < modulus < 2^127.
Int128 symmetricResidue(UInt128 x, UInt128 modulus);
