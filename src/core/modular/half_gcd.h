#pragma once

#include "core/modular/residues.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The monic gcd of a and b modulo a prime p that allows transforms
// (transformsReach, polynomial_mod_prime.h), by the half-gcd algorithm:
// recursive halving whose steps are matrix products done with transforms,
// O(n log^2 n) instead of Euclid's n^2. Modulo a gcd transform prime each
// operand is transformed once per matrix product (small_prime_ntt.h); modulo
// a wide prime the products go one by one (wide_prime_product.h).
// It finishes by Euclid's algorithm (polynomial_mod_prime.h) once the
// operands are short; gcdModPrime (gcd_mod_prime.h) chooses between the two.
// Requires a and b reduced; the result is empty when both are zero.
Residues gcdByHalfGcd(Residues a, Residues b, std::uint64_t p);

// Within the half-gcd, operands of at most this many coefficients have their
// matrix built by Euclidean steps instead of recursion, and gcdByHalfGcd
// finishes by Euclid's algorithm from there (measured likewise).
inline constexpr std::size_t kHalfGcdBaseCaseMaxLength = 256;
