#pragma once

#include "core/modular/residues.h"

#include <cstdint>
#include <span>
#include <vector>

// Polynomials modulo a prime p < 2^62: coefficients in [0, p), lowest power
// first, normalised (no zero highest coefficient; empty for zero).

// Whether products of n coefficients modulo p may run by transforms: those
// modulo p itself (a gcd transform prime, word_primes.h), or those of a prime
// between 2^31 and 2^62 through five such primes (wide_prime_product.h).
bool transformsReach(std::uint64_t p, std::size_t n);

// Drops the zero highest coefficients.
void dropLeadingZeros(Residues& values);

// Scales a nonzero normalised polynomial to leading coefficient 1.
void makeMonic(Residues& values, std::uint64_t p);

// The image of an integer polynomial modulo p, normalised. The input is not changed.
// reduceModPrimeKeepingLength keeps the zero highest residues (one per value).
Residues reduceModPrime(std::span<const std::int64_t> coefficients, std::uint64_t p);
Residues reduceModPrimeKeepingLength(std::span<const std::int64_t> coefficients, std::uint64_t p);

// A·B modulo p, normalised: schoolbook for short operands, transforms for
// long ones when p allows them (transformsReach).
Residues multiplyModPrime(const Residues& a, const Residues& b, std::uint64_t p);

// The quotient of a by a nonzero normalised b modulo p; a is left holding the
// remainder, normalised. A long quotient over a long divisor costs a few
// products (Newton inversion of the reversed divisor), not the quadratic
// schoolbook pass, so a large drop in degree is cheap, when p allows
// transforms (word_primes.h); a quotient of two blocks or more of the
// divisor's (series_quotient.h: quotientBlockLength) comes block by block,
// in transforms of twice a block. Throws Interrupted when asked to.
Residues divideModPrime(Residues& a, const Residues& b, std::uint64_t p);

// The same by the schoolbook pass alone, at any size and for any prime.
Residues divideModPrimeBySchoolbook(Residues& a, const Residues& b, std::uint64_t p);

// The monic gcd of a and b modulo p (empty when both are zero) by Euclid's
// algorithm, at any degree. Requires p prime and both operands reduced; they
// may carry zero highest coefficients. The fast driver is gcd_mod_prime.h.
Residues gcdByEuclid(Residues a, Residues b, std::uint64_t p);
