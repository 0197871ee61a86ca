/*
 * Builds the precomputed factors of one Garner step and maps a residue to its symmetric
 * representative.
 */
#include "core/primes/chinese_remainder.h"

#include <cassert>

ResidueExtension residueExtension(UInt128 modulus, std::uint64_t prime)
{
    const auto modulusModPrime = static_cast<std::uint64_t>(modulus % prime);
    // This is 2^64 mod prime, with which extendResidue folds a residue's high word into its image.
    const auto wordModPrime = static_cast<std::uint64_t>((UInt128{1} << 64) % prime);
    return ResidueExtension{modulus, prime,
                            fixedMultiplier(inverseMod(modulusModPrime, prime), prime),
                            fixedMultiplier(1, prime), fixedMultiplier(wordModPrime, prime)};
}

Int128 symmetricResidue(UInt128 x, UInt128 modulus)
{
    assert(x < modulus);
    // With modulus 10, x = 5 stays 5 and x = 6 becomes -4.
    return x > modulus / 2 ? static_cast<Int128>(x) - static_cast<Int128>(modulus)
                           : static_cast<Int128>(x);
}
