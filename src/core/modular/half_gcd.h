#pragma once

#include <cstdint>
#include <vector>

// The monic gcd of a and b modulo a prime p that allows transforms
// (word_primes.h), by the half-gcd algorithm: recursive halving whose steps
// are matrix products done with transforms (small_prime_ntt.h), each operand
// transformed once per matrix product: O(n log^2 n) instead of Euclid's n^2.
// Below a measured degree it runs Euclid. Requires a and b reduced and
// normalised; the result is empty when both are zero.
std::vector<std::uint64_t> gcdByHalfGcd(std::vector<std::uint64_t> a, std::vector<std::uint64_t> b,
                                        std::uint64_t p);

// Up to this many coefficients of the larger operand the gcd runs Euclid's
// algorithm; the two tie there (measured in bench/README.md).
inline constexpr std::size_t kHalfGcdMinDegree = 3000;

// Within the half-gcd, operands of at most this many coefficients have their
// matrix built by Euclidean steps instead of recursion, and gcdByHalfGcd
// finishes by Euclid's algorithm from there (measured likewise).
inline constexpr std::size_t kHalfGcdEuclidSteps = 256;
