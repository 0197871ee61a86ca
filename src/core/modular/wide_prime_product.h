#pragma once

#include "core/modular/residues.h"

#include <cstddef>
#include <cstdint>

// Products of polynomials modulo a prime of 2^31 to 2^62 (the primes drawn at
// run time, drawn_primes.h), through the transforms of five word primes: the
// exact product of the residues, below len·p² < 2^145, is found modulo five
// gcd transform primes (word_primes.h: the three small ones and two more,
// their product above 2^150) by small_prime_ntt.h and brought back by Garner's steps, then
// reduced modulo p. About five products modulo one small prime, and
// quasi-linear like them, where a scalar transform modulo p itself would be
// slower still.

// Whether a product of n coefficients modulo p may run so: p between 2^31
// and 2^62, n within the transforms' 2^21 points.
bool wideProductsReach(std::uint64_t p, std::size_t n);

// A·B modulo p, coefficients in [0, p), of size a.size() + b.size() - 1 (not
// trimmed). Requires wideProductsReach(p, that size), both operands non-empty
// with values in [0, p). The inputs are not changed. Throws Interrupted when
// asked to (core/interruption.h).
Residues productModWidePrime(ResidueView a, ResidueView b, std::uint64_t p);
