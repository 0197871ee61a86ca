#pragma once

#include "core/modular/residues.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The monic gcd of a and b modulo p (empty when both are zero). Requires p
// prime and both operands reduced; they may carry zero highest coefficients.
// This is the kernel of the modular gcd, and it only chooses: the half-gcd
// (half_gcd.h) for long operands when p allows transforms (word_primes.h),
// Euclid's algorithm (polynomial_mod_prime.h) otherwise. It sits above both:
// the half-gcd finishes by Euclid's algorithm, never the other way round.
Residues gcdModPrime(Residues a, Residues b, std::uint64_t p);

// Gcds whose longer operand has at most this many coefficients run Euclid's
// algorithm; the two tie there (measured in bench/README.md).
inline constexpr std::size_t kGcdByEuclidMaxLength = 3000;
