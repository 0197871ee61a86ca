/*
 * Computes a - q·b modulo as many small primes as smallPrimesFor picks for the bound, one
 * coefficient at a time. Each prime's residues are folded into a running residue by Garner's step,
 * and the symmetric residue of the result is the signed value.
 */
#include "core/integer/wide_difference.h"

#include "core/interruption.h"
#include "core/primes/chinese_remainder.h"
#include "core/primes/small_primes.h"
#include "core/transforms/small_prime_ntt.h"

#include <algorithm>

std::vector<Int128> wideDifference(std::span<const std::int32_t> a, std::span<const std::int32_t> q,
                                   std::span<const std::int32_t> b, UInt128 bound)
{
    const auto [count, modulus] = smallPrimesFor(std::max<UInt128>(bound, 1));
    const std::size_t size = q.size() + b.size() - 1;
    std::vector<UInt128> residues(size);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t p = kSmallPrimes[i];
        const std::vector<std::uint32_t> product = productModSmallPrime(q, b, p);
        const auto differenceAt = [&](std::size_t j) {
            const std::uint32_t aModP = j < a.size() ? reduceMod32(a[j], p) : 0;
            // Subtracts mod p without going negative: with p = 7, aModP = 2 and product 5 this
            // gives 2 + 7 - 5 = 4, which is -3 mod 7.
            return aModP >= product[j] ? aModP - product[j] : aModP + p - product[j];
        };
        if (i == 0) {
            for (std::size_t j = 0; j < size; ++j) {
                throwIfInterruptedAtStep(j);
                residues[j] = differenceAt(j);
            }
            continue;
        }
        // Entry i - 1 extends residues modulo the product of primes 0 to i-1 by prime i, so its
        // order must match the loop's.
        const ResidueExtension& extension = smallPrimeExtensions()[i - 1];
        for (std::size_t j = 0; j < size; ++j) {
            throwIfInterruptedAtStep(j);
            residues[j] = extendResidue(extension, residues[j], differenceAt(j));
        }
    }
    std::vector<Int128> wide(size);
    for (std::size_t j = 0; j < size; ++j) {
        throwIfInterruptedAtStep(j);
        // The modulus exceeds twice the bound, so every value in [-bound, bound] is its own
        // symmetric residue.
        wide[j] = symmetricResidue(residues[j], modulus);
    }
    return wide;
}
