#pragma once

#include "core/modular/residues.h"

#include <cstdint>
#include <span>
#include <vector>

// The quotient of A by B modulo a prime p, by Newton's iteration for the
// inverse of B read backwards as a power series: a few transform products
// instead of (deg A - deg B + 1)·deg B steps. It takes residues in [0, p),
// lowest power first, with a.size() >= b.size() and b.back() a unit mod p;
// it returns the deg A - deg B + 1 quotient terms (not trimmed): the unique Q
// with deg(A - Q·B) < deg B modulo p. Only the top deg A - deg B + 1
// coefficients of each operand are read. The inputs are not changed.
// Throws Interrupted when asked to (core/interruption.h).

// p a prime below 2^31 with 2^21 dividing p - 1 (kSmallPrimes, and the gcd's
// transform primes of word_primes.h), and 2·(deg A - deg B + 1) at most the
// longest transform modulo p.
NarrowResidues quotientModSmallPrime(NarrowResidueView a, NarrowResidueView b, std::uint32_t p);

// The same modulo a prime p between 2^31 and 2^62, its products by
// productModWidePrime (wide_prime_product.h): p and 2·(deg A - deg B + 1)
// within wideProductsReach.
Residues quotientModWidePrime(ResidueView a, ResidueView b, std::uint64_t p);
