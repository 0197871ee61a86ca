/*
 * Chinese remaindering over the small primes. residueExtension precomputes one Garner step, and
 * smallPrimesFor picks how many primes a bound needs. smallPrimeExtensions chains the steps in
 * prime order, and symmetricResidue turns the combined residue into a signed value.
 */
#include "core/modular/chinese_remainder.h"

#include <cassert>

ResidueExtension residueExtension(UInt128 modulus, std::uint64_t prime)
{
    const auto modulusModPrime = static_cast<std::uint64_t>(modulus % prime);
    // 2^64 mod prime, the weight of a 128-bit value's high word.
    const auto wordModPrime = static_cast<std::uint64_t>((UInt128{1} << 64) % prime);
    return ResidueExtension{modulus, prime,
                            fixedMultiplier(inverseMod(modulusModPrime, prime), prime),
                            fixedMultiplier(1, prime), fixedMultiplier(wordModPrime, prime)};
}

Int128 symmetricResidue(UInt128 x, UInt128 modulus)
{
    assert(x < modulus);
    // With modulus 7, 3 stays 3 and 4 becomes -3. With modulus 10, 5 stays 5 and 6 becomes -4.
    return x > modulus / 2 ? static_cast<Int128>(x) - static_cast<Int128>(modulus)
                           : static_cast<Int128>(x);
}

SmallPrimeModulus smallPrimesFor(UInt128 bound)
{
    SmallPrimeModulus result{1, kSmallPrimes[0]};
    // Stops once the modulus exceeds 2·bound, as the 2·bound + 1 values in [-bound, bound] need
    // distinct residues.
    while (result.modulus <= 2 * bound) {
        assert(result.count < std::size(kSmallPrimes));
        result.modulus *= kSmallPrimes[result.count++];
    }
    return result;
}

const std::array<ResidueExtension, std::size(kSmallPrimes) - 1>& smallPrimeExtensions()
{
    // Built once on first call. Entry i extends the product of the first i + 1 primes by the next
    // one.
    static const std::array<ResidueExtension, std::size(kSmallPrimes) - 1> extensions{
        residueExtension(kSmallPrimes[0], kSmallPrimes[1]),
        residueExtension(UInt128{kSmallPrimes[0]} * kSmallPrimes[1], kSmallPrimes[2])};
    return extensions;
}
