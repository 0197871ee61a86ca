/*
 * Chooses the gcd method modulo p. Long operands use the half-gcd when transforms reach twice
 * their length. Otherwise one division, which may take a faster path for a long first quotient,
 * comes before Euclid's algorithm.
 */
#include "core/modular/gcd_mod_prime.h"

#include "core/modular/half_gcd.h"
#include "core/modular/polynomial_mod_prime.h"
#include "core/modular/residues.h"

#include <algorithm>
#include <utility>

Residues gcdModPrime(Residues a, Residues b, std::uint64_t p)
{
    if (std::max(a.size(), b.size()) > kGcdByEuclidMaxLength &&
        transformsReach(p, 2 * std::max(a.size(), b.size()))) {
        return gcdByHalfGcd(std::move(a), std::move(b), p);
    }
    dropLeadingZeros(a);
    dropLeadingZeros(b);
    if (a.size() < b.size()) {
        std::swap(a, b);
    }
    // A first quotient far longer than one term is cheaper by transforms.
    if (!b.empty()) {
        divideModPrime(a, b, p);
        std::swap(a, b);
    }
    return gcdByEuclid(std::move(a), std::move(b), p);
}
